#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252, the code page of the exchange files: Latin-1 with printable characters in
// 0x80-0x9F. Our own table, so that every build reads and writes the same bytes. Whatever is
// stored must fit it, or the month holding it cannot be exported.
namespace Windows1252 {

QString decode(const char *data, qsizetype size);

// Plain ASCII, the same bytes in this code page and in UTF-8; most stored text is.
bool ascii(QByteArrayView bytes);

// The byte that holds c, or -1 when the code page has none.
int byteOf(char16_t c);

// Where the first character the code page cannot hold begins, or -1.
qsizetype foraDoCodigo(QStringView text);

// The character that begins at index, with its code point: "✓" (U+2713).
QString descreve(QStringView text, qsizetype index);

} // namespace Windows1252
