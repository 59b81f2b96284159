-- The schema of the first version, as its program created it, and a few reference rows.
-- Frozen: the upgrade test starts from it, whatever the program creates today.
;
create table TB_UNIDADE_FEDERACAO (
  CO_UF varchar(2) not null,
  NO_UF varchar(50) not null,
  primary key (CO_UF))
;
create table TB_CIDADE (
  CO_SEQ_CIDADE integer not null,
  NO_CIDADE varchar(50) not null,
  CO_UF varchar(2),
  CO_MUNICIPIO_IBGE varchar(6),
  primary key (CO_SEQ_CIDADE))
;
create table TB_ITEM_CENSO_IBGE (
  CO_ITEM_CENSO smallint not null,
  DS_ITEM_CENSO varchar(50),
  primary key (CO_ITEM_CENSO))
;
create table RL_CIDADE_ITEMCENSOIBGE (
  CO_CIDADE integer,
  NU_ANO_CENSO varchar(4) not null,
  CO_ITEM_CENSO smallint,
  QT_POPULACAO double precision not null)
;
create table TB_ELENCO_MINIMO (
  CO_SEQ_MEDICAMENTO smallint not null,
  DS_MEDICAMENTO varchar(100),
  PACTUADA varchar(1),
  ST_ELENCO_MINIMO varchar(1),
  primary key (CO_SEQ_MEDICAMENTO))
;
create table RL_ELENCOMINIMO_UF (
  CO_UF varchar(2),
  CO_MEDICAMENTO smallint,
  DT_VALIDADE date)
;
create table TB_FORMA_PACTUACAO (
  CO_FORMA_PACTUACAO varchar(3) not null,
  DS_FORMA_PACTUACAO varchar(50),
  primary key (CO_FORMA_PACTUACAO))
;
create table TB_CIDADE_PACTUACAO (
  NU_ANO_COMPET varchar(4) not null,
  CO_UF varchar(2) not null,
  CO_CIDADE integer not null,
  CO_FORMA_PACTUACAO varchar(3),
  QT_POPULACAO double precision,
  NU_ANO_CENSO varchar(4),
  primary key (NU_ANO_COMPET, CO_UF, CO_CIDADE))
;
create table TB_REPASSE_MESTRE (
  NU_ANO_COMPET varchar(4) not null,
  VL_REPASSE_MUNICIPAL_MESTRE double precision,
  VL_REPASSE_ESTADUAL_MESTRE double precision,
  VL_REPASSE_FEDERAL_MESTRE double precision,
  primary key (NU_ANO_COMPET))
;
create table TB_REPASSE_ESTADUAL_EXCESSAO (
  NU_ANO_COMPET varchar(4) not null,
  CO_UF varchar(2) not null,
  VL_REPASSE_ESTADUAL_EXCESSAO double precision,
  primary key (NU_ANO_COMPET, CO_UF))
;
create table TB_REPASSE_MUNICIPAL_EXCESSAO (
  NU_ANO_COMPET varchar(4) not null,
  CO_UF varchar(2) not null,
  CO_CIDADE integer not null,
  VL_REPASSE_MUNICIPAL_EXCESSAO double precision,
  primary key (NU_ANO_COMPET, CO_UF, CO_CIDADE))
;
create table TB_TOTAL_INCENTIVO_ANUAL (
  NU_ANO_COMPET varchar(4) not null,
  CO_UF varchar(2) not null,
  CO_CIDADE integer not null,
  VL_FEDERAL double precision,
  VL_ESTADUAL double precision,
  VL_MUNICIPAL double precision,
  primary key (NU_ANO_COMPET, CO_UF, CO_CIDADE))
;
create table TB_PARAMETRO_MEDRA (
  SG_SISTEMA varchar(15) not null,
  NO_SISTEMA varchar(100),
  DS_CABECALHO1 varchar(100),
  DS_CABECALHO2 varchar(100),
  DS_CABECALHO3 varchar(100),
  DS_PATH_ATUALIZACAO_SISTEMA varchar(200),
  NU_ANO_COMPET varchar(4),
  CO_UF varchar(2),
  CO_CIDADE integer,
  primary key (SG_SISTEMA))
;
create table TB_MOVIMENTO_MUNICIPIO (
  NU_ANO_COMPET varchar(4) not null,
  CO_UF varchar(2) not null,
  CO_CIDADE integer not null,
  NU_MES_COMPET varchar(2) not null,
  VL_SALDO_ANTERIOR double precision,
  VL_ALOC_FEDERAL double precision,
  VL_ALOC_ESTADUAL double precision,
  VL_ALOC_MUNICIPAL double precision,
  VL_REC_GASTOS double precision,
  SITUACAO varchar(1),
  VL_TOT_OUTROS_PACTUADA double precision,
  VL_ALOC_MED double precision,
  DT_FECHAMENTO date,
  DT_ENVIO date,
  VL_RENDIMENTOS_APLICADOS double precision,
  primary key (NU_ANO_COMPET, CO_UF, CO_CIDADE, NU_MES_COMPET))
;
create table TB_SALDO_INICIAL_MUNICIPIO (
  NU_ANO_COMPET varchar(4) not null,
  CO_UF varchar(2) not null,
  CO_CIDADE integer not null,
  VL_SALDO_MUNICIPIO double precision,
  NU_MES_COMPET varchar(2),
  primary key (NU_ANO_COMPET, CO_UF, CO_CIDADE))
