#include "EmbeddedEngine.h"

#include "DbError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const systemRoots[] = {"/usr/lib/x86_64-linux-gnu/firebird/3.0",
                                   "/usr/lib/aarch64-linux-gnu/firebird/3.0", "/opt/firebird"};

QString systemRoot()
{
    for (const char *root : systemRoots)
        if (QFileInfo::exists(QString::fromLatin1(root) + QLatin1String("/firebird.msg")))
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

// One directory per account, so that a scheduled job or a run with another HOME shares the
// lock manager of the user's windows. Made private; one that someone else made, or that is
// not a plain directory, is not used.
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

QString prepareRoot(const QString &system)
{
    const QString root = userDirectory(QStringLiteral("firebird"));
    for (const char *entry : {"firebird.msg", "plugins", "intl", "lib", "UDF", "plugins.conf"})
        linkEntry(root, system, QString::fromLatin1(entry));
    QFile conf(root + QLatin1String("/firebird.conf"));
    if (conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        conf.write("ServerMode = SuperClassic\n");
    return root;
}

// The claims are read locks on bytes far past the end of the database file, one byte per
// lock manager: its lock directory's device and inode on this computer, hashed. Open file
// description locks belong to our descriptor alone, so the engine opening and closing the
// same file never drops them, and the engine's own locks on the file are another kind.
constexpr off_t claimBase = off_t(1) << 62;
constexpr quint64 claimSpan = quint64(1) << 61;

off_t lockManagerByte()
{
    static const off_t byte = [] {
        struct stat info = {};
        ::stat(qgetenv("FIREBIRD_LOCK").constData(), &info);
        const QByteArray identity = QSysInfo::machineHostName().toUtf8() + ':'
            + QByteArray::number(quint64(info.st_dev)) + ':'
            + QByteArray::number(quint64(info.st_ino));
        const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha256);
        quint64 value = 0;
        std::memcpy(&value, hash.constData(), sizeof value);
        return claimBase + off_t(value % claimSpan);
    }();
    return byte;
}

bool lockRange(int fd, short type, off_t start, off_t length, int command)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    if (::fcntl(fd, command, &lock) != 0)
        return false;
    return command != F_OFD_GETLK || lock.l_type == F_UNLCK;
}

// True when no descriptor holds a claim of another lock manager.
bool aloneOrShared(int fd, off_t mine)
{
    return lockRange(fd, F_WRLCK, claimBase, mine - claimBase, F_OFD_GETLK)
        && lockRange(fd, F_WRLCK, mine + 1, 0, F_OFD_GETLK);
}

} // namespace

namespace EmbeddedEngine {

void prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(accountLockDirectory()));
    if (!qEnvironmentVariableIsEmpty("FIREBIRD"))
        return;
    const QString system = systemRoot();
    if (!system.isEmpty())
        qputenv("FIREBIRD", QFile::encodeName(prepareRoot(system)));
}

bool isRemote(const QString &database)
{
    const int colon = database.indexOf(QLatin1Char(':'));
    // "C:\..." is a local Windows path, not a host named C.
    return colon > 1 && !database.startsWith(QLatin1Char('/'));
}

FileClaim::FileClaim(const QString &databasePath)
{
    prepareEnvironment();
    // A file we cannot open is one the engine cannot open either; it says why.
    m_fd = ::open(QFile::encodeName(databasePath).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    const off_t mine = lockManagerByte();
    // Two processes that start together may each see the other's claim; both step back and
    // try again after a random pause, so that one of them gets the file.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (lockRange(m_fd, F_RDLCK, mine, 1, F_OFD_SETLK) && aloneOrShared(m_fd, mine))
            return;
        lockRange(m_fd, F_UNLCK, mine, 1, F_OFD_SETLK);
        QThread::msleep(20 + QRandomGenerator::global()->bounded(100));
    }
    ::close(m_fd);
    m_fd = -1;
    throw DbError(
        QStringLiteral("O banco de dados %1 está em uso por outro programa, de outro usuário "
                       "ou de outro computador, que não compartilha com este o controle de "
                       "acesso ao arquivo; nada foi alterado. Feche o outro programa e tente de "
                       "novo. Para que vários usuários usem o mesmo banco ao mesmo tempo, "
                       "instale-o num servidor Firebird.")
            .arg(databasePath));
}

FileClaim::~FileClaim()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace EmbeddedEngine
