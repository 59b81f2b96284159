#include "ReportFile.h"

#include "data/ArquivoComum.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("não foi possível gravar %1: %2").arg(path, reason);
}

// Writers such as the PDF writer do not report a failed write of their device, so the file's
// own error after a flush of its buffer decides.
QString writeWhole(QFileDevice &file, const QString &path,
                   const std::function<bool(QIODevice &)> &write)
{
    const bool written = write(file);
    const bool flushed = file.flush();
    if (file.error() != QFileDevice::NoError || !flushed)
        return cannotWrite(path, falhaDeGravacao(file));
    if (!written)
        return cannotWrite(path, QStringLiteral("o conteúdo não foi gerado por inteiro"));
    return {};
}

} // namespace

QString ReportFile::write(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    const QFileInfo target(path);
    if (target.isDir())
        return QStringLiteral("%1 é uma pasta, não um arquivo").arg(path);
    // A device or a pipe (/dev/stdout) cannot be replaced by renaming: it is written directly.
    if (target.exists() && !target.isFile()) {
        QFile device(path);
        if (!device.open(QIODevice::WriteOnly))
            return cannotWrite(path, device.errorString());
        return writeWhole(device, path, write);
    }
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                        + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return QStringLiteral("não foi possível criar um arquivo em %1: %2")
            .arg(target.absolutePath(), falhaDeGravacao(file));
    if (const QString error = writeWhole(file, path, write); !error.isEmpty())
        return error;
    if (::fsync(file.handle()) != 0)
        return cannotWrite(path, falhaDeGravacao(errno));
    // A temporary file is created private; the report gets the modes of any file the user
    // writes.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(file.handle(), 0666 & ~mask);
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(path).constData())
        != 0)
        return cannotWrite(path, falhaDeGravacao(errno));
    file.setAutoRemove(false);
    return {};
}
