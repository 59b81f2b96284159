#pragma once

#include <QFile>
#include <QString>

// Opens for reading a file that comes from outside (the configuration, a file to import):
// only a regular file of at most maxBytes, so that a FIFO, a device or a link to one never
// blocks or floods the program. Returns why the file cannot be used, in Portuguese, or an
// empty text with the file open.
QString abreArquivoComum(QFile &file, const QString &path, qint64 maxBytes);
