#include "EmbeddedEngine.h"

#include "DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const char *const systemRoots[] = {"/usr/lib/x86_64-linux-gnu/firebird/3.0",
                                   "/usr/lib/aarch64-linux-gnu/firebird/3.0", "/opt/firebird"};

bool isSystemRoot(const QString &root)
{
    return !root.isEmpty() && QFileInfo::exists(root + QLatin1String("/firebird.msg"));
}

QString systemRoot()
{
    for (const char *root : systemRoots)
        if (isSystemRoot(QString::fromLatin1(root)))
            return QString::fromLatin1(root);
    return {};
}

QString userDirectory(const QString &name)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString path = base + QLatin1String("/medra/") + name;
    QDir().mkpath(path);
    return path;
}

// One directory per account holding the engine's lock folders, the same whatever HOME is.
// Made private; one that someone else made, or that is not a plain directory, is not used.
QByteArray makeAccountLockDirectory()
{
    const QByteArray path = QFile::encodeName(QDir::tempPath())
        + QByteArray("/medra-firebird-lock-") + QByteArray::number(::getuid());
    ::mkdir(path.constData(), 0700);
    struct stat info;
    if (::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
        && (info.st_mode & 077) == 0)
        return path;
    return QFile::encodeName(userDirectory(QStringLiteral("firebird-lock")));
}

QByteArray accountLockDirectory()
{
    static const QByteArray path = makeAccountLockDirectory();
    return path;
}

const QByteArray processFolderPrefix("processo-");
const char ownerFile[] = "/dono";

// Removes the lock folders whose process is gone: its owner file is no longer locked. The
// lock goes with the process however it ends, whatever became of its number; a folder
// without an owner file is not ours to judge.
void sweepDeadFolders(const QByteArray &parent)
{
    const QDir dir(QFile::decodeName(parent));
    for (const QString &name : dir.entryList({QFile::decodeName(processFolderPrefix) + u'*'},
                                             QDir::Dirs | QDir::NoSymLinks | QDir::Hidden)) {
        const QByteArray folder = parent + '/' + QFile::encodeName(name);
        const int owner
            = ::open((folder + ownerFile).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (owner < 0)
            continue;
        if (::flock(owner, LOCK_EX | LOCK_NB) == 0)
            QDir(QFile::decodeName(folder)).removeRecursively();
        ::close(owner);
    }
}

// A lock folder for this process alone: a process killed while it holds the engine's shared
// memory then blocks no other. Made under a passing name with its owner file locked, and only
// then named, so that a sweep never takes a folder whose owner is starting. The owner file
// stays open and locked until the process ends.
QByteArray processLockFolder(const QByteArray &parent)
{
    QByteArray made = parent + "/.novo-XXXXXX";
    if (!::mkdtemp(made.data()))
        return parent;
    const int owner = ::open((made + ownerFile).constData(),
                             O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    const QByteArray folder
        = parent + '/' + processFolderPrefix + QByteArray::number(::getpid()) + made.right(7);
    if (owner < 0 || ::flock(owner, LOCK_EX) != 0
        || ::rename(made.constData(), folder.constData()) != 0) {
        if (owner >= 0)
            ::close(owner);
        QDir(QFile::decodeName(made)).removeRecursively();
        return parent;
    }
    return folder;
}

// The lock folder of this process, made at the first call.
QByteArray ownLockFolder()
{
    static const QByteArray folder = [] {
        const QByteArray parent = accountLockDirectory();
        sweepDeadFolders(parent);
        return processLockFolder(parent);
    }();
    return folder;
}

// A lock folder of another MEDRA process, inherited from the one that started this (whatever
// its TMPDIR): ours must be our own.
bool isOtherProcessFolder(const QByteArray &folder)
{
    return QFileInfo(QFile::decodeName(folder))
               .fileName()
               .startsWith(QFile::decodeName(processFolderPrefix))
        && QFileInfo::exists(QFile::decodeName(folder + ownerFile)) && folder != ownLockFolder();
}

void linkEntry(const QString &root, const QString &target, const QString &name)
{
    const QString link = root + QLatin1Char('/') + name;
    const QString source = target + QLatin1Char('/') + name;
    if (QFileInfo(link).symLinkTarget() != source) {
        QFile::remove(link);
        QFile::link(source, link);
    }
}

QString prepareRoot(const QString &root, const QString &system)
{
    for (const char *entry : {"firebird.msg", "plugins", "intl", "lib", "UDF", "plugins.conf"})
        linkEntry(root, system, QString::fromLatin1(entry));
    const QByteArray mode("ServerMode = Super\n");
    QFile current(root + QLatin1String("/firebird.conf"));
    if (current.open(QIODevice::ReadOnly) && current.readAll() == mode)
        return root;
    // Replaced whole, so that another process starting now never reads half of it.
    QSaveFile conf(current.fileName());
    if (conf.open(QIODevice::WriteOnly) && conf.write(mode) == mode.size())
        conf.commit();
    return root;
}

struct FileLock {
    qint64 pid;
    bool exclusive;
};

// The whole-file locks the system lists for the file: lines of /proc/locks as
// "1: FLOCK  ADVISORY  WRITE 4321 fe:00:10953586 0 EOF" (a waiter's has "->" after its number).
QList<FileLock> fileLocks(const QString &path)
{
    struct stat file;
    QFile locks(QStringLiteral("/proc/locks"));
    if (::stat(QFile::encodeName(path).constData(), &file) != 0 || !locks.open(QIODevice::ReadOnly))
        return {};
    const QByteArray id
        = QString::asprintf("%02x:%02x:%llu", major(file.st_dev), minor(file.st_dev),
                            static_cast<unsigned long long>(file.st_ino))
              .toLatin1();
    QList<FileLock> result;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 6 && fields[1] == "FLOCK" && fields[5] == id)
            result.append({fields[4].toLongLong(), fields[3] == "WRITE"});
    }
    return result;
}

} // namespace

