#pragma once

#include "data/Windows1252.h"

#include <QByteArray>

// The exchange files' side of the code page: reading and writing their bytes.
namespace Cp1252 {

using Windows1252::decode;

// Throws ExchangeError naming the first character the code page cannot hold, rather than
// writing a substitute that would change the data.
QByteArray encode(const QString &text);

} // namespace Cp1252
