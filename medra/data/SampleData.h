#pragma once

#include "Database.h"

#include <QString>

// Invented data for trying the program: the municipalities of Sergipe pactuated for 2001 to
// 2005 with census populations, and standard transfer amounts for those years. Never loaded
// into a database by itself.
namespace SampleData {

QString load(Database &db); // what was added, in one line

}
