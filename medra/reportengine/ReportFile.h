#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writes a file whole or not at all: the content goes to a temporary file beside it, which
// is flushed and synced and only then renamed over the name asked for. A failed run (a full
// disk, a folder that cannot be written, a writer that gave up) leaves any older file as it
// was and no temporary file behind. A device named on purpose (/dev/stdout) is written
// directly, its failures reported the same way.
namespace ReportFile {

// write() returns false when it could not produce the whole content. Returns an empty text
// on success, else what went wrong, in Portuguese.
QString write(const QString &path, const std::function<bool(QIODevice &)> &write);

} // namespace ReportFile
