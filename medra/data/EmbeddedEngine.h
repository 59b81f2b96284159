#pragma once

#include <QString>

// Settings the embedded engine needs before the client library is first used, and the check
// that it holds each file it opens for this process alone.
namespace EmbeddedEngine {

// Points FIREBIRD at a root of our own whose firebird.conf runs the engine in the Super mode,
// where the engine holds each database file it opens for itself alone: any other engine,
// embedded in another process or a server of any mode, is refused by the system's lock on
// the file, whatever lock directory it uses. So each process gets a lock directory of its own
// (FIREBIRD_LOCK, unless set already to one that is not another MEDRA process's), below a
// private one of the account, and those of processes that are gone are removed.
void prepareEnvironment();

// True when the database string names a server (host:path or host/port:path).
bool isRemote(const QString &database);

// The file that the database string names when it lies on this computer: a local path, or
// the path given to a server of this computer (localhost, 127.0.0.1, its own name); else empty.
QString pathOnThisComputer(const QString &database);

// The program holding the database file through another engine, as "medra-cli (processo
// 4321, usuário maria)", or empty when the system does not tell.
QString otherUserOf(const QString &databasePath);

// Held for the life of an embedded attachment, once the engine opened the file: refuses it
// (DbError) when the engine holds the file shared, as it would in another mode than ours.
class FileClaim {
public:
    explicit FileClaim(const QString &databasePath);
};

} // namespace EmbeddedEngine
