#pragma once

#include "data/Database.h"
#include "reportengine/ReportSheet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The critique of what a state installation received for a year: the faults a state office
// looks at before it trusts a municipality's months. It reads the imported rows only and
// changes nothing. No widgets: the panel, its list window, its report and the command line
// show what it answers.
namespace Critica {

enum class Regra {
    SaldoAnterior, // the opening balance is not the previous month's closing balance
    GastoExecucao, // spent differs from the medicines bought
    GastoComprovacao, // spent differs from the invoices and delivery notes
    MedicamentosGuia, // received in kind differs from the delivery notes
    ItensSemTotal, // a closed or sent month without its item total
    PrecoUnitario, // a unit price far from the state's median of the medicine
    DataDocumento, // a document dated outside its month
    FavorecidoRepetido, // a CPF/CGC made of one repeated digit
    MesFaltando, // a month missing between two received months
};

// How far from the state's median a unit price may be: a decimal separator typed in the
// wrong place moves it by ten or more.
inline constexpr double fatorPreco = 5;
// Fewer prices of a medicine in the year give no median worth comparing with.
inline constexpr int minimoPrecos = 3;

struct Falha {
    int cidade = 0;
    QString municipio;
    int mes = 0;
    Regra regra = Regra::SaldoAnterior;
    QString detalhe; // the document or medicine concerned, when the rule is about one
    std::optional<double> valor; // what arrived
    std::optional<double> esperado; // what it should have matched
};

// The rule as a user reads it.
QString nomeRegra(Regra regra);

// The faults as a spreadsheet's rows; and its header.
QStringList cabecalhoPlanilha();
QList<QStringList> planilha(const QList<Falha> &falhas);
// The spreadsheet whole: titled, the codes and documents as text.
ReportSheet tabela(const QList<Falha> &falhas, const QString &ano, const QString &uf);

// Every fault of the state's year, by municipality name, month and rule.
QList<Falha> critica(Database &db, const QString &ano, const QString &uf);

} // namespace Critica
