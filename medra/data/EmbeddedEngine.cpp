#include "EmbeddedEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <sys/stat.h>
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

// One directory per account for the engine's lock files, the same whatever HOME is. Made
// private; one that someone else made, or that is not a plain directory, is not used.
QString accountLockDirectory()
{
    const QByteArray path = QFile::encodeName(QDir::tempPath())
        + QByteArray("/medra-firebird-lock-") + QByteArray::number(::getuid());
    ::mkdir(path.constData(), 0700);
    struct stat info;
    if (::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
        && (info.st_mode & 077) == 0)
        return QFile::decodeName(path);
    return userDirectory(QStringLiteral("firebird-lock"));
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
    QFile conf(root + QLatin1String("/firebird.conf"));
    if (conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        conf.write("ServerMode = Super\n");
    return root;
}

} // namespace

namespace EmbeddedEngine {

void prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(accountLockDirectory()));
    // A FIREBIRD set before us may say where the engine is installed, but its firebird.conf
    // could share files between engines: our root, with its mode, is used whatever it is.
    const QString root = userDirectory(QStringLiteral("firebird"));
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

QString otherUserOf(const QString &databasePath)
{
    struct stat file;
    if (::stat(QFile::encodeName(databasePath).constData(), &file) != 0)
        return {};
    // Lines as "1: FLOCK  ADVISORY  WRITE 4321 fe:00:10953586 0 EOF"; a waiter's line has
    // "->" after its number.
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return {};
    const QByteArray inode = ':' + QByteArray::number(quint64(file.st_ino));
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "FLOCK" || !fields[5].endsWith(inode))
            continue;
        const QByteArray pid = fields[4];
        if (pid.toLongLong() == ::getpid() || pid.toLongLong() <= 0)
            continue;
        const QByteArray proc = "/proc/" + pid;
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
        return QStringLiteral("%1 (processo %2, usuário %3)")
            .arg(program, QString::fromLatin1(pid), user);
    }
    return {};
}

} // namespace EmbeddedEngine
