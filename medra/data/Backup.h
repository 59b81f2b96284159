#pragma once

#include "Database.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTime>

#include <functional>

// Backups through the engine's own backup service, in the format gbak reads and writes, of a
// local database (embedded engine) or of one on a server (host:path). A backup is called good
// only after it was restored into a scratch database whose row counts equal the source's;
// until then it has a temporary name, so a run that is cut short leaves the older copies and
// the database as they were.
namespace Backup {

// The rows of each table of the database, by table name.
using RowCounts = QMap<QString, qint64>;
RowCounts rowCounts(Database &db);
qint64 totalRows(const RowCounts &rows);

// How far a long step is, 0 to 100, and what it is doing.
using Progress = std::function<void(int percent, const QString &step)>;

struct Settings {
    QString directory; // where backups go
    int keep = 10; // verified backups kept of each database
    bool safetyCopies = true; // before a schema upgrade; what an import replaces
    bool daily = true; // the open program makes the day's backup
    QTime dailyAt; // at this hour; when not valid, at the first start of the day
};

struct Made {
    QString file;
    qint64 size = 0; // bytes
    qint64 milliseconds = 0;
    RowCounts rows;
};

// A verified backup of the database into settings.directory, named after the database and the
// date and time. Once it is verified, the oldest backups of the same database beyond
// settings.keep are removed, and so is a database file kept by an earlier restore. Throws
// DbError, leaving no new file behind.
Made make(const ConnectionSettings &database, const Settings &settings,
          const Progress &progress = {});

// When the newest verified backup of the database in the folder was made; null when none.
QDateTime newestBackup(const ConnectionSettings &database, const QString &directory);

// A backup restored into a new database file and checked, not yet in use.
struct Restored {
    QString file; // the new database
    QDateTime backupDate;
    int schemaVersion = 0;
    RowCounts rows;
    bool countsChecked = false; // false for a backup this program did not make
};

// Restores a backup file into the new database file newDatabase (which must not exist), checks
// that the program understands its schema version and, for a backup of this program, that it
// is the file that was verified and holds the rows it held. On any failure newDatabase is not
// left behind. user and password are those of the engine (embedded: only the user counts).
Restored restore(const QString &backupFile, const QString &newDatabase,
                 const ConnectionSettings &credentials, const Progress &progress = {});

// The date of the backup: when this program made it, or else the file's modification time.
QDateTime backupDate(const QString &backupFile);

// The database file's last change (its modification time).
QDateTime lastChange(const QString &databaseFile);

// Who else has the database open, one line each ("usuário, programa, endereço"): a restore
// must not replace a file another workstation is using.
QStringList otherUsers(Database &db);

// Puts the restored file in place of the local database; the replaced file is kept beside it
// until the next verified backup. Returns the kept file's name.
QString replace(const QString &databaseFile, const QString &restoredFile);

// A scratch file name beside the database for a restore that replaces it.
QString restoreTarget(const QString &databaseFile);

// The safety copy before a schema upgrade, so that it can be undone. The program and the command
// line set the database they work on and the settings at start; where nothing was set (tests, other
// tools) no copy is made.
void configureSafetyCopies(const ConnectionSettings &database, const Settings &settings);

// Whether safety copies and the record of what an import replaces are kept: unless the
// configuration switched them off.
bool safetyCopiesOn();

// Makes the safety copy of the configured database (or of database, when it is that one)
// before change, "a atualização do banco de dados"; throws DbError naming the change when the
// copy fails, so that the change is not made.
void safetyCopy(const QString &change, const QString &database = {});

} // namespace Backup
