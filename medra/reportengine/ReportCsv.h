#pragma once

#include <QByteArray>
#include <QString>

class ReportSheet;

// A table as a CSV file that spreadsheets set to Brazilian Portuguese open with accents and
// amounts right: UTF-8 with a byte order mark, ";" between fields, a decimal comma and no
// thousands separator, one header line, then the rows. No text cell starts a formula.
namespace ReportCsv {

QByteArray content(const ReportSheet &sheet);
// Written whole or not at all (ReportFile); empty text on success, else the reason.
QString save(const ReportSheet &sheet, const QString &path);
// A text that a spreadsheet would run as a formula ("=1+1", "+55 79", "@SOMA", one opened by a
// tab) behind an apostrophe, which spreadsheets take as "this is text"; any other as it is.
QString inert(const QString &text);

} // namespace ReportCsv
