#include "Cp1252.h"

#include "ExchangeError.h"

namespace Cp1252 {

QByteArray encode(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const int b = c < 0x80 ? c : Windows1252::byteOf(c);
        if (b < 0)
            throw ExchangeError(QStringLiteral("O caractere %1 não pode ser gravado no arquivo "
                                               "(código de página Windows-1252)")
                                    .arg(Windows1252::descreve(text, i)));
        out[i] = char(b);
    }
    return bytes;
}

} // namespace Cp1252
