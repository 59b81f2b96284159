#pragma once

#include <QString>

// Settings the embedded engine needs before the client library is first used, and the claim
// that keeps two lock managers off one database file.
namespace EmbeddedEngine {

// Points FIREBIRD at a root of our own whose firebird.conf lets several processes open the
// same file (SuperClassic), and FIREBIRD_LOCK at the lock directory of the user's account,
// the same whatever HOME is. Variables already set are kept.
void prepareEnvironment();

// True when the database string names a server (host:path or host/port:path).
bool isRemote(const QString &database);

// Held for the life of an embedded attachment. Processes that share a lock directory share
// the engine's lock manager, so they may use the file together; a process whose lock
// directory is another (another account, another FIREBIRD_LOCK, another computer) is
// refused with a DbError before the engine touches the file.
class FileClaim {
public:
    explicit FileClaim(const QString &databasePath);
    ~FileClaim();
    FileClaim(const FileClaim &) = delete;
    FileClaim &operator=(const FileClaim &) = delete;

private:
    int m_fd = -1;
};

} // namespace EmbeddedEngine