namespace EmbeddedEngine {

void prepareEnvironment()
{
    const QByteArray lock = qgetenv("FIREBIRD_LOCK");
    if (lock.isEmpty() || isOtherProcessFolder(lock))
        qputenv("FIREBIRD_LOCK", ownLockFolder());
    // A FIREBIRD set before us may say where the engine is installed, but its firebird.conf
    // could share files between engines: our root, with its mode, is used whatever it is.
    // Named for its mode: a program of an earlier version rewrites the firebird.conf of the
    // root it used ("firebird") with the shared mode.
    const QString root = userDirectory(QStringLiteral("firebird-super"));
    const QString inherited = qEnvironmentVariable("FIREBIRD");
    if (inherited == root)
        return;
    const QString system = isSystemRoot(inherited) ? inherited : systemRoot();
    if (!system.isEmpty())
        qputenv("FIREBIRD", QFile::encodeName(prepareRoot(root, system)));
}

bool isRemote(const QString &database)
{
    const int colon = database.indexOf(QLatin1Char(':'));
    // "C:\..." is a local Windows path, not a host named C.
    return colon > 1 && !database.startsWith(QLatin1Char('/'));
}

QString pathOnThisComputer(const QString &database)
{
    if (!isRemote(database))
        return database;
    const int colon = database.indexOf(QLatin1Char(':'));
    const QString host = database.left(colon).section(QLatin1Char('/'), 0, 0);
    const bool here = host == QLatin1String("localhost") || host.startsWith(QLatin1String("127."))
        || host == QSysInfo::machineHostName();
    return here ? database.mid(colon + 1) : QString();
}

QString otherUserOf(const QString &databasePath)
{
    for (const FileLock &lock : fileLocks(databasePath)) {
        if (lock.pid == ::getpid() || lock.pid <= 0)
            continue;
        const QByteArray proc = "/proc/" + QByteArray::number(lock.pid);
        struct stat owner;
        if (::stat(proc.constData(), &owner) != 0)
            continue;
        QFile comm(QString::fromLatin1(proc + "/comm"));
        const QString program = comm.open(QIODevice::ReadOnly)
            ? QString::fromUtf8(comm.readAll().trimmed())
            : QStringLiteral("um programa");
        const struct passwd *account = ::getpwuid(owner.st_uid);
        const QString user
            = account ? QString::fromUtf8(account->pw_name) : QString::number(owner.st_uid);
        return QStringLiteral("%1 (processo %2, usuário %3)").arg(program).arg(lock.pid).arg(user);
    }
    return {};
}

FileClaim::FileClaim(const QString &databasePath)
{
    // Where the system's list does not show the file's locks, the mode alone must do.
    for (const FileLock &lock : fileLocks(databasePath))
        if (lock.pid == ::getpid() && !lock.exclusive)
            throw DbError(QStringLiteral("O banco de dados %1 foi aberto por um motor do "
                                         "Firebird que o compartilha com outros programas (o "
                                         "FIREBIRD aponta para outra configuração?); ele foi "
                                         "fechado sem que nada fosse alterado.")
                              .arg(databasePath));
}

} // namespace EmbeddedEngine
