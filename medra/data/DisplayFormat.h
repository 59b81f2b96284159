#pragma once

#include <QString>

// Display formats of amounts ("###,###,##0.00"), applied with the default QLocale so that
// the program's Brazilian separators are used whatever the system's settings are.
namespace DisplayFormat {

// ',' before the '.' asks for thousands separators; the '0's and '#'s after it give the
// least and the most decimals.
QString number(double value, const QString &mask);
// The most decimals the mask shows.
int decimals(const QString &mask);

} // namespace DisplayFormat
