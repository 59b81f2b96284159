/*
 * Builds and tears down the shared data module. The constructor creates each dataset on
 * IBDatabaseGeral with its table name and this module as third argument, and wraps some of them in
 * a DataSource. The define methods then give each dataset its select text, its declared fields
 * and, for most, an UpdateSql naming the table, the columns written and the key columns that
 * locate the row. DataModuleCreate attaches through Schema::open, and DataModuleDestroy closes
 * every child dataset and then detaches. The three accessors at the end read the current row of
 * the parameter dataset, which must be open before they are called.
 */
#include "UDMPrincipal.h"

#include "SchemaUpgrade.h"

// Starts null, so code that dereferences it can run only after a module has been assigned to it.
TDMPrincipal *DMPrincipal = nullptr;

// Members are built in their declaration order in the header, not in this list's order:
// IBDatabaseGeral is declared before every dataset, and each dataset before its DataSource. Both
// references handed over here therefore point at objects already constructed, and reordering the
// header declarations would break that.
TDMPrincipal::TDMPrincipal(QObject *parent)
    : QObject(parent),
      TB_Cidade_Pactuacao(IBDatabaseGeral, QStringLiteral("TB_Cidade_Pactuacao"), this),
      DsTB_Cidade_Pactuacao(this, &TB_Cidade_Pactuacao),
      TB_Unidade_Federacao(IBDatabaseGeral, QStringLiteral("TB_Unidade_Federacao"), this),
      DsTB_Unidade_Federacao(this, &TB_Unidade_Federacao),
      TB_Cidade(IBDatabaseGeral, QStringLiteral("TB_Cidade"), this), DsTB_Cidade(this, &TB_Cidade),
      TB_Forma_Pactuacao(IBDatabaseGeral, QStringLiteral("TB_Forma_Pactuacao"), this),
      DsTB_Forma_Pactuacao(this, &TB_Forma_Pactuacao),
      TB_Item_Censo_IBGE(IBDatabaseGeral, QStringLiteral("TB_Item_Censo_IBGE"), this),
      DsTB_Item_Censo_IBGE(this, &TB_Item_Censo_IBGE),
      RL_Cidade_ItemCensoIBGE(IBDatabaseGeral, QStringLiteral("RL_Cidade_ItemCensoIBGE"), this),
      DsRL_Cidade_ItemCensoIBGE(this, &RL_Cidade_ItemCensoIBGE),
      TB_Repasse_Mestre(IBDatabaseGeral, QStringLiteral("TB_Repasse_Mestre"), this),
      TB_Repasse_Municipal_Excessao(IBDatabaseGeral,
                                    QStringLiteral("TB_Repasse_Municipal_Excessao"), this),
      TB_Repasse_Estadual_Excessao(IBDatabaseGeral, QStringLiteral("TB_Repasse_Estadual_Excessao"),
                                   this),
      TB_Parametro_TOLVE(IBDatabaseGeral, QStringLiteral("TB_Parametro_TOLVE"), this),
      DsParametro_MEDRA(this, &TB_Parametro_TOLVE),
      Tb_Elenco_Minimo(IBDatabaseGeral, QStringLiteral("Tb_Elenco_Minimo"), this),
      dsTb_Elenco_Minimo(this, &Tb_Elenco_Minimo)
{
    // The datasets receive their names through their constructors; the data sources get theirs
    // only here.
    DsTB_Cidade_Pactuacao.setObjectName(QStringLiteral("DsTB_Cidade_Pactuacao"));
    DsTB_Unidade_Federacao.setObjectName(QStringLiteral("DsTB_Unidade_Federacao"));
    DsTB_Cidade.setObjectName(QStringLiteral("DsTB_Cidade"));
    DsTB_Forma_Pactuacao.setObjectName(QStringLiteral("DsTB_Forma_Pactuacao"));
    DsTB_Item_Censo_IBGE.setObjectName(QStringLiteral("DsTB_Item_Censo_IBGE"));
    DsRL_Cidade_ItemCensoIBGE.setObjectName(QStringLiteral("DsRL_Cidade_ItemCensoIBGE"));
    DsParametro_MEDRA.setObjectName(QStringLiteral("DsParametro_MEDRA"));
    dsTb_Elenco_Minimo.setObjectName(QStringLiteral("dsTb_Elenco_Minimo"));
    // These run after every member exists, so defineGeografia can already point TB_Cidade at
    // DsTB_Unidade_Federacao.
    defineCidadePactuacao();
    defineGeografia();
    defineRepasses();
    defineParametro();
    defineElencoMinimo();
}

