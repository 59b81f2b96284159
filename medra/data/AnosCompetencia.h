#pragma once

#include <QDate>
#include <QStringList>

#include <functional>

class Database;

// The competence years the program offers, in every year box and list: from the first year
// of the list through the year after today's, and any other year the database holds.
namespace AnosCompetencia {

constexpr int primeiroAno = 2001;
constexpr int primeiroAnoRepasse = 2000; // the standard transfer table starts a year earlier

// Today as the program sees it; a test sets its own clock, nullptr gives the system's back.
void defineRelogio(std::function<QDate()> relogio);
QDate hoje();

// The years in order, four digits each.
QStringList oferecidos(Database &db, int primeiro = primeiroAno);

// Why a typed year cannot be taken, or an empty text when it is one of the offered years.
QString recusa(const QString &ano, const QStringList &oferecidos);

} // namespace AnosCompetencia
