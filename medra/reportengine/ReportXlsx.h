#pragma once

#include <QString>

class ReportSheet;

// A table as an Excel workbook: the title and the selection above the table, a bold header,
// amounts as numbers shown as the report prints them ("1.234,50" in Brazilian Portuguese),
// dates as dates, every text as text (a formula never), the totals row bold and the columns
// as wide as their contents.
namespace ReportXlsx {

// Written whole or not at all (ReportFile); empty text on success, else the reason.
QString save(const ReportSheet &sheet, const QString &path);

} // namespace ReportXlsx
