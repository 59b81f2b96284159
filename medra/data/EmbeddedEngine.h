#pragma once

#include <QString>

// Settings the embedded engine needs before the client library is first used.
namespace EmbeddedEngine {

// Points FIREBIRD at a root of our own whose firebird.conf lets several processes of one
// user open the same file (SuperClassic), and FIREBIRD_LOCK at a lock directory of the user's
// own. Variables already set are kept.
void prepareEnvironment();

// True when the database string names a server (host:path or host/port:path).
bool isRemote(const QString &database);

} // namespace EmbeddedEngine
