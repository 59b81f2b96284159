/*
 * Converts between this code page and UTF-16, one character per byte. decode maps 0x80 to 0x9F
 * through the table and every other byte to the same code point, and byteOf inverts that with the
 * same two cases. foraDoCodigo and descreve find and name the first character byteOf refuses.
 */
#include "Windows1252.h"

#include <algorithm>

namespace {

// 0x80 to 0x9F; the five bytes Windows leaves undefined map to the C1 control of that value.
constexpr char16_t high[32]
    = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
       0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

namespace Windows1252 {

QString decode(const char *data, qsizetype size)
{
    // One byte always yields one UTF-16 unit, so the text is sized once and filled in place.
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b));
    }
    return text;
}

bool ascii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

int byteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // A linear search over the 32 table entries, where the index i gives the byte 0x80 + i.
    for (int i = 0; i < 32; ++i)
        if (high[i] == c)
            return 0x80 + i;
    return -1;
}

qsizetype foraDoCodigo(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (byteOf(text[i].unicode()) < 0)
            return i;
    return -1;
}

QString descreve(QStringView text, qsizetype index)
{
    // A surrogate pair is joined into one code point; a high surrogate at the end of the text is
    // shown on its own.
    const char32_t code = text[index].isHighSurrogate() && index + 1 < text.size()
        ? QChar::surrogateToUcs4(text[index], text[index + 1])
        : text[index].unicode();
    return QStringLiteral("\"%1\" (U+%2)")
        .arg(QString::fromUcs4(&code, 1),
             QString::number(uint(code), 16).toUpper().rightJustified(4, u'0'));
}

} // namespace Windows1252
