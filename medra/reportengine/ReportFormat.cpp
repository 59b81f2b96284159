/*
 * Turns report values into printed text. value() sends a number that has a mask to the shared
 * display-format code and sends everything else to plain(), which chooses a rendering by the
 * variant's type.
 */
#include "ReportFormat.h"

#include "data/DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

QString ReportFormat::number(double value, const QString &mask)
{
    return DisplayFormat::number(value, mask);
}

QString ReportFormat::plain(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(value.toDouble(), 'g', 15);
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
        return value.toString();
    }
}

QString ReportFormat::value(const QVariant &value, const QString &mask)
{
    if (value.isNull())
        return {};
    bool isNumber = false;
    // Any variant that converts to double counts as a number, so a numeric string with a mask is
    // also formatted as a number.
    const double number = value.toDouble(&isNumber);
    if (mask.isEmpty() || !isNumber)
        return plain(value);
    return ReportFormat::number(number, mask);
}
