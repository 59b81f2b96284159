/*
 * Holds a report's table and reads each cell's text the way a spreadsheet would. A text with a
 * decimal comma, an integer of up to nine digits or a dd/MM/yyyy day becomes a number or a date;
 * anything else is text. cells() then turns a whole column into text when any non-total row in it
 * holds text. save() picks the CSV or workbook writer from the file name.
 */
#include "ReportSheet.h"

#include "ReportCsv.h"
#include "ReportXlsx.h"

#include <QRegularExpression>

ReportSheet::ReportSheet(const QStringList &header, const QList<QStringList> &rows)
    : m_header(header)
{
    for (const QStringList &row : rows)
        addRow(row);
}

qsizetype ReportSheet::columnCount() const
{
    qsizetype count = m_header.size();
    for (const Row &row : m_rows)
        count = qMax(count, row.cells.size());
    return count;
}

ReportSheet::Cell ReportSheet::read(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+,(\\d+)$"));
    // At most nine digits and no leading zero, so tax numbers and zero-padded codes such as "0123"
    // or "1234567890" stay text.
    static const QRegularExpression integer(QStringLiteral("^-?(0|[1-9]\\d{0,8})$"));
    static const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"));
    Cell cell;
    cell.text = text;
    if (text.isEmpty())
        return cell;
    cell.kind = Cell::Kind::Text;
    if (const QRegularExpressionMatch m = decimal.match(text); m.hasMatch()) {
        cell.kind = Cell::Kind::Number;
        // The digits after the comma give the decimals: "12,500" yields 3 decimals and the number
        // 12.5.
        cell.decimals = int(m.capturedLength(1));
        cell.number = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    } else if (integer.match(text).hasMatch()) {
        cell.kind = Cell::Kind::Number;
        cell.number = text.toDouble();
    } else if (date.match(text).hasMatch()) {
        cell.date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        // A text shaped like a day that does not exist keeps the kind Text.
        if (cell.date.isValid())
            cell.kind = Cell::Kind::Date;
    }
    return cell;
}

QList<QList<ReportSheet::Cell>> ReportSheet::cells() const
{
    const qsizetype columns = columnCount();
    QList<QList<Cell>> cells;
    QList<bool> text(columns, false);
    // Columns named as text that lie beyond the widest row are ignored.
    for (qsizetype column : m_textColumns)
        if (column < columns)
            text[column] = true;
    for (const Row &row : m_rows) {
        QList<Cell> read;
        for (qsizetype column = 0; column < columns; ++column) {
            read << ReportSheet::read(row.cells.value(column));
            // Totals rows do not count here, so a label such as "Total" in the first column does
            // not turn that column into text.
            if (!row.total && read.last().kind == Cell::Kind::Text)
                text[column] = true;
        }
        cells << read;
    }
    // This is a second pass, because a column's kind is known only after every row has been read.
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].total)
            continue;
        for (qsizetype column = 0; column < columns; ++column) {
            Cell &cell = cells[row][column];
            if (text[column] && cell.kind != Cell::Kind::Empty)
                cell.kind = Cell::Kind::Text;
        }
    }
    return cells;
}

QString ReportSheet::number(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // The sign is dropped when everything besides it and the point is zeros: "-0.00" has five
    // characters, three of them zeros, which is size minus two.
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) == text.size() - 2)
        text.remove(0, 1); // -0,00
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString ReportSheet::fromPrinted(const QString &printed)
{
    static const QRegularExpression amount(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*(,\\d+)?$"));
    const QString text = printed.trimmed();
    if (!amount.match(text).hasMatch())
        return text;
    // Only the thousands dots are removed: "1.234,50" becomes "1234,50". Text that is not shaped
    // like an amount keeps its dots.
    return QString(text).remove(QLatin1Char('.'));
}

bool ReportSheet::isWorkbook(const QString &path)
{
    return path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

QString ReportSheet::save(const QString &path) const
{
    return isWorkbook(path) ? ReportXlsx::save(*this, path) : ReportCsv::save(*this, path);
}
