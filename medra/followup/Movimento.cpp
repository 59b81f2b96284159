/*
 * Reads and writes an installation's monthly financial movement, keyed by year, state and city, in
 * tb_movimento_municipio and the tables around it. ChaveMes::params builds the named parameters
 * every statement binds. Each read goes through consulta in its own read-only transaction.
 * GravaMovimentacao and gravaTotalOutros open a write transaction of their own. NovaIdentificacao
 * picks the month to be typed next from the stored rows. GravaMovimentacao inserts a month, or
 * rewrites it while it is still open. verificaFechamento compares the month's totals with its
 * physical execution and proof documents. fechaMes moves a month from open to closed only if it is
 * still open.
 */
#include "Movimento.h"

#include "data/Codigos.h"
#include "data/DbErrorText.h"
#include "data/Valores.h"

#include <functional>

namespace Movimento {

namespace {

// Returned by GravaMovimentacao to its caller; an empty string there means success.
const QString msgGravacaoIdentificacao
    = QStringLiteral("Problema na Gravação - Identificação !! ... operação cancelada");
const QString msgGravacaoMovimentacao
    = QStringLiteral("Problema na Gravação - Movimentação!! ... operação cancelada");
const QString msgRegravacaoMovimentacao
    = QStringLiteral("Problema na ReGravação - Movimentação!! ... operação cancelada");
// Returned when the rewrite finds the month row no longer open.
const QString msgMesFechado = QStringLiteral("Movimento já está fechado/exportado");

// Runs a select and hands each row to the reader.
void consulta(Database &db, const QString &sql, const QVariantMap &params,
              const std::function<void(const Statement &)> &leitor)
{
    // Rows are handed to the reader in the statement's order, one call per row; no rows means no
    // calls. The transaction is committed only after every row has been read.
    Transaction tx(db, Transaction::ReadOnly);
    Statement statement(db, sql);
    statement.bindAll(params);
    statement.execute(tx);
    while (statement.next())
        leitor(statement);
    tx.commit();
}

// Reads the money columns by name into a ValoresMovimento. The SQL callers select whole rows (m.*
// or *), so every column is present.
ValoresMovimento leValores(const Statement &row)
{
    ValoresMovimento v;
    v.saldoAnterior = row.value(QStringLiteral("VL_SALDO_ANTERIOR")).toDouble();
    v.federal = row.value(QStringLiteral("VL_ALOC_FEDERAL")).toDouble();
    v.estadual = row.value(QStringLiteral("VL_ALOC_ESTADUAL")).toDouble();
    v.municipal = row.value(QStringLiteral("VL_ALOC_MUNICIPAL")).toDouble();
    v.rendimentos = row.value(QStringLiteral("VL_RENDIMENTOS_APLICADOS")).toDouble();
    v.medicamentos = row.value(QStringLiteral("VL_ALOC_MED")).toDouble();
    v.gastos = row.value(QStringLiteral("VL_REC_GASTOS")).toDouble();
    v.totalOutros = row.value(QStringLiteral("VL_TOT_OUTROS_PACTUADA")).toDouble();
    return v;
}

struct LinhaMes {
    int mes = 0;
    ValoresMovimento valores;
};

// The installation's month rows in the given states, in month order (the month text does
// not sort in month order).
QList<LinhaMes> leMeses(Database &db, const ChaveMes &instalacao, char situacaoA, char situacaoB)
{
    // Pass the same state twice to ask for a single one.
    QVariantMap p = instalacao.params();
    p[QStringLiteral("situacao_a")] = comoTexto(situacaoA);
    p[QStringLiteral("situacao_b")] = comoTexto(situacaoB);
    QList<LinhaMes> linhas;
    consulta(db,
             QStringLiteral("select cast(nu_mes_compet as float) MES, m.* "
                            "from tb_movimento_municipio m "
                            "where nu_ano_compet = :nu_ano_compet and co_uf = :co_uf "
                            "and co_cidade = :co_cidade "
                            "and (situacao = :situacao_a or situacao = :situacao_b) "
                            "order by nu_ano_compet, 1"),
             p, [&](const Statement &row) {
                 linhas.append({int(row.value(QStringLiteral("MES")).toDouble()), leValores(row)});
             });
    return linhas;
}

bool saldoInicialExiste(Database &db, const ChaveMes &instalacao)
{
    bool existe = false;
    consulta(db,
             QStringLiteral("select 1 from tb_saldo_inicial_municipio "
                            "where nu_ano_compet = :nu_ano_compet and co_uf = :co_uf "
                            "and co_cidade = :co_cidade"),
             instalacao.params(), [&](const Statement &) { existe = true; });
    return existe;
}

// Every save writes the state as open. The other-items total is not included here;
// gravaTotalOutros writes it separately.
QVariantMap paramsGravacao(const ChaveMes &chave, const ValoresMovimento &v)
{
    QVariantMap p = chave.params();
    p[QStringLiteral("vl_saldo_anterior")] = v.saldoAnterior;
    p[QStringLiteral("vl_aloc_federal")] = v.federal;
    p[QStringLiteral("vl_aloc_estadual")] = v.estadual;
    p[QStringLiteral("vl_aloc_municipal")] = v.municipal;
    p[QStringLiteral("vl_rec_gastos")] = v.gastos;
    p[QStringLiteral("vl_aloc_med")] = v.medicamentos;
    p[QStringLiteral("vl_Rendimentos_Aplicados")] = v.rendimentos;
    p[QStringLiteral("situacao")] = comoTexto(SituacaoMes::Aberto);
    return p;
}

} // namespace

const QStringList &nomesMeses()
{
    static const QStringList nomes {
        QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
        QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
        QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
        QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
    return nomes;
}

QVariantMap ChaveMes::params() const
{
    // A mes of 0 or less binds an empty month. Whole-year queries carry the key but never use it.
    // Month 3 binds "3".
    return {{QStringLiteral("nu_ano_compet"), ano},
            {QStringLiteral("co_uf"), uf},
            {QStringLiteral("co_cidade"), cidade},
            {QStringLiteral("nu_mes_compet"), mes > 0 ? QString::number(mes) : QString()}};
}

double ValoresMovimento::total() const
{
    // Gastos are not part of the total; saldoAtual subtracts them.
    return saldoAnterior + federal + estadual + municipal + rendimentos + medicamentos;
}

double ValoresMovimento::saldoAtual() const
{
    // Only the total is rounded by Valores::arredondaCentavos; gastos are subtracted as stored.
    return Valores::arredondaCentavos(total()) - gastos;
}

bool gastosExcedemTotal(const ValoresMovimento &valores)
{
    // A negative total is compared as 0. For example, a total of -5.00 with gastos of 0.01 exceeds
    // it.
    return Valores::arredondaCentavos(valores.gastos)
        > qMax(Valores::arredondaCentavos(valores.total()), 0.0);
}

std::optional<ValoresMovimento> leMes(Database &db, const ChaveMes &chave)
{
    // Empty when the month has no row. If several rows matched, the last one read would win.
    std::optional<ValoresMovimento> valores;
    consulta(db,
             QStringLiteral("Select * from tb_movimento_municipio\n"
                            "where nu_ano_compet = :nu_ano_compet and co_uf = :co_uf \n"
                            "and co_cidade = :co_cidade and nu_mes_compet = :nu_mes_compet"),
             chave.params(), [&](const Statement &row) { valores = leValores(row); });
    return valores;
}

QList<int> mesesRegistrados(Database &db, const ChaveMes &instalacao)
{
    QList<int> meses;
    // Lists every month row whatever its state, in month order.
    consulta(db,
             QStringLiteral("select cast(nu_mes_compet as float) nu_mes_compet "
                            "from tb_movimento_municipio "
                            "where nu_ano_compet = :nu_ano_compet and co_uf = :co_uf "
                            "and co_cidade = :co_cidade "
                            "order by NU_ANO_COMPET, 1"),
             instalacao.params(),
             [&](const Statement &row) { meses << int(row.value(0).toDouble()); });
    return meses;
}

Identificacao NovaIdentificacao(Database &db, const ChaveMes &instalacao)
{
    Identificacao id;
    // While the initial balance is missing, or no month is finished yet, the open months decide.
    // If none is open, all twelve months are offered, and the first open one is taken with its
    // stored values. Otherwise the last closed or sent month carries its saldoAtual forward. For
    // example, months 1–3 closed offer month 4, with the balance left by month 3.
    id.saldoInicialPendente = !saldoInicialExiste(db, instalacao);
    const QList<LinhaMes> finalizados
        = leMeses(db, instalacao, SituacaoMes::Fechado, SituacaoMes::Enviado);
    if (id.saldoInicialPendente || finalizados.isEmpty()) {
        const QList<LinhaMes> abertos
            = leMeses(db, instalacao, SituacaoMes::Aberto, SituacaoMes::Aberto);
        if (abertos.isEmpty()) {
            for (int mes = 1; mes <= 12; ++mes)
                id.meses << mes;
            return id;
        }
        id.saldoCalculado = abertos.first().valores.saldoAnterior;
        id.valores = abertos.first().valores;
        id.meses << abertos.first().mes;
        return id;
    }
    const LinhaMes &ultimo = finalizados.last();
    id.saldoCalculado = ultimo.valores.saldoAtual();
    // After December nothing is offered, and the year is flagged complete.
    if (ultimo.mes >= 12) {
        id.anoCompleto = true;
        return id;
    }
    ChaveMes proximo = instalacao;
    proximo.mes = ultimo.mes + 1;
    // The next month's values are shown if a row already exists for it, and empty otherwise.
    id.valores = leMes(db, proximo);
    id.meses << proximo.mes;
    return id;
}

bool primeiroMesEmAberto(Database &db, const ChaveMes &instalacao)
{
    QStringList situacoes;
    consulta(db,
             QStringLiteral("select situacao from tb_movimento_municipio "
                            "where nu_ano_compet = :nu_ano_compet and co_uf = :co_uf "
                            "and co_cidade = :co_cidade"),
             instalacao.params(),
             [&](const Statement &row) { situacoes << row.value(0).toString(); });
    // True only when the year holds exactly one row and it is open. No rows, or two rows of any
    // state, gives false.
    return situacoes == QStringList {comoTexto(SituacaoMes::Aberto)};
}

QString GravaMovimentacao(Database &db, const ChaveMes &chave, const ValoresMovimento &valores,
                          bool saldoInicialPendente)
{
    // Every early return skips the commit, so nothing from this call is kept.
    Transaction tx(db);
    if (saldoInicialPendente) {
        QVariantMap p = chave.params();
        p[QStringLiteral("vl_saldo_municipio")] = valores.saldoAnterior;
        try {
            db.execute(QStringLiteral("insert into tb_saldo_inicial_municipio \n"
                                      "(nu_ano_compet, co_uf, co_cidade, vl_saldo_municipio, "
                                      "nu_mes_compet)\n"
                                      "values\n"
                                      "(:nu_ano_compet, :co_uf, :co_cidade, :vl_saldo_municipio, "
                                      ":nu_mes_compet)"),
                       p);
        } catch (const DbError &e) {
            // A row already in the table is kept as it is. Any other database error cancels the
            // save.
            if (!e.isUniqueViolation())
                return msgGravacaoIdentificacao;
        }
    }
    const QVariantMap p = paramsGravacao(chave, valores);
    try {
        db.execute(QStringLiteral(
                       "insert into tb_movimento_municipio \n"
                       "(nu_ano_compet, co_uf, co_cidade, nu_mes_compet,\n"
                       "vl_saldo_anterior, vl_aloc_federal, vl_aloc_estadual, vl_aloc_municipal,\n"
                       "vl_rec_gastos, vl_aloc_med, situacao, vl_Rendimentos_Aplicados)\n"
                       "values\n"
                       "(:nu_ano_compet, :co_uf, :co_cidade, :nu_mes_compet,\n"
                       ":vl_saldo_anterior, :vl_aloc_federal, :vl_aloc_estadual, "
                       ":vl_aloc_municipal,\n"
                       ":vl_rec_gastos, :vl_aloc_med, :situacao, :vl_Rendimentos_Aplicados)"),
                   p);
    } catch (const DbError &e) {
        // A duplicate month row turns the insert into a rewrite of the existing row.
        if (!e.isUniqueViolation())
            return msgGravacaoMovimentacao;
        // Only while the month is open: a month closed meanwhile, also by another
        // workstation, is never reopened by a save.
        QVariantMap aberto = p;
        aberto[QStringLiteral("situacao1")] = comoTexto(SituacaoMes::Aberto);
        try {
            const qint64 regravados = db.execute(
                QStringLiteral(
                    "update tb_movimento_municipio set \n"
                    "vl_saldo_anterior=:vl_saldo_anterior, vl_aloc_federal=:vl_aloc_federal, "
                    "vl_aloc_estadual=:vl_aloc_estadual, vl_aloc_municipal=:vl_aloc_municipal,\n"
                    "vl_rec_gastos=:vl_rec_gastos, vl_aloc_med=:vl_aloc_med, "
                    "situacao=:situacao, vl_Rendimentos_Aplicados=:vl_Rendimentos_Aplicados\n"
                    "where nu_ano_compet = :nu_ano_compet and co_uf = :co_uf and co_cidade = "
                    ":co_cidade and nu_mes_compet = :nu_mes_compet\n"
                    "and situacao = :situacao1"),
                aberto);
            // Zero rows rewritten means the row exists but is closed or sent, so the save is
            // refused.
            if (regravados == 0)
                return msgMesFechado;
        } catch (const DbError &e) {
            return msgRegravacaoMovimentacao + QLatin1String("\n\n") + dbErrorText(e);
        }
    }
    // Reached only after the month row was inserted or rewritten.
    tx.commit();
    return {};
}

TotaisExecucao totaisExecucao(Database &db, const ChaveMes &chave)
{
    TotaisExecucao t;
    consulta(db,
             QStringLiteral("select e.vl_total, m.st_elenco_minimo "
                            "from TB_EXECUCAO_FISICA_MUNICIPIO e "
                            "left join TB_ELENCO_MINIMO m "
                            "on m.co_seq_medicamento = e.co_seq_medicamento "
                            "where e.nu_ano_compet = :nu_ano_compet and e.co_uf = :co_uf "
                            "and e.co_cidade = :co_cidade and e.nu_mes_compet = :nu_mes_compet"),
             chave.params(), [&](const Statement &row) {
                 // A row with no total is counted in semTotal and adds nothing to either sum.
                 if (row.isNull(0)) {
                     ++t.semTotal;
                     return;
                 }
                 const double valor = row.value(0).toDouble();
                 (row.value(1).toString() == QLatin1String("S") ? t.elencoMinimo : t.outros)
                     += valor;
             });
    return t;
}

TotaisComprovacao totaisComprovacao(Database &db, const ChaveMes &chave)
{
    TotaisComprovacao t;
    consulta(db,
             QStringLiteral("select st_tipo_doc, vl_doc from TB_FONTE_COMPROVACAO_MUNICIPIO "
                            "where nu_ano_compet = :nu_ano_compet and co_uf = :co_uf "
                            "and co_cidade = :co_cidade and nu_mes_compet = :nu_mes_compet"),
             chave.params(), [&](const Statement &row) {
                 const QString tipo = row.value(0).toString();
                 const double valor = row.value(1).toDouble();
                 // Sums vl_doc per document type. Rows of any other type are read and ignored.
                 if (tipo == QChar(TipoDocumento::NotaFiscal))
                     t.notaFiscal += valor;
                 else if (tipo == QChar(TipoDocumento::Empenho))
                     t.empenho += valor;
                 else if (tipo == QChar(TipoDocumento::Deposito))
                     t.deposito += valor;
                 else if (tipo == QChar(TipoDocumento::GuiaRemessa))
                     t.guiaRemessa += valor;
             });
    return t;
}

void gravaTotalOutros(Database &db, const ChaveMes &chave)
{
    Transaction tx(db);
    QVariantMap p = chave.params();
    // Only an existing month row is updated, and the number of rows changed is not checked.
    p[QStringLiteral("vl_tot_outros_pactuada")] = totaisExecucao(db, chave).outros;
    db.execute(QStringLiteral("update tb_movimento_municipio set \n"
                              "vl_tot_outros_pactuada=:vl_tot_outros_pactuada\n"
                              "where nu_ano_compet = :nu_ano_compet and co_uf = :co_uf and "
                              "co_cidade = :co_cidade and nu_mes_compet = :nu_mes_compet"),
               p);
    tx.commit();
}

QString verificaFechamento(const ValoresMovimento &valores, const TotaisExecucao &execucao,
                           const TotaisComprovacao &comprovacao)
{
    // Such a row was stored by an older program or by hand; its medicine is not counted yet.
    if (execucao.semTotal > 0)
        return QStringLiteral("Há medicamento sem Valor Total na Execução Física: altere-o (F3) e "
                              "confirme-o (F5) antes de fechar o mês.");
    // The checks run in this order, and the first that fails is the one reported. Empenho and
    // deposito take part in none of them.
    if (!Valores::igualAoCentavo(valores.gastos, execucao.geral()))
        return QStringLiteral("Total Movimentação Financeira diferente do Total Execução Física");
    if (!Valores::igualAoCentavo(valores.gastos, comprovacao.notaFiscal + comprovacao.guiaRemessa))
        return QStringLiteral(
            "Total Movimentação Financeira Diferente do Total da Fonte de Comprovação");
    if (!Valores::igualAoCentavo(valores.medicamentos, comprovacao.guiaRemessa))
        return QStringLiteral("Total em Medicamentos diferente do Total da Guia de Remessa");
    return {};
}

std::optional<QString> situacao(Database &db, const ChaveMes &chave)
{
    // Empty when the month has no row.
    std::optional<QString> s;
    consulta(db,
             QStringLiteral("Select situacao from tb_movimento_municipio\n"
                            "where nu_ano_compet = :nu_ano_compet and co_uf = :co_uf \n"
                            "and co_cidade = :co_cidade and nu_mes_compet = :nu_mes_compet"),
             chave.params(), [&](const Statement &row) { s = row.value(0).toString(); });
    return s;
}

bool fechaMes(Database &db, const ChaveMes &chave, const QDate &data)
{
    QVariantMap p = chave.params();
    p[QStringLiteral("situacao")] = comoTexto(SituacaoMes::Fechado);
    p[QStringLiteral("situacao1")] = comoTexto(SituacaoMes::Aberto);
    p[QStringLiteral("data")] = data.startOfDay();
    // True only when an open row became closed. A missing row, or one already closed or sent,
    // gives false and nothing changes. The date is stored at the start of its day.
    return db.execute(
               QStringLiteral("update tb_movimento_municipio set \n"
                              "situacao = :situacao, dt_fechamento = :data\n"
                              "where nu_ano_compet = :nu_ano_compet and co_uf = :co_uf \n"
                              "and co_cidade = :co_cidade and nu_mes_compet = :nu_mes_compet\n"
                              "and situacao = :situacao1"),
               p)
        > 0;
}

bool documentoJaLancado(Database &db, const QString &numeroDoc, const QString &favorecido)
{
    int quantos = 0;
    // The query filters only by number and favorecido, so it matches documents of any installation
    // and month.
    consulta(db,
             QStringLiteral("select count(*) from TB_FONTE_COMPROVACAO_MUNICIPIO "
                            "where NR_NUMERO_DOC = :NR_NUMERO_DOC "
                            "and NU_FAVORECIDO = :NU_FAVORECIDO"),
             {{QStringLiteral("NR_NUMERO_DOC"), numeroDoc},
              {QStringLiteral("NU_FAVORECIDO"), favorecido}},
             [&](const Statement &row) { quantos = row.value(0).toInt(); });
    return quantos > 0;
}

bool favorecidoComOutroTipo(Database &db, const QString &favorecido, const QString &tipo)
{
    bool existe = false;
    // True as soon as one stored document names this favorecido with a different type; "first 1"
    // stops at that row.
    consulta(db,
             QStringLiteral("select first 1 NU_FAVORECIDO from TB_FONTE_COMPROVACAO_MUNICIPIO "
                            "where NU_FAVORECIDO = :NU_FAVORECIDO "
                            "and ST_TIPO_FAVORECIDO <> :ST_TIPO_FAVORECIDO"),
             {{QStringLiteral("NU_FAVORECIDO"), favorecido},
              {QStringLiteral("ST_TIPO_FAVORECIDO"), tipo}},
             [&](const Statement &) { existe = true; });
    return existe;
}

} // namespace Movimento
