#include "ValoresArquivo.h"

#include <QDateTime>

#include <charconv>
#include <cmath>

namespace ValoresArquivo {

namespace {

bool digito(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Digits from i on; returns how many.
qsizetype digitos(const QString &text, qsizetype &i)
{
    const qsizetype from = i;
    while (i < text.size() && digito(text[i]))
        ++i;
    return i - from;
}

QVariant inteiro(const ColumnInfo &column, const QString &text)
{
    if (text.isEmpty())
        return {};
    const qint64 limit = column.kind == ColumnInfo::SmallInt ? 32767 : 2147483647;
    qsizetype i = text[0] == u'-' ? 1 : 0;
    qint64 value = 0;
    bool ok = i < text.size() && text.size() - i <= 10;
    for (; ok && i < text.size(); ++i) {
        ok = digito(text[i]);
        value = value * 10 + (text[i].unicode() - '0');
    }
    if (text[0] == u'-')
        value = -value;
    if (!ok || value > limit || value < -limit - 1)
        throw Invalido {QStringLiteral("%1: \"%2\" não é um número inteiro válido")
                            .arg(column.name, trecho(text))};
    return value;
}

// -?[0-9]+(,[0-9]+)?([Ee][-+]?[0-9]{1,3})? into the C form of the number; false otherwise.
bool formaDecimal(const QString &text, QByteArray &c)
{
    if (text.size() > 40)
        return false;
    qsizetype i = text[0] == u'-' ? 1 : 0;
    if (!digitos(text, i))
        return false;
    if (i < text.size() && text[i] == u',' && (++i, !digitos(text, i)))
        return false;
    if (i < text.size() && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            ++i;
        const qsizetype n = digitos(text, i);
        if (n < 1 || n > 3)
            return false;
    }
    if (i != text.size())
        return false;
    c = text.toLatin1();
    c.replace(',', '.');
    return true;
}

// Amounts are written with a decimal comma and no grouping; an empty amount is 0.
QVariant decimal(const ColumnInfo &column, const QString &text)
{
    if (text.isEmpty())
        return 0.0;
    QByteArray c;
    double value = 0;
    const bool ok = formaDecimal(text, c);
    const std::errc error
        = ok ? std::from_chars(c.constData(), c.constData() + c.size(), value).ec : std::errc();
    if (!ok || (error != std::errc() && error != std::errc::result_out_of_range))
        throw Invalido {QStringLiteral("%1: \"%2\" não é um valor no formato 1234,56")
                            .arg(column.name, trecho(text))};
    // Out of range below the smallest double is as good as 0; above it, infinite.
    if (error == std::errc::result_out_of_range)
        value = c.contains("e-") || c.contains("E-") ? 0.0 : HUGE_VAL;
    if (!std::isfinite(value) || std::fabs(value) >= valorMaximo)
        throw Invalido {QStringLiteral("%1: \"%2\" excede o maior valor aceito "
                                       "(9999999999999,99)")
                            .arg(column.name, trecho(text))};
    return value;
}

int numero(const QString &text, qsizetype from, qsizetype count, bool &ok)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        ok = ok && digito(text[i]);
        value = value * 10 + (text[i].unicode() - '0');
    }
    return value;
}

QVariant data(const ColumnInfo &column, const QString &text)
{
    if (text.isEmpty())
        return {};
    bool ok = (text.size() == 10 || text.size() == 19) && text[2] == u'/' && text[5] == u'/';
    QDate date;
    QTime time(0, 0);
    if (ok)
        date = QDate(numero(text, 6, 4, ok), numero(text, 3, 2, ok), numero(text, 0, 2, ok));
    if (ok && text.size() == 19) {
        ok = text[10] == u' ' && text[13] == u':' && text[16] == u':';
        time = QTime(numero(text, 11, 2, ok), numero(text, 14, 2, ok), numero(text, 17, 2, ok));
    }
    if (!ok || !date.isValid() || !time.isValid())
        throw Invalido {QStringLiteral("%1: \"%2\" não é uma data dd/mm/aaaa válida")
                            .arg(column.name, trecho(text))};
    return QDateTime(date, time);
}

} // namespace

QString trecho(const QString &text)
{
    return text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
}

QVariant valor(const ColumnInfo &column, const QString &text)
{
    switch (column.kind) {
    case ColumnInfo::SmallInt:
    case ColumnInfo::Integer:
        return inteiro(column, text);
    case ColumnInfo::Float:
        return decimal(column, text);
    case ColumnInfo::Date:
    case ColumnInfo::DateTime:
        return data(column, text);
    default:
        return text;
    }
}

} // namespace ValoresArquivo
