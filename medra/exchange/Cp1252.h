#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the exchange files: Latin-1 with printable characters in
// 0x80-0x9F. Our own table, so that every build reads and writes the same bytes.
namespace Cp1252 {

QString decode(const char *data, qsizetype size);

// Throws ExchangeError naming the first character the code page cannot hold, rather than
// writing a substitute that would change the data.
QByteArray encode(const QString &text);

} // namespace Cp1252
