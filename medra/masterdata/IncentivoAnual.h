#pragma once

#include "data/Database.h"

#include <QString>

// What TB_TOTAL_INCENTIVO_ANUAL holds for one year, over every state.
struct TotaisIncentivo {
    int municipios = 0;
    double federal = 0;
    double estadual = 0;
    double municipal = 0;
};

// The annual incentive of every pactuated municipality of a competence year: its population
// times the year's per-inhabitant standard amounts, the state share replaced by its state's
// exception and the municipal share by its own exception. Shares are kept unrounded; a null
// population or amount gives a null share.
namespace IncentivoAnual {

// Replaces the year's rows in one transaction; when anything fails the error is thrown and
// the year keeps the rows it had.
TotaisIncentivo calcula(Database &db, const QString &ano);

TotaisIncentivo totais(Database &db, const QString &ano);

} // namespace IncentivoAnual
