/*
 * Formats a double by a numeric mask. parseMask reads whether to group thousands and the minimum
 * and maximum decimals. The value is printed by the default locale with the maximum decimals, and
 * stripDecimals trims trailing zeros back to the minimum.
 */
#include "DisplayFormat.h"

#include <QLocale>

#include <cmath>

namespace {

struct Mask {
    bool thousands = false;
    int minDecimals = 0;
    int maxDecimals = 0;
};

Mask parseMask(const QString &mask)
{
    Mask parsed;
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    // A comma before the point, or anywhere when there is no point, turns on grouping.
    parsed.thousands = mask.left(point < 0 ? mask.size() : point).contains(QLatin1Char(','));
    if (point < 0)
        return parsed;
    for (const QChar c : mask.mid(point + 1)) {
        // Each '0' raises the minimum to the digits so far. For example, "0.0#0" gives minimum 3
        // and maximum 3.
        if (c == QLatin1Char('0'))
            parsed.minDecimals = ++parsed.maxDecimals;
        else if (c == QLatin1Char('#'))
            ++parsed.maxDecimals;
    }
    return parsed;
}

QString stripDecimals(QString text, int minDecimals, QChar decimalPoint)
{
    const qsizetype point = text.indexOf(decimalPoint);
    if (point < 0)
        return text;
    qsizetype end = text.size();
    // For example, "12,500" with minimum 1 becomes "12,5".
    while (end > point + 1 + minDecimals && text.at(end - 1) == QLatin1Char('0'))
        --end;
    // With every decimal trimmed, the point goes too: "12,000" with minimum 0 becomes "12".
    if (end == point + 1)
        end = point;
    return text.left(end);
}

} // namespace

QString DisplayFormat::number(double value, const QString &mask)
{
    const Mask parsed = parseMask(mask);
    const double scale = std::pow(10.0, parsed.maxDecimals);
    // A value that rounds to zero prints without a sign.
    if (std::round(std::abs(value) * scale) == 0.0)
        value = 0.0;
    QLocale locale;
    locale.setNumberOptions(parsed.thousands ? QLocale::DefaultNumberOptions
                                             : QLocale::OmitGroupSeparator);
    const QString text = locale.toString(value, 'f', parsed.maxDecimals);
    return stripDecimals(text, parsed.minDecimals, locale.decimalPoint().at(0));
}

int DisplayFormat::decimals(const QString &mask)
{
    return parseMask(mask).maxDecimals;
}
