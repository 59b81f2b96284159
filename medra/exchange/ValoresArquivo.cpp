/*
 * Turns one field of an exchange file, given as raw Windows-1252 bytes, into a Valor typed by its
 * column's kind, and refuses malformed input with Invalido. valor picks the parser: integers,
 * amounts with a decimal comma, dd/mm/yyyy dates with an optional time, or text. Valor::escreve
 * then binds the result to a RowStatement parameter, and trecho shortens a value for the refusal
 * messages.
 */
#include "ValoresArquivo.h"

#include "Cp1252.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ValoresArquivo {

namespace {

bool digito(char c)
{
    return c >= '0' && c <= '9';
}

// Digits from i on; returns how many.
qsizetype digitos(const QByteArray &text, qsizetype &i)
{
    // Stops at the first non-digit or at the end and leaves i there. A count of zero means there
    // is no digit at i.
    const qsizetype from = i;
    while (i < text.size() && digito(text[i]))
        ++i;
    return i - from;
}

Valor inteiro(const ColumnInfo &column, const QByteArray &text)
{
    // An empty integer is Nulo, unlike an empty amount, which is 0.
    if (text.isEmpty())
        return {};
    const qint64 limit = column.kind == ColumnInfo::SmallInt ? 32767 : 2147483647;
    qsizetype i = text[0] == '-' ? 1 : 0;
    qint64 value = 0;
    // At most 10 digits after the sign keep value well inside qint64 before the range check. A
    // lone - has no digits and fails.
    bool ok = i < text.size() && text.size() - i <= 10;
    for (; ok && i < text.size(); ++i) {
        // Once a non-digit clears ok the loop stops, and the throw below discards the partial
        // value.
        ok = digito(text[i]);
        value = value * 10 + (text[i] - '0');
    }
    if (text[0] == '-')
        value = -value;
    // The range is two's complement: for SmallInt, -32768 passes and 32768 is refused. A leading +
    // is not a digit and is refused.
    if (!ok || value > limit || value < -limit - 1)
        throw Invalido {QStringLiteral("%1: \"%2\" não é um número inteiro válido")
                            .arg(column.name, trecho(text))};
    Valor v;
    v.tipo = Valor::Inteiro;
    v.inteiro = value;
    return v;
}

// -?[0-9]+(,[0-9]+)?([Ee][-+]?[0-9]{1,3})?
bool formaDecimal(const QByteArray &text)
{
    // Expects a non-empty text, which decimal ensures with its empty check. For example 1,5, -3
    // and 2E+10 match, while ,5, 1, and 1.5 do not, and neither does 1E1234.
    qsizetype i = text[0] == '-' ? 1 : 0;
    if (!digitos(text, i))
        return false;
    if (i < text.size() && text[i] == ',' && (++i, !digitos(text, i)))
        return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        const qsizetype n = digitos(text, i);
        if (n < 1 || n > 3)
            return false;
    }
    return i == text.size();
}

// Amounts are written with a decimal comma and no grouping; an empty amount is 0.
Valor decimal(const ColumnInfo &column, const QByteArray &text)
{
    Valor v;
    v.tipo = Valor::Decimal;
    if (text.isEmpty())
        return v;
    constexpr qsizetype longest = 40;
    char c[longest];
    double value = 0;
    // A form longer than 40 bytes could not fit in c, so it is refused before any copy.
    const bool ok = text.size() <= longest && formaDecimal(text);
    if (ok)
        std::replace_copy(text.begin(), text.end(), c, ',', '.');
    const std::errc error = ok ? std::from_chars(c, c + text.size(), value).ec : std::errc();
    if (!ok || (error != std::errc() && error != std::errc::result_out_of_range))
        throw Invalido {QStringLiteral("%1: \"%2\" não é um valor no formato 1234,56")
                            .arg(column.name, trecho(text))};
    // Out of range below the smallest double is as good as 0; above it, infinite.
    if (error == std::errc::result_out_of_range)
        value = text.contains("e-") || text.contains("E-") ? 0.0 : HUGE_VAL;
    // Example: 9999999999999,99 passes, while 10000000000000 and 1E13 are refused.
    if (!std::isfinite(value) || std::fabs(value) >= valorMaximo)
        throw Invalido {QStringLiteral("%1: \"%2\" excede o maior valor aceito "
                                       "(9999999999999,99)")
                            .arg(column.name, trecho(text))};
    v.decimal = value;
    return v;
}

int numero(const QByteArray &text, qsizetype from, qsizetype count, bool &ok)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        // ok only ever turns false, so three calls in one expression reach the same outcome
        // whatever order they run in.
        ok = ok && digito(text[i]);
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

Valor data(const ColumnInfo &column, const QByteArray &text)
{
    if (text.isEmpty())
        return {};
    // The separators sit at fixed positions: dd/mm/yyyy alone, or followed by a blank and
    // hh:mm:ss. A Date column accepts the time form too.
    bool ok = (text.size() == 10 || text.size() == 19) && text[2] == '/' && text[5] == '/';
    QDate date;
    QTime time(0, 0);
    if (ok)
        date = QDate(numero(text, 6, 4, ok), numero(text, 3, 2, ok), numero(text, 0, 2, ok));
    if (ok && text.size() == 19) {
        ok = text[10] == ' ' && text[13] == ':' && text[16] == ':';
        time = QTime(numero(text, 11, 2, ok), numero(text, 14, 2, ok), numero(text, 17, 2, ok));
    }
    // QDate and QTime refuse impossible values, so 31/02 or hour 25 is refused just like malformed
    // text.
    if (!ok || !date.isValid() || !time.isValid())
        throw Invalido {QStringLiteral("%1: \"%2\" não é uma data dd/mm/aaaa válida")
                            .arg(column.name, trecho(text))};
    Valor v;
    v.tipo = Valor::Momento;
    v.data = date;
    v.hora = time;
    return v;
}

Valor texto(const QByteArray &bytes)
{
    Valor v;
    v.tipo = Valor::Texto;
    // Texts are held as UTF-8. Bytes that pass Windows1252::ascii are kept as they stand; any
    // others are decoded from the code page and re-encoded.
    v.texto = Windows1252::ascii(bytes) ? bytes
                                        : Cp1252::decode(bytes.constData(), bytes.size()).toUtf8();
    return v;
}

} // namespace

QString trecho(const QString &text)
{
    // Counts characters: a text of 50 characters becomes its first 40 followed by ...
    return text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
}

QString trecho(const QByteArray &bytes)
{
    // Decoded before cutting, so the limit counts characters, not bytes.
    return trecho(Cp1252::decode(bytes.constData(), bytes.size()));
}

void Valor::escreve(RowStatement &statement, int position) const
{
    switch (tipo) {
    case Nulo:
        statement.setNull(position);
        break;
    case Inteiro:
        statement.setInteger(position, inteiro);
        break;
    case Decimal:
        statement.setDouble(position, decimal);
        break;
    case Momento:
        statement.setMoment(position, data, hora);
        break;
    case Texto:
        statement.setText(position, texto);
        break;
    }
}

Valor valor(const ColumnInfo &column, const QByteArray &bytes)
{
    switch (column.kind) {
    case ColumnInfo::SmallInt:
    case ColumnInfo::Integer:
        return inteiro(column, bytes);
    case ColumnInfo::Float:
        return decimal(column, bytes);
    case ColumnInfo::Date:
    case ColumnInfo::DateTime:
        return data(column, bytes);
    default:
        // Every kind not listed above, strings among them, is kept as text. An empty text stays an
        // empty Texto rather than Nulo.
        return texto(bytes);
    }
}

} // namespace ValoresArquivo
