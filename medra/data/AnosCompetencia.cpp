/*
 * Builds the list of competence years the program offers: each year from a first one through the
 * year after today, merged with the four-digit years found in the year-keyed tables. A std::set
 * keeps the list sorted and unique, and since all entries have four digits, text order is numeric
 * order. The date comes from a clock that tests may replace. recusa checks a typed year against
 * the resulting list.
 */
#include "AnosCompetencia.h"

#include "Database.h"

#include <QRegularExpression>

#include <set>

namespace AnosCompetencia {

namespace {

// A function-local static holds the replaceable clock; an empty function means the system date.
std::function<QDate()> &relogio()
{
    static std::function<QDate()> atual;
    return atual;
}

// The tables whose key starts with the year: each year is found with one index step, so a
// state installation's many months cost no more than a municipality's.
const QStringList tabelasComAno = {
    QStringLiteral("TB_PARAMETRO_MEDRA"),
    QStringLiteral("TB_CIDADE_PACTUACAO"),
    QStringLiteral("TB_REPASSE_MESTRE"),
    QStringLiteral("TB_REPASSE_ESTADUAL_EXCESSAO"),
    QStringLiteral("TB_REPASSE_MUNICIPAL_EXCESSAO"),
    QStringLiteral("TB_TOTAL_INCENTIVO_ANUAL"),
    QStringLiteral("TB_MOVIMENTO_MUNICIPIO"),
};

bool quatroDigitos(const QString &ano)
{
    static const QRegularExpression formato(QStringLiteral("^[0-9]{4}$"));
    return formato.match(ano).hasMatch();
}

// Walks each table's distinct years with one query apiece, asking for the smallest year above the
// last one found; stored years 2001, 2001, 2003 give 2001, then 2003, then null. A value without
// four digits is skipped but still moves the walk on.
void anosGuardados(Database &db, std::set<QString> &anos)
{
    Transaction tx(db, Transaction::ReadOnly);
    for (const QString &tabela : tabelasComAno) {
        Statement seguinte(db,
                           QStringLiteral("select min(NU_ANO_COMPET) from %1 "
                                          "where NU_ANO_COMPET > :ANO")
                               .arg(tabela));
        // The empty string sorts below every year, so the first query returns the table's smallest
        // year.
        QString ano = QStringLiteral("");
        for (;;) {
            seguinte.bind(QStringLiteral("ANO"), ano);
            seguinte.execute(tx);
            if (!seguinte.next() || seguinte.value(0).isNull())
                break;
            ano = seguinte.value(0).toString();
            // Closing lets the same statement be bound and executed again on the next pass.
            seguinte.close();
            if (quatroDigitos(ano))
                anos.insert(ano);
        }
    }
}

} // namespace

void defineRelogio(std::function<QDate()> novo)
{
    relogio() = std::move(novo);
}

QDate hoje()
{
    return relogio() ? relogio()() : QDate::currentDate();
}

QStringList oferecidos(Database &db, int primeiro)
{
    std::set<QString> anos;
    // With today in 2025 and the default first year, this inserts 2001 through 2026.
    for (int ano = primeiro; ano <= hoje().year() + 1; ++ano)
        anos.insert(QString::number(ano));
    anosGuardados(db, anos);
    return {anos.begin(), anos.end()};
}

QString recusa(const QString &ano, const QStringList &oferecidos)
{
    if (!quatroDigitos(ano))
        return QStringLiteral("Informe o Ano de Competência com quatro dígitos.");
    if (oferecidos.contains(ano))
        return {};
    // The range quoted is the list's first and last years, for example "(2001 a 2026)".
    return QStringLiteral("O Ano de Competência %1 não é um dos anos oferecidos (%2 a %3).")
        .arg(ano, oferecidos.value(0), oferecidos.value(oferecidos.size() - 1));
}

} // namespace AnosCompetencia
