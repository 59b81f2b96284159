#include "Cp1252.h"

#include "ExchangeError.h"

namespace {

// 0x80 to 0x9F; the five bytes Windows leaves undefined map to the C1 control of that value.
constexpr char16_t high[32]
    = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
       0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int byteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (high[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

namespace Cp1252 {

QString decode(const char *data, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b));
    }
    return text;
}

QByteArray encode(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = byteOf(text[i].unicode());
        if (b < 0) {
            const char32_t code = text[i].isHighSurrogate() && i + 1 < text.size()
                ? QChar::surrogateToUcs4(text[i], text[i + 1])
                : text[i].unicode();
            throw ExchangeError(
                QStringLiteral("O caractere \"%1\" (U+%2) não pode ser gravado no arquivo "
                               "(código de página Windows-1252)")
                    .arg(QString::fromUcs4(&code, 1))
                    .arg(QString::number(uint(code), 16).toUpper().rightJustified(4, u'0')));
        }
        bytes[i] = char(b);
    }
    return bytes;
}

} // namespace Cp1252
