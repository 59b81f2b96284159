#pragma once

#include "data/Database.h"

#include <QString>

// The same per-inhabitant municipal transfer exception for every municipality of a state.
namespace ExcessaoMunicipal {

struct Geracao {
    int gravadas = 0; // municipalities that got the exception
    int mantidas = 0; // municipalities that already had one for the year and keep it
};

// One row of TB_REPASSE_MUNICIPAL_EXCESSAO per municipality of the state, in name order, in
// one transaction: an existing row is kept; any other failure is thrown and nothing is written.
Geracao gera(Database &db, const QString &ano, const QString &uf, double valor);

} // namespace ExcessaoMunicipal
