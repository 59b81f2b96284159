#pragma once

#include <QFile>
#include <QFileDevice>
#include <QString>

// Opens for reading a file that comes from outside (the configuration, a file to import):
// only a regular file of at most maxBytes, so that a FIFO, a device or a link to one never
// blocks or floods the program. Returns why the file cannot be used, in Portuguese, or an
// empty text with the file open.
QString abreArquivoComum(QFile &file, const QString &path, qint64 maxBytes);

// Why a write failed, in Portuguese where the system's words do not say it plainly: a full disk
// is told as such, also when Qt has no more than "Unknown error" to say (the disk filled in the
// middle of a block). From the system's error number, or from a file that failed to write.
QString falhaDeGravacao(int error);
QString falhaDeGravacao(const QFileDevice &file);
