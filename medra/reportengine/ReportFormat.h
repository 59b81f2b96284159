#pragma once

#include <QString>
#include <QVariant>

// Display formats of the reports ("###,###,##0.00"), applied with the default QLocale so that
// the program's Brazilian separators are used whatever the system's settings are.
namespace ReportFormat {

// A number through a mask: ',' asks for thousands separators, the '0's and '#'s after the '.'
// give the least and the most decimals.
QString number(double value, const QString &mask);

// A value without a mask: null is empty, numbers carry no thousands separator, dates are
// dd/MM/yyyy.
QString plain(const QVariant &value);

// A value through a mask when it has one and is a number; null prints as nothing.
QString value(const QVariant &value, const QString &mask);

} // namespace ReportFormat
