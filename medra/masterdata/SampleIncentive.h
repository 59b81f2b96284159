#pragma once

#include "data/Database.h"

#include <QString>

// The sample data's transfer exceptions and annual incentives: a state exception for Sergipe
// and a municipal one for Aracaju in 2005, the follow-up year, then the incentive of every
// sample year computed. Loaded after the sample pactuations and standard amounts.
namespace SampleIncentive {

QString load(Database &db); // what was added, in one line

}
