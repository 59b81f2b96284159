/*
 * Writes text to the end of a byte array as code page 1252, one byte per UTF-16 unit. ASCII
 * characters are copied as they are and all others are mapped through Windows1252::byteOf. UTF-8
 * input that is plain ASCII skips the conversion entirely.
 */
#include "Cp1252.h"

#include "ExchangeError.h"

namespace Cp1252 {

void append(QByteArray &out, const QString &text)
{
    const qsizetype start = out.size();
    // The space for the whole text is reserved first, because each UTF-16 unit becomes exactly one
    // byte.
    out.resize(start + text.size());
    char *bytes = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const int b = c < 0x80 ? c : Windows1252::byteOf(c);
        if (b < 0) {
            // Truncating back to start undoes the resize, so out holds what it held before the
            // call and no partial text is left.
            out.truncate(start);
            throw ExchangeError(QStringLiteral("O caractere %1 não pode ser gravado no arquivo "
                                               "(código de página Windows-1252)")
                                    .arg(Windows1252::descreve(text, i)));
        }
        bytes[i] = char(b);
    }
}

void appendUtf8(QByteArray &out, QByteArrayView text)
{
    if (Windows1252::ascii(text))
        out.append(text);
    else
        append(out, QString::fromUtf8(text));
}

} // namespace Cp1252
