#pragma once

#include "Database.h"

#include <QStringList>

namespace Schema {

// The tables, view and triggers of a MEDRA database, in the order they are created.
QStringList statements();

// Creates a new database file with the schema and the reference data, and the folder it
// goes in when that is missing. Refuses an existing file; on failure nothing is left behind.
void createDatabase(const ConnectionSettings &settings);

} // namespace Schema
