#include "ReportFile.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

QString ReportFile::write(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    const QFileInfo target(path);
    if (target.isDir())
        return QStringLiteral("%1 é uma pasta, não um arquivo").arg(path);
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                        + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return QStringLiteral("não foi possível criar um arquivo em %1: %2")
            .arg(target.absolutePath(), file.errorString());
    // Writers such as the PDF writer do not report a failed write of their device, so the
    // file's own error and a flush of its buffer decide.
    const bool written = write(file);
    if (!written || file.error() != QFileDevice::NoError || !file.flush()
        || ::fsync(file.handle()) != 0)
        return QStringLiteral("não foi possível gravar %1: %2")
            .arg(path,
                 file.error() != QFileDevice::NoError
                     ? file.errorString()
                     : QString::fromLocal8Bit(std::strerror(errno)));
    // A temporary file is created private; the report gets the modes of any file the user
    // writes.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(file.handle(), 0666 & ~mask);
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(path).constData())
        != 0)
        return QStringLiteral("não foi possível gravar %1: %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    file.setAutoRemove(false);
    return {};
}
