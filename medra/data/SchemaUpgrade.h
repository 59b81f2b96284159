#pragma once

#include "Database.h"

#include <functional>

namespace Schema {

// One change of the schema after its first version. A step may run several statements; a
// table it creates can only be filled by a later step, since the engine makes new tables
// usable when their transaction commits.
struct UpgradeStep {
    int version; // the version the database has once the step ran
    std::function<void(Database &)> apply;
};

// Every step, in order of version. Every change of a table, trigger, index or view after the
// first version is a new step at the end of this list, never an edit of an earlier one.
const QList<UpgradeStep> &upgradeSteps();

// The version this program writes and understands.
int currentVersion();

// The database's version: 1 for a database made before versions were recorded.
int databaseVersion(Database &db);

// Attaches the database and brings it to the current version: what every program does
// before it reads or writes a MEDRA database.
void open(Database &db, const ConnectionSettings &settings);

// Brings an older database to the current version, each step in its own transaction;
// refuses, changing nothing, a database newer than this program.
void upgrade(Database &db);

} // namespace Schema
