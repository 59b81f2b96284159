/*
 * Writes a ReportSheet as an .xlsx workbook through libxlsxwriter and hands the bytes to
 * ReportFile. save runs inside ReportFile::write's callback. There it makes a temporary directory,
 * and writeWorkbook builds the workbook in it: title and selection lines, a blank row, the header
 * row frozen in place, then the cells. The finished file is read back and written to the device
 * that ReportFile supplies. Formats gives each cell format once per workbook, so cells of one kind
 * share it. Each column is as wide as its widest shown value or header word, capped at
 * maxColumnWidth.
 */
#include "ReportXlsx.h"

#include "ReportFile.h"
#include "ReportSheet.h"

#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

using Cell = ReportSheet::Cell;

// Cap on a column's width, margin included, so that one long value cannot widen its column past
// this.
constexpr double maxColumnWidth = 50.0; // characters
constexpr double headerWidth = 18.0; // a longer header wraps, at most this wide
// Height in points of one header line; the header row gets this times the most lines any header
// wraps to, so 3 lines make a 45-point row.
constexpr double pointsPerLine = 15.0;

// The formats of one workbook, made once each.
class Formats {
public:
    // Holds the workbook without owning it; every format it makes is added to that workbook.
    explicit Formats(lxw_workbook *workbook) : m_workbook(workbook) { }

    // Made on first use, so a sheet without a title adds no title format.
    lxw_format *title()
    {
        if (!m_title) {
            m_title = workbook_add_format(m_workbook);
            format_set_bold(m_title);
            format_set_font_size(m_title, 12);
        }
        return m_title;
    }

    lxw_format *header()
    {
        if (!m_header) {
            m_header = workbook_add_format(m_workbook);
            format_set_bold(m_header);
            format_set_text_wrap(m_header);
            format_set_align(m_header, LXW_ALIGN_VERTICAL_TOP);
            format_set_bottom(m_header, LXW_BORDER_THIN);
        }
        return m_header;
    }

    // Of a cell's kind and decimals, bold with a rule above in the totals row.
    lxw_format *of(const Cell &cell, bool total)
    {
        // Cells of the same kind and decimals in the same kind of row share one format. For
        // example, a Number with 2 decimals in a totals row is keyed (Number, 2, true) and gets
        // "#,##0.00", bold, with a thin top border.
        const auto key = std::make_tuple(int(cell.kind), cell.decimals, total);
        if (const auto found = m_cells.find(key); found != m_cells.end())
            return found->second;
        lxw_format *format = workbook_add_format(m_workbook);
        // A Number with 0 decimals gets no number format of its own; Text gets "@", so its
        // contents are stored as text and never read as a formula.
        if (cell.kind == Cell::Kind::Date)
            format_set_num_format(format, "dd/mm/yyyy");
        else if (cell.kind == Cell::Kind::Number && cell.decimals > 0)
            format_set_num_format(
                format, QByteArray("#,##0.").append(QByteArray(cell.decimals, '0')).constData());
        else if (cell.kind == Cell::Kind::Text)
            format_set_num_format(format, "@");
        if (total) {
            format_set_bold(format);
            format_set_top(format, LXW_BORDER_THIN);
        }
        m_cells[key] = format;
        return format;
    }

private:
    lxw_workbook *m_workbook;
    lxw_format *m_title = nullptr;
    lxw_format *m_header = nullptr;
    std::map<std::tuple<int, int, bool>, lxw_format *> m_cells;
};

// The characters the cell shows, as a spreadsheet in Brazilian Portuguese prints it.
qsizetype shownLength(const Cell &cell)
{
    // Numbers are measured as pt_BR prints them, group separators included: 1234.5 with 2 decimals
    // gives "1.234,50", 8 characters. Other kinds count their text.
    if (cell.kind == Cell::Kind::Number)
        return QLocale(QLocale::Portuguese, QLocale::Brazil)
            .toString(cell.number, 'f', cell.decimals)
            .size();
    return cell.text.size();
}

// Lines of a header wrapped at the width, word by word.
int wrappedLines(const QString &text, double width)
{
    int lines = 1;
    qsizetype used = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (used > 0 && used + 1 + word.size() > width) {
            ++lines;
            used = 0;
        }
        used += (used > 0 ? 1 : 0) + word.size();
    }
    return lines;
}

// A sheet's name: at most 31 characters, none of []:*?/\.
QByteArray sheetName(const QString &title)
{
    // Static, so the pattern is compiled once. After the characters are removed and the spaces
    // collapsed, the name is cut to 31 and trimmed again, because the cut can end on a space. An
    // empty result becomes "Planilha".
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\']"));
    const QString name = QString(title).remove(forbidden).simplified().left(31).trimmed();
    return (name.isEmpty() ? QStringLiteral("Planilha") : name).toUtf8();
}

void writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const Cell &cell,
               lxw_format *format)
{
    switch (cell.kind) {
    case Cell::Kind::Empty:
        worksheet_write_blank(sheet, row, column, format);
        break;
    case Cell::Kind::Number:
        worksheet_write_number(sheet, row, column, cell.number, format);
        break;
    case Cell::Kind::Date: {
        lxw_datetime date {cell.date.year(), cell.date.month(), cell.date.day(), 0, 0, 0.0};
        worksheet_write_datetime(sheet, row, column, &date, format);
        break;
    }
    case Cell::Kind::Text:
        worksheet_write_string(sheet, row, column, cell.text.toUtf8().constData(), format);
        break;
    }
}

// The workbook into a file of that name; empty text on success, else the library's reason.
QString writeWorkbook(const ReportSheet &sheet, const QString &path, const QString &scratch)
{
    // The library's temporary files go into the caller's scratch directory; options.tmpdir points
    // into this buffer, which lives until the function returns.
    QByteArray scratchDir = QFile::encodeName(scratch);
    lxw_workbook_options options {};
    options.tmpdir = scratchDir.data();
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook)
        return QStringLiteral("não foi possível criar a planilha");
    Formats formats(workbook);
    lxw_worksheet *ws = workbook_add_worksheet(workbook, sheetName(sheet.title()).constData());

    // The title and each selection line take one row from the top; when any was written, one blank
    // row separates them from the header.
    lxw_row_t row = 0;
    if (!sheet.title().isEmpty())
        worksheet_write_string(ws, row++, 0, sheet.title().toUtf8().constData(), formats.title());
    for (const QString &line : sheet.selection())
        worksheet_write_string(ws, row++, 0, line.toUtf8().constData(), nullptr);
    if (row > 0)
        ++row;

    const QList<QList<Cell>> cells = sheet.cells();
    const qsizetype columns = sheet.columnCount();
    // Each column starts 4 characters wide and grows to its longest shown cell; every row of cells
    // is indexed up to columnCount.
    QList<double> widths(columns, 4.0);
    for (const QList<Cell> &line : cells)
        for (qsizetype column = 0; column < columns; ++column)
            widths[column] = qMax(widths[column], double(shownLength(line[column])));
    int headerLines = 1;
    for (qsizetype column = 0; column < columns; ++column) {
        const QString name = sheet.header().value(column);
        qsizetype longestWord = 0;
        for (const QString &word : name.split(QLatin1Char(' ')))
            longestWord = qMax(longestWord, word.size());
        // The width is the widest of: the data, the header's longest word, and the header's length
        // up to headerWidth. Add 2 for margin, then cap. For example, data 6 and header "Recursos
        // gastos no mês" (22 characters, longest word 8) give max(6, 8, 18) + 2 = 20.
        widths[column] = qMin(
            maxColumnWidth,
            std::max({widths[column], double(longestWord), qMin(double(name.size()), headerWidth)})
                + 2);
        // Wrapping is checked against the width without its margin; the row takes the height of
        // the tallest header.
        headerLines = qMax(headerLines, wrappedLines(name, widths[column] - 2));
        worksheet_set_column(ws, lxw_col_t(column), lxw_col_t(column), widths[column], nullptr);
        worksheet_write_string(ws, row, lxw_col_t(column), name.toUtf8().constData(),
                               formats.header());
    }
    worksheet_set_row(ws, row, pointsPerLine * headerLines, nullptr);
    // Rows down to and including the header stay on screen while scrolling, so the title and
    // selection lines freeze too.
    worksheet_freeze_panes(ws, row + 1, 0);
    ++row;

    for (qsizetype r = 0; r < cells.size(); ++r, ++row) {
        // rows() and cells() are read by the same index; the row's total flag picks the bold,
        // top-ruled formats.
        const bool total = sheet.rows().at(r).total;
        for (qsizetype column = 0; column < columns; ++column)
            writeCell(ws, row, lxw_col_t(column), cells[r][column],
                      formats.of(cells[r][column], total));
    }
    // The file is written only at close; its error is the only failure reported after the workbook
    // was created.
    const lxw_error error = workbook_close(workbook);
    return error == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(error));
}

} // namespace

QString ReportXlsx::save(const ReportSheet &sheet, const QString &path)
{
    // Carries the callback's own reason out, since the callback can only return a bool.
    QString failure;
    const QString error = ReportFile::write(path, [&](QIODevice &device) {
        // The library writes to a name of its own; the bytes then go through ReportFile.
        QTemporaryDir scratch;
        if (!scratch.isValid()) {
            failure = scratch.errorString();
            return false;
        }
        const QString workbook = scratch.filePath(QStringLiteral("planilha.xlsx"));
        failure = writeWorkbook(sheet, workbook, scratch.path());
        QFile file(workbook);
        // A library error comes first; the open error is used only when the workbook was written.
        if (!failure.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            if (failure.isEmpty())
                failure = file.errorString();
            return false;
        }
        const QByteArray bytes = file.readAll();
        // A short write returns false, so ReportFile reports the write as failed.
        return device.write(bytes) == bytes.size();
    });
    // The callback's reason is appended in parentheses to ReportFile's error, as in "error
    // (reason)"; when ReportFile reports no error, the result is empty.
    if (!error.isEmpty() && !failure.isEmpty())
        return QStringLiteral("%1 (%2)").arg(error, failure);
    return error;
}