TDMPrincipal::~TDMPrincipal()
{
    // Runs the same teardown as an explicit DataModuleDestroy, so the datasets close and the
    // attachment ends even if the owner never called it; the catch there keeps a DbError from
    // detach from leaving the destructor.
    DataModuleDestroy();
}

void TDMPrincipal::DataModuleCreate(const ConnectionSettings &settings)
{
    // Nothing here catches, so any exception Schema::open raises reaches the caller.
    Schema::open(IBDatabaseGeral, settings);
}

void TDMPrincipal::DataModuleDestroy()
{
    // findChildren searches recursively by default, so every Dataset below this module in the
    // object tree is closed before the connection under it is detached.
    for (Dataset *ds : findChildren<Dataset *>())
        ds->close();
    // Only DbError is swallowed; any other exception from detach still propagates.
    try {
        IBDatabaseGeral.detach();
    } catch (const DbError &) {
        // Every change was committed when it was made; nothing is lost with the attachment.
    }
}

void TDMPrincipal::defineCidadePactuacao()
{
    Dataset &ds = TB_Cidade_Pactuacao;
    // Each string is one line of the select; the join to TB_CIDADE is there only to supply
    // NO_CIDADE for display.
    ds.setSql({QStringLiteral("select cp.*, c.no_cidade "),
               QStringLiteral("from TB_CIDADE_PACTUACAO cp, TB_CIDADE c"),
               QStringLiteral("where cp.co_cidade = c.co_seq_cidade"),
               QStringLiteral("order by NU_ANO_COMPET, CO_UF, CO_CIDADE "), QString(), QString()});
    ds.addField(QStringLiteral("NU_ANO_COMPET"), FieldType::String, 4)
        .setRequired(true)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Ano Competência"));
    ds.addField(QStringLiteral("CO_UF"), FieldType::String, 2)
        .setRequired(true)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("UF"));
    // NO_CIDADE is declared and required even though it comes from the joined table.
    ds.addField(QStringLiteral("NO_CIDADE"), FieldType::String, 50)
        .setRequired(true)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Município"));
    // CO_CIDADE holds the value matched against c.co_seq_cidade in the join; unlike the other
    // fields here it has no tag 1.
    ds.addField(QStringLiteral("CO_CIDADE"), FieldType::Integer)
        .setRequired(true)
        .setDisplayLabel(QStringLiteral("Cidade"));
    ds.addField(QStringLiteral("CO_FORMA_PACTUACAO"), FieldType::String, 3)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Forma Pactuação"));
    ds.addField(QStringLiteral("QT_POPULACAO"), FieldType::Float)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("População"));
    ds.addField(QStringLiteral("NU_ANO_CENSO"), FieldType::String, 4)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Ano Censo"));
    // Six columns are written, and NO_CIDADE, read from the join, is not among them; the last list
    // is the key, so a row is located by year, UF and city together.
    UpdateSql up = UpdateSql::forTable(
        QStringLiteral("TB_CIDADE_PACTUACAO"),
        {QStringLiteral("NU_ANO_COMPET"), QStringLiteral("CO_UF"), QStringLiteral("CO_CIDADE"),
         QStringLiteral("CO_FORMA_PACTUACAO"), QStringLiteral("QT_POPULACAO"),
         QStringLiteral("NU_ANO_CENSO")},
        {QStringLiteral("NU_ANO_COMPET"), QStringLiteral("CO_UF"), QStringLiteral("CO_CIDADE")});
    ds.setUpdateSql(up);
}

