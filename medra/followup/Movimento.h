#pragma once

#include "data/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The month rules of the follow-up: which month may be worked on, the balances, the save of
// the month row, the item totals and the closing. No widgets: the window shows what these
// answer.
namespace Movimento {

// "Janeiro" to "Dezembro"; the month number is the 1-based position.
const QStringList &nomesMeses();

// A month of the installation: year, state, municipality (0 for the state itself), month.
struct ChaveMes {
    QString ano;
    QString uf;
    int cidade = 0;
    int mes = 0; // 0 while no month is chosen

    // nu_ano_compet, co_uf, co_cidade and nu_mes_compet, as the statements name them.
    QVariantMap params() const;
};

// The amounts of a month row.
struct ValoresMovimento {
    double saldoAnterior = 0;
    double federal = 0;
    double estadual = 0;
    double municipal = 0;
    double rendimentos = 0;
    double medicamentos = 0;
    double gastos = 0;
    double totalOutros = 0; // VL_TOT_OUTROS_PACTUADA, written by the item save only

    // "Total (+)": the balance carried in, the three spheres, the income of the invested
    // funds and the medicines received in kind.
    double total() const;
    // "Saldo Atual (=)": the total as shown (two decimals) less the spending. The one balance
    // of the month: every window, report and check shows it, and the next month starts with
    // it as its "Saldo Anterior (+)".
    double saldoAtual() const;
};

// "Recursos Gastos" above what the month has: never when nothing was spent, even after a
// month that ended below zero.
bool gastosExcedemTotal(const ValoresMovimento &valores);

// What a new identification offers.
struct Identificacao {
    bool saldoInicialPendente = false;
    double saldoCalculado = 0;
    bool anoCompleto = false; // month 12 is finished
    QList<int> meses; // one month: it is the one to work on
    std::optional<ValoresMovimento> valores; // the stored row of that month, if any
};

Identificacao NovaIdentificacao(Database &db, const ChaveMes &instalacao);

// The month row, if there is one.
std::optional<ValoresMovimento> leMes(Database &db, const ChaveMes &chave);
// The months of the installation that have a row, in any state, in month order.
QList<int> mesesRegistrados(Database &db, const ChaveMes &instalacao);

// The year has exactly one month row and it is open: its opening balance may still change.
bool primeiroMesEmAberto(Database &db, const ChaveMes &instalacao);

// Saves the month row (and the year's opening balance while it is pending) as one
// transaction: insert, and on a duplicate key the rewrite, which changes an open month only.
// Returns the message for the user; empty when the month was saved.
QString GravaMovimentacao(Database &db, const ChaveMes &chave, const ValoresMovimento &valores,
                          bool saldoInicialPendente);

struct TotaisExecucao {
    double elencoMinimo = 0;
    double outros = 0;
    int semTotal = 0; // rows stored without a total, counted in neither sum
    double geral() const { return elencoMinimo + outros; }
};

struct TotaisComprovacao {
    double notaFiscal = 0;
    double empenho = 0;
    double deposito = 0;
    double guiaRemessa = 0;
};

TotaisExecucao totaisExecucao(Database &db, const ChaveMes &chave);
TotaisComprovacao totaisComprovacao(Database &db, const ChaveMes &chave);

// Stores the month's spending on medicines outside the minimum list in the month row.
void gravaTotalOutros(Database &db, const ChaveMes &chave);

// The first closing check that fails, as its message; empty when the month may close.
QString verificaFechamento(const ValoresMovimento &valores, const TotaisExecucao &execucao,
                           const TotaisComprovacao &comprovacao);
// The month's SITUACAO; none without a month row.
std::optional<QString> situacao(Database &db, const ChaveMes &chave);
// Closes the month if it is still open; false when it was not (closed meanwhile, also by
// another workstation).
bool fechaMes(Database &db, const ChaveMes &chave, const QDate &data);

// A document with this number for this party anywhere in the table.
bool documentoJaLancado(Database &db, const QString &numeroDoc, const QString &favorecido);
// The party stored anywhere with another kind than tipo.
bool favorecidoComOutroTipo(Database &db, const QString &favorecido, const QString &tipo);

} // namespace Movimento
