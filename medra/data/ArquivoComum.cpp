/*
 * Uses POSIX calls under QFile to open files that come from outside and to word failed writes.
 * abreArquivoComum first reports a link whose target is missing. It then opens the path without
 * blocking and runs fstat on that descriptor to require a regular file of at most maxBytes. Only
 * then does it clear non-blocking mode and hand the descriptor to QFile; on any refusal the
 * descriptor is closed here. falhaDeGravacao reports a full disk or quota as "o disco está cheio".
 */
#include "ArquivoComum.h"

#include <QLocale>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Only reached for modes that are not regular files; anything that is not a folder, FIFO or socket
// is reported as a device.
QString tipo(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("é uma pasta");
    if (S_ISFIFO(mode))
        return QStringLiteral("é um FIFO (pipe)");
    if (S_ISSOCK(mode))
        return QStringLiteral("é um socket");
    return QStringLiteral("é um dispositivo");
}

QString erroDoSistema(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString abreArquivoComum(QFile &file, const QString &path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    // lstat sees the link itself, and stat, which follows it, fails when the target is gone. Any
    // other stat failure is left to the open below to report.
    if (::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode)
        && ::stat(name.constData(), &info) != 0)
        return QStringLiteral("%1 é um link para %2, que não existe")
            .arg(path, QFile::symLinkTarget(path));
    // Without blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("%1 não pode ser aberto: %2").arg(path, erroDoSistema(errno));
    QString problema;
    // Checks the descriptor already opened, so the file judged is the very one that will be read.
    if (::fstat(fd, &info) != 0)
        problema = QStringLiteral("%1 não pode ser lido: %2").arg(path, erroDoSistema(errno));
    else if (!S_ISREG(info.st_mode))
        problema = QStringLiteral("%1 não é um arquivo comum: %2").arg(path, tipo(info.st_mode));
    else if (info.st_size > maxBytes)
        problema = QStringLiteral("%1 tem %2 bytes, mais que os %3 que um arquivo destes pode ter")
                       .arg(path, QLocale().toString(qint64(info.st_size)),
                            QLocale().toString(maxBytes));
    if (problema.isEmpty()) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // With AutoCloseHandle the QFile owns the descriptor on success, so this returns before
        // the close below.
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return {};
        problema = QStringLiteral("%1 não pode ser aberto: %2").arg(path, file.errorString());
    }
    ::close(fd);
    return problema;
}

QString falhaDeGravacao(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("o disco está cheio");
    return erroDoSistema(error);
}

QString falhaDeGravacao(const QFileDevice &file)
{
    struct statvfs disco;
    // A resource error from Qt, or no free blocks left on the file's filesystem, is reported as a
    // full disk, even when Qt's own text says nothing useful.
    if (file.error() == QFileDevice::ResourceError
        || (file.handle() >= 0 && ::fstatvfs(file.handle(), &disco) == 0 && disco.f_bavail == 0))
        return falhaDeGravacao(ENOSPC);
    return file.errorString();
}