void TDMPrincipal::defineGeografia()
{
    // No UpdateSql is set for TB_Unidade_Federacao here.
    TB_Unidade_Federacao.setSql({QStringLiteral("select CO_UF, NO_UF from TB_UNIDADE_FEDERACAO")});
    TB_Unidade_Federacao.addField(QStringLiteral("CO_UF"), FieldType::String, 2).setRequired(true);
    TB_Unidade_Federacao.addField(QStringLiteral("NO_UF"), FieldType::String, 50).setRequired(true);

    // The :CO_UF parameter has the name of the CO_UF field of TB_Unidade_Federacao, the dataset
    // behind the master source set below; cities come sorted by name.
    TB_Cidade.setSql({QStringLiteral("select CO_SEQ_CIDADE, NO_CIDADE"),
                      QStringLiteral("from TB_CIDADE"), QStringLiteral("where CO_UF = :CO_UF"),
                      QStringLiteral("order by no_cidade")});
    TB_Cidade.addField(QStringLiteral("CO_SEQ_CIDADE"), FieldType::Integer).setRequired(true);
    TB_Cidade.addField(QStringLiteral("NO_CIDADE"), FieldType::String, 50).setRequired(true);
    // DsTB_Unidade_Federacao wraps TB_Unidade_Federacao, whose definition comes first in this
    // method.
    TB_Cidade.setMasterSource(&DsTB_Unidade_Federacao);

    // A select * with two declared fields; CO_FORMA_PACTUACAO, three characters, is the key of its
    // UpdateSql and has the same name and length as the field in TB_Cidade_Pactuacao.
    TB_Forma_Pactuacao.setSql({QStringLiteral("select * from TB_FORMA_PACTUACAO")});
    TB_Forma_Pactuacao.addField(QStringLiteral("CO_FORMA_PACTUACAO"), FieldType::String, 3)
        .setRequired(true)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Forma Pactuação"));
    TB_Forma_Pactuacao.addField(QStringLiteral("DS_FORMA_PACTUACAO"), FieldType::String, 50)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Descrição da Pactuação"))
        .setDisplayWidth(50);
    TB_Forma_Pactuacao.setUpdateSql(UpdateSql::forTable(
        QStringLiteral("TB_FORMA_PACTUACAO"),
        {QStringLiteral("CO_FORMA_PACTUACAO"), QStringLiteral("DS_FORMA_PACTUACAO")},
        {QStringLiteral("CO_FORMA_PACTUACAO")}));

    // Only a select is given; no fields or UpdateSql are declared for it here.
    TB_Item_Censo_IBGE.setSql({QStringLiteral("select * from TB_ITEM_CENSO_IBGE")});

    // Two parameters, :co_cidade and :nu_ano_censo; unlike TB_Cidade, no master source is set for
    // it here, and no UpdateSql either.
    RL_Cidade_ItemCensoIBGE.setSql({QStringLiteral("select * from RL_CIDADE_ITEMCENSOIBGE"),
                                    QStringLiteral("where co_cidade = :co_cidade and"),
                                    QStringLiteral("nu_ano_censo = :nu_ano_censo"),
                                    QStringLiteral("order by co_item_censo")});
    // Of its columns, only QT_POPULACAO and NU_ANO_CENSO are declared, both required.
    RL_Cidade_ItemCensoIBGE.addField(QStringLiteral("QT_POPULACAO"), FieldType::Float)
        .setRequired(true);
    RL_Cidade_ItemCensoIBGE.addField(QStringLiteral("NU_ANO_CENSO"), FieldType::String, 4)
        .setRequired(true);
}