;
create table TB_EXECUCAO_FISICA_MUNICIPIO (
  NU_ANO_COMPET varchar(4) not null,
  CO_UF varchar(2) not null,
  CO_CIDADE integer not null,
  NU_MES_COMPET varchar(2) not null,
  CO_SEQ_MED smallint not null,
  CO_SEQ_MEDICAMENTO smallint not null,
  QT_MEDICAMENTO integer,
  VL_UNITARIO double precision,
  VL_TOTAL double precision,
  ST_ORIGEM varchar(1),
  primary key (NU_ANO_COMPET, CO_UF, CO_CIDADE, NU_MES_COMPET, CO_SEQ_MED))
;
create table TB_FONTE_COMPROVACAO_MUNICIPIO (
  NU_ANO_COMPET varchar(4) not null,
  CO_UF varchar(2) not null,
  CO_CIDADE integer not null,
  NU_MES_COMPET varchar(2) not null,
  CO_SEQ_DOC smallint not null,
  ST_TIPO_DOC varchar(1),
  NU_FAVORECIDO varchar(14),
  NR_NUMERO_DOC varchar(20),
  ST_TIPO_FAVORECIDO varchar(1),
  DT_DOC date,
  VL_DOC double precision,
  primary key (NU_ANO_COMPET, CO_UF, CO_CIDADE, NU_MES_COMPET, CO_SEQ_DOC))
;
create trigger TB_EXECUCAO_FISICA_NUMERA for TB_EXECUCAO_FISICA_MUNICIPIO active before insert position 0 as
begin
  if (new.CO_SEQ_MED is null) then
    select coalesce(max(CO_SEQ_MED), 0) + 1 from TB_EXECUCAO_FISICA_MUNICIPIO
    where NU_ANO_COMPET = new.NU_ANO_COMPET and CO_UF = new.CO_UF
      and CO_CIDADE = new.CO_CIDADE and NU_MES_COMPET = new.NU_MES_COMPET
    into new.CO_SEQ_MED;
end
;
create trigger TB_FONTE_COMPROVACAO_NUMERA for TB_FONTE_COMPROVACAO_MUNICIPIO active before insert position 0 as
begin
  if (new.CO_SEQ_DOC is null) then
    select coalesce(max(CO_SEQ_DOC), 0) + 1 from TB_FONTE_COMPROVACAO_MUNICIPIO
    where NU_ANO_COMPET = new.NU_ANO_COMPET and CO_UF = new.CO_UF
      and CO_CIDADE = new.CO_CIDADE and NU_MES_COMPET = new.NU_MES_COMPET
    into new.CO_SEQ_DOC;
end
;
create view VIEW_UNION (NU_ANO_COMPET, CO_UF, CO_CIDADE, NU_MES_COMPET,
  ELENCO_MINIMO, TOT_OUTROS_PACTUADA) as
select E.NU_ANO_COMPET, E.CO_UF, E.CO_CIDADE, E.NU_MES_COMPET,
  E.VL_TOTAL, cast(0 as double precision)
from TB_EXECUCAO_FISICA_MUNICIPIO E
  join TB_ELENCO_MINIMO M on M.CO_SEQ_MEDICAMENTO = E.CO_SEQ_MEDICAMENTO
where M.ST_ELENCO_MINIMO = 'S'
union all
select NU_ANO_COMPET, CO_UF, CO_CIDADE, NU_MES_COMPET,
  cast(0 as double precision), VL_TOT_OUTROS_PACTUADA
from TB_MOVIMENTO_MUNICIPIO
;
insert into TB_UNIDADE_FEDERACAO (CO_UF, NO_UF) values ('SE', 'Sergipe')
;
insert into TB_UNIDADE_FEDERACAO (CO_UF, NO_UF) values ('AL', 'Alagoas')
;
insert into TB_CIDADE (CO_SEQ_CIDADE, NO_CIDADE, CO_UF, CO_MUNICIPIO_IBGE) values (2800308, 'Aracaju', 'SE', '280030')
;
insert into TB_CIDADE (CO_SEQ_CIDADE, NO_CIDADE, CO_UF, CO_MUNICIPIO_IBGE) values (2802106, 'Estância', 'SE', '280210')
;
insert into TB_CIDADE (CO_SEQ_CIDADE, NO_CIDADE, CO_UF, CO_MUNICIPIO_IBGE) values (2800209, 'Aquidabã', 'SE', '280020')
;
insert into TB_CIDADE (CO_SEQ_CIDADE, NO_CIDADE, CO_UF, CO_MUNICIPIO_IBGE) values (2804805, 'Nossa Senhora do Socorro', 'SE', '280480')
;
insert into TB_ELENCO_MINIMO (CO_SEQ_MEDICAMENTO, DS_MEDICAMENTO, PACTUADA, ST_ELENCO_MINIMO) values (1, 'Acetato de dexametasona 1 mg/g creme', 'S', 'S')
;
insert into TB_ELENCO_MINIMO (CO_SEQ_MEDICAMENTO, DS_MEDICAMENTO, PACTUADA, ST_ELENCO_MINIMO) values (6, 'Ácido fólico 5 mg comprimido', 'S', 'S')
;
insert into TB_ELENCO_MINIMO (CO_SEQ_MEDICAMENTO, DS_MEDICAMENTO, PACTUADA, ST_ELENCO_MINIMO) values (8, 'Albendazol 400 mg comprimido mastigável', 'S', 'S')
;
