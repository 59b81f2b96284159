/*
 * Writes a ReportSheet as CSV bytes. content starts with a UTF-8 byte order mark, then writes the
 * header line and one line per row. Fields are joined by ';', quoted where needed, and each line
 * ends in CRLF. save passes those bytes to ReportFile::write and reports failure unless the device
 * took all of them.
 */
#include "ReportCsv.h"

#include "ReportFile.h"
#include "ReportSheet.h"

#include <QIODevice>
#include <QRegularExpression>

namespace {

QString quoted(const QString &field)
{
    // A field holding ';', a quote, CR or LF is wrapped in quotes with any inner quote doubled:
    // a"b becomes "a""b".
    static const QRegularExpression special(QStringLiteral("[;\"\\r\\n]"));
    if (!field.contains(special))
        return field;
    return QLatin1Char('"') + QString(field).replace(QLatin1Char('"'), QStringLiteral("\"\""))
        + QLatin1Char('"');
}

void appendLine(QByteArray &out, const QStringList &fields)
{
    QStringList line;
    for (const QString &field : fields)
        line << quoted(field);
    out += line.join(QLatin1Char(';')).toUtf8();
    out += "\r\n";
}

} // namespace

QString ReportCsv::inert(const QString &text)
{
    // A lone sign is no formula (the panel's "-" for an empty month).
    static const QRegularExpression formula(QStringLiteral("^([=@\\t\\r]|[+-].)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return formula.match(text).hasMatch() ? QLatin1Char('\'') + text : text;
}

QByteArray ReportCsv::content(const ReportSheet &sheet)
{
    QByteArray out("\xEF\xBB\xBF");
    QStringList header;
    for (const QString &name : sheet.header())
        header << inert(name);
    appendLine(out, header);
    for (const QList<ReportSheet::Cell> &row : sheet.cells()) {
        QStringList fields;
        // Only text cells are made inert; cells of other kinds are written as they are, so a
        // negative amount keeps its leading sign.
        for (const ReportSheet::Cell &cell : row)
            fields << (cell.kind == ReportSheet::Cell::Kind::Text ? inert(cell.text) : cell.text);
        appendLine(out, fields);
    }
    return out;
}

QString ReportCsv::save(const ReportSheet &sheet, const QString &path)
{
    const QByteArray bytes = content(sheet);
    return ReportFile::write(
        path, [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); });
}