void TDMPrincipal::defineRepasses()
{
    // The key of its UpdateSql is NU_ANO_COMPET alone, so a row is located by competence year
    // only; the three currency fields hold the municipal, state and federal amounts.
    Dataset &mestre = TB_Repasse_Mestre;
    mestre.setSql({QStringLiteral("select * from TB_REPASSE_MESTRE")});
    mestre.addField(QStringLiteral("NU_ANO_COMPET"), FieldType::String, 4)
        .setRequired(true)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Ano Competência"));
    mestre.addField(QStringLiteral("VL_REPASSE_MUNICIPAL_MESTRE"), FieldType::Float)
        .setCurrency(true)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Valor Repasse Municipal"));
    mestre.addField(QStringLiteral("VL_REPASSE_ESTADUAL_MESTRE"), FieldType::Float)
        .setCurrency(true)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Valor Repasse Estadual"));
    mestre.addField(QStringLiteral("VL_REPASSE_FEDERAL_MESTRE"), FieldType::Float)
        .setCurrency(true)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Valor Repasse Federal"));
    mestre.setUpdateSql(UpdateSql::forTable(
        QStringLiteral("TB_REPASSE_MESTRE"),
        {QStringLiteral("NU_ANO_COMPET"), QStringLiteral("VL_REPASSE_MUNICIPAL_MESTRE"),
         QStringLiteral("VL_REPASSE_ESTADUAL_MESTRE"), QStringLiteral("VL_REPASSE_FEDERAL_MESTRE")},
        {QStringLiteral("NU_ANO_COMPET")}));

    Dataset &municipal = TB_Repasse_Municipal_Excessao;
    // Joined to TB_CIDADE only for NO_CIDADE, which the update list below leaves out; with no
    // order by, the rows come in whatever order the database returns them.
    municipal.setSql({QStringLiteral("select REP.*, C.NO_CIDADE"), QStringLiteral(" from  "),
                      QStringLiteral("TB_REPASSE_MUNICIPAL_EXCESSAO REP,"),
                      QStringLiteral("TB_CIDADE C"),
                      QStringLiteral("WHERE REP.CO_CIDADE = C.CO_SEQ_CIDADE")});
    municipal.addField(QStringLiteral("NU_ANO_COMPET"), FieldType::String, 4)
        .setRequired(true)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Ano de Competência"));
    municipal.addField(QStringLiteral("CO_UF"), FieldType::String, 2)
        .setRequired(true)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("UF"));
    municipal.addField(QStringLiteral("NO_CIDADE"), FieldType::String, 50)
        .setRequired(true)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Município"));
    municipal.addField(QStringLiteral("VL_REPASSE_MUNICIPAL_EXCESSAO"), FieldType::Float)
        .setCurrency(true)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Valor Repasse"));
    municipal.addField(QStringLiteral("CO_CIDADE"), FieldType::Integer)
        .setRequired(true)
        .setDisplayLabel(QStringLiteral("Município"));
    // Rows are located by year, UF and city; NO_CIDADE is read but never written.
    municipal.setUpdateSql(UpdateSql::forTable(
        QStringLiteral("TB_REPASSE_MUNICIPAL_EXCESSAO"),
        {QStringLiteral("NU_ANO_COMPET"), QStringLiteral("CO_UF"), QStringLiteral("CO_CIDADE"),
         QStringLiteral("VL_REPASSE_MUNICIPAL_EXCESSAO")},
        {QStringLiteral("NU_ANO_COMPET"), QStringLiteral("CO_UF"), QStringLiteral("CO_CIDADE")}));

    // State exceptions have no city column, so the key is year and UF.
    Dataset &estadual = TB_Repasse_Estadual_Excessao;
    estadual.setSql({QStringLiteral("select * from TB_REPASSE_ESTADUAL_EXCESSAO")});
    estadual.addField(QStringLiteral("NU_ANO_COMPET"), FieldType::String, 4)
        .setRequired(true)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Ano Competência"));
    estadual.addField(QStringLiteral("CO_UF"), FieldType::String, 2)
        .setRequired(true)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("UF"));
    estadual.addField(QStringLiteral("VL_REPASSE_ESTADUAL_EXCESSAO"), FieldType::Float)
        .setCurrency(true)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Valor Repasse"));
    estadual.setUpdateSql(
        UpdateSql::forTable(QStringLiteral("TB_REPASSE_ESTADUAL_EXCESSAO"),
                            {QStringLiteral("NU_ANO_COMPET"), QStringLiteral("CO_UF"),
                             QStringLiteral("VL_REPASSE_ESTADUAL_EXCESSAO")},
                            {QStringLiteral("NU_ANO_COMPET"), QStringLiteral("CO_UF")}));
}

