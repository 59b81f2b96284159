#pragma once

#include <QDate>
#include <QString>

#include <optional>

// How the program reads what a user types for an amount or a date, and how it rounds money.
// Amounts and dates are read the Brazilian way whatever the system's own settings are.
namespace Valores {

// The largest amount a box takes: what the "###,###,##0.00" of the boxes and reports shows.
inline constexpr double maximo = 999999999.99;

// The amount rounded to the cent.
double arredondaCentavos(double valor);
bool igualAoCentavo(double a, double b);

// An amount typed as "1.234,56", "1234,56", "1234" or "-5", with at most `decimais` decimals
// and within the maximum. Anything else ("1.5", "1e3", too many decimals) is refused with
// the message for the user in *erro: never read as another magnitude.
std::optional<double> leValor(const QString &texto, int decimais, QString *erro = nullptr);
// The amount as a box shows it: thousands separated, `decimais` decimals.
QString mostraValor(double valor, int decimais);

// A date typed as dd/mm/aaaa (day and month may have one digit). Empty text, or the empty
// "  /  /    " of a date mask, is a null date; text that is no date is an invalid one.
struct DataDigitada {
    bool vazia = false;
    QDate data;
    bool valida() const { return vazia || data.isValid(); }
};
DataDigitada leData(const QString &texto);

} // namespace Valores
