#pragma once

#include "data/Windows1252.h"

#include <QByteArray>

// The exchange files' side of the code page: reading and writing their bytes.
namespace Cp1252 {

using Windows1252::decode;

// The text's bytes at the end of out. Throws ExchangeError naming the first character the
// code page cannot hold, rather than writing a substitute that would change the data, and
// leaves out as it was.
void append(QByteArray &out, const QString &text);
// The same for a text in UTF-8; plain ASCII, most of the data, is copied as it is.
void appendUtf8(QByteArray &out, QByteArrayView text);

} // namespace Cp1252