void TDMPrincipal::defineParametro()
{
    // The dataset reads and writes TB_PARAMETRO_MEDRA, locating its row by SG_SISTEMA; the
    // accessors at the end of this file read three of its fields from the current row.
    Dataset &ds = TB_Parametro_TOLVE;
    ds.setSql({QStringLiteral("select * from TB_PARAMETRO_MEDRA")});
    ds.addField(QStringLiteral("SG_SISTEMA"), FieldType::String, 15)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Sigla Sistema"));
    ds.addField(QStringLiteral("NO_SISTEMA"), FieldType::String, 100)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Nome do Sistema"));
    ds.addField(QStringLiteral("DS_CABECALHO1"), FieldType::String, 100)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Cabeçalho 1"));
    ds.addField(QStringLiteral("DS_CABECALHO2"), FieldType::String, 100)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Cabeçalho 2"));
    ds.addField(QStringLiteral("DS_CABECALHO3"), FieldType::String, 100)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Cabeçalho 3"));
    ds.addField(QStringLiteral("DS_PATH_ATUALIZACAO_SISTEMA"), FieldType::String, 200)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Path Atualização"));
    // NU_ANO_COMPET, CO_UF and CO_CIDADE are looked up by name in anoCompetencia, uf and cidade,
    // so renaming one here leaves fieldByName there with nothing to find.
    ds.addField(QStringLiteral("NU_ANO_COMPET"), FieldType::String, 4)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Ano Competência"));
    ds.addField(QStringLiteral("CO_UF"), FieldType::String, 2)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("UF"));
    ds.addField(QStringLiteral("CO_CIDADE"), FieldType::Integer)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Município"));
    // All nine declared fields are written; SG_SISTEMA is the only key column.
    ds.setUpdateSql(UpdateSql::forTable(
        QStringLiteral("TB_PARAMETRO_MEDRA"),
        {QStringLiteral("SG_SISTEMA"), QStringLiteral("NO_SISTEMA"),
         QStringLiteral("DS_CABECALHO1"), QStringLiteral("DS_CABECALHO2"),
         QStringLiteral("DS_CABECALHO3"), QStringLiteral("DS_PATH_ATUALIZACAO_SISTEMA"),
         QStringLiteral("NU_ANO_COMPET"), QStringLiteral("CO_UF"), QStringLiteral("CO_CIDADE")},
        {QStringLiteral("SG_SISTEMA")}));
}

void TDMPrincipal::defineElencoMinimo()
{
    // Medicines are sorted by DS_MEDICAMENTO; CO_SEQ_MEDICAMENTO, a small integer, is both the key
    // and one of the written columns.
    Dataset &ds = Tb_Elenco_Minimo;
    ds.setSql({QStringLiteral("select * from TB_ELENCO_MINIMO"),
               QStringLiteral("order by DS_MEDICAMENTO")});
    ds.addField(QStringLiteral("CO_SEQ_MEDICAMENTO"), FieldType::SmallInt)
        .setRequired(true)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Codigo"));
    ds.addField(QStringLiteral("DS_MEDICAMENTO"), FieldType::String, 80)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Medicamento"))
        .setDisplayWidth(80);
    ds.addField(QStringLiteral("ST_ELENCO_MINIMO"), FieldType::String, 1)
        .setTag(1)
        .setDisplayLabel(QStringLiteral("Elenco Mínimo"));
    ds.setUpdateSql(
        UpdateSql::forTable(QStringLiteral("TB_ELENCO_MINIMO"),
                            {QStringLiteral("CO_SEQ_MEDICAMENTO"), QStringLiteral("DS_MEDICAMENTO"),
                             QStringLiteral("ST_ELENCO_MINIMO")},
                            {QStringLiteral("CO_SEQ_MEDICAMENTO")}));
}

// Returns the value of whatever row the parameter dataset is positioned on; fieldByName's result
// is dereferenced directly, so the name must stay as declared in defineParametro.
QString TDMPrincipal::anoCompetencia() const
{
    return TB_Parametro_TOLVE.fieldByName(QStringLiteral("NU_ANO_COMPET"))->asString();
}

// The same current-row read, of the two-character CO_UF.
QString TDMPrincipal::uf() const
{
    return TB_Parametro_TOLVE.fieldByName(QStringLiteral("CO_UF"))->asString();
}

// Read through asInteger, matching the Integer type declared for CO_CIDADE in defineParametro.
int TDMPrincipal::cidade() const
{
    return TB_Parametro_TOLVE.fieldByName(QStringLiteral("CO_CIDADE"))->asInteger();
}
