/*
 * Turns the laid-out items of each printed band into rows of a spreadsheet. addBand dispatches on
 * the band's kind. The first page header and the title give selection lines, and the first column
 * header with labels gives the column spans and names. Each page footer replaces the kept totals.
 * A band with a sheet column sets a heading value, and the remaining bands become detail or totals
 * rows. Texts are placed by columnOf, which picks the span each one overlaps most. sheet() puts
 * the heading columns in front of every row and appends the last footer as a totals row.
 */
#include "ReportTable.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace {

QList<ReportItem> textsLeftToRight(const ReportPage &items)
{
    QList<ReportItem> texts;
    for (const ReportItem &item : items) {
        if (item.type == ReportItem::Type::Text && !item.text.trimmed().isEmpty())
            texts.append(item);
    }
    // The sort is stable, so texts that start at the same left edge keep their order on the page.
    std::stable_sort(texts.begin(), texts.end(), [](const ReportItem &a, const ReportItem &b) {
        return a.rect.left() < b.rect.left();
    });
    return texts;
}

qreal overlap(qreal left, qreal right, const QRectF &rect)
{
    // The result is negative by the size of the gap when the rect lies outside the span; columnOf
    // relies on this to find the nearest column.
    return qMin(right, rect.right()) - qMax(left, rect.left());
}

QString joined(const QString &first, const QString &second)
{
    // No blank is added when either part is empty, so joining never leaves a leading or trailing
    // space.
    if (first.isEmpty() || second.isEmpty())
        return first + second;
    return first + QLatin1Char(' ') + second;
}

bool isNumber(const QString &cell)
{
    return ReportSheet::read(cell).kind == ReportSheet::Cell::Kind::Number;
}

} // namespace

void ReportTable::addBand(const ReportBand &band, const ReportPage &items)
{
    using Kind = ReportBand::Kind;
    switch (band.kind()) {
    case Kind::PageHeader:
    case Kind::Title:
        // Each of the two kinds is read only once, so only the first page's header and the title
        // give selection lines.
        if (!m_selectionRead.contains(band.kind()))
            addSelection(items);
        m_selectionRead << band.kind();
        return;
    case Kind::ColumnHeader:
        // Columns come from the first column header that yields any; once one has, later pages'
        // repeats are skipped.
        if (!m_hasHeader)
            setColumns(items);
        return;
    default:
        break;
    }
    const QList<ReportItem> texts = textsLeftToRight(items);
    // Page footers are handled before the empty check, so a footer with no text clears the totals
    // kept from earlier pages.
    if (band.kind() == Kind::PageFooter) {
        // Running totals: the last page's are the report's.
        m_lastFooter = texts.isEmpty() ? QStringList() : totalsOf(texts);
        return;
    }
    if (texts.isEmpty())
        return;
    if (!band.sheetColumn().isEmpty()) {
        addHeading(band, texts);
        return;
    }
    // Only group footers and the summary become totals rows; group headers that print a line are
    // read as ordinary rows.
    const bool total = band.kind() == Kind::GroupFooter || band.kind() == Kind::Summary;
    QStringList cells = total ? totalsOf(texts) : cellsOf(texts);
    if (band.kind() == Kind::Detail)
        fillRepeated(band, cells);
    m_rows.append({m_headings, cells, total});
}

// The lines of the first page's header that tell the selection: a label and its value
// ("Estado :" "Sergipe"); the date, the time and the heading lines have none.
void ReportTable::addSelection(const ReportPage &items)
{
    // Matches a label's colon followed by a blank or the end ("Estado :"), or a blank then a colon
    // touching the value (" :Sergipe"). A time such as 10:45 matches neither, so it is left out.
    static const QRegularExpression labelled(QStringLiteral("\\S\\s*:(\\s|$)|\\s:\\S"));
    std::map<int, QList<ReportItem>> lines; // by their top, to the tenth of a millimetre
    for (const ReportItem &text : textsLeftToRight(items))
        lines[qRound(text.rect.top() * 10)] << text;
    for (const auto &[top, texts] : lines) {
        // A label and its value one blank apart, one pair from the next three.
        QString line;
        for (const ReportItem &text : texts) {
            const QString part = text.text.simplified();
            // A part that follows a colon is joined with one blank, any other part with three:
            // "Estado :" "Sergipe" "Cidade :" "Aracaju" gives "Estado : Sergipe   Cidade :
            // Aracaju".
            line += line.isEmpty()                ? part
                : line.endsWith(QLatin1Char(':')) ? QLatin1Char(' ') + part
                                                  : QStringLiteral("   ") + part;
        }
        if (labelled.match(line).hasMatch())
            m_selection << line;
    }
}

void ReportTable::addHeading(const ReportBand &band, const QList<ReportItem> &texts)
{
    QString value;
    for (const ReportItem &text : texts)
        value = joined(value, text.text.simplified());
    // A sheet column gets its heading slot the first time it appears. Later bands with that name
    // overwrite the value, so rows added afterwards carry the new heading.
    qsizetype column = m_headingNames.indexOf(band.sheetColumn());
    if (column < 0) {
        m_headingNames << band.sheetColumn();
        m_headings << QString();
        column = m_headingNames.size() - 1;
    }
    m_headings[column] = value;
}

QStringList ReportTable::cellsOf(const QList<ReportItem> &texts) const
{
    // The row starts with one empty cell per column. Without columns it starts empty and takes the
    // texts one after another from left to right.
    QStringList row(m_columns.size());
    for (const ReportItem &text : texts) {
        const QString cell = ReportSheet::fromPrinted(text.text.simplified());
        if (m_columns.isEmpty()) {
            row << cell;
            continue;
        }
        const qsizetype column = columnOf(text.rect);
        // Texts that fall under the same column are joined with a blank.
        row[column] = joined(row[column], cell);
    }
    return row;
}

// The amounts in their columns and the words ("Totais -->") as the label in the first.
QStringList ReportTable::totalsOf(const QList<ReportItem> &texts) const
{
    static const QRegularExpression arrow(QStringLiteral("\\s*-*>+\\s*$"));
    // The row has at least one cell, so the label always has a first column to go into.
    QStringList row(qMax<qsizetype>(1, m_columns.size()));
    QString label;
    for (const ReportItem &text : texts) {
        const QString cell = ReportSheet::fromPrinted(text.text.simplified());
        if (!isNumber(cell)) {
            // Words are gathered into the label, with a trailing arrow such as " -->" removed.
            label = joined(label, QString(cell).remove(arrow));
            continue;
        }
        // Without columns, each amount goes into a new cell after the existing ones, so the first
        // amount lands in the second cell and the first stays free for the label.
        const qsizetype column = m_columns.isEmpty() ? row.size() : columnOf(text.rect);
        while (row.size() <= column)
            row << QString();
        row[column] = joined(row[column], cell);
    }
    // The label goes in front of whatever the first column already holds; it is "Total" when the
    // band printed no words.
    row[0] = joined(label.isEmpty() ? QStringLiteral("Total") : label, row[0]);
    return row;
}

// A blank that the report prints for the line above's text gets that text back.
void ReportTable::fillRepeated(const ReportBand &band, QStringList &cells)
{
    for (const ReportElement &element : band.elements()) {
        if (!element.blankWhenRepeated() || m_columns.isEmpty())
            continue;
        const qsizetype column = columnOf(element.rect());
        // Only a blank cell takes the previous detail's text, and it stays empty when there was no
        // previous detail.
        if (cells[column].isEmpty())
            cells[column] = m_previousDetail.value(column);
    }
    // The row is stored after filling, so a run of blank lines keeps carrying the same text down.
    m_previousDetail = cells;
}

// The columns are the column header's finest labels; a label over several of them (a title
// over "Federal", "Estadual", "Municipal") prefixes their names, and labels stacked in one
// column ("Saldo Anterior" over "( Devedor )") make one name.
void ReportTable::setColumns(const ReportPage &items)
{
    const QList<ReportItem> labels = textsLeftToRight(items);
    // A label counts as a title when at least two labels lower down have more than half their
    // width under its span.
    auto spans = [&labels](const ReportItem &title) {
        int below = 0;
        for (const ReportItem &label : labels) {
            below += label.rect.top() > title.rect.top()
                && overlap(title.rect.left(), title.rect.right(), label.rect)
                    > 0.5 * label.rect.width();
        }
        return below >= 2;
    };
    QList<ReportItem> titles;
    QList<QList<ReportItem>> stacks;
    for (const ReportItem &label : labels) {
        if (spans(label)) {
            titles << label;
            continue;
        }
        // Labels arrive sorted by their left edge, so each one is compared only with the last
        // column. It joins that column when they overlap by more than half of the narrower of the
        // two, and the column widens to cover both.
        const bool stacked = !stacks.isEmpty()
            && overlap(m_columns.last().left, m_columns.last().right, label.rect)
                > 0.5 * qMin(label.rect.width(), m_columns.last().right - m_columns.last().left);
        if (stacked) {
            m_columns.last().left = qMin(m_columns.last().left, label.rect.left());
            m_columns.last().right = qMax(m_columns.last().right, label.rect.right());
            stacks.last() << label;
        } else {
            m_columns.append({label.rect.left(), label.rect.right()});
            stacks.append({label});
        }
    }
    QStringList header;
    for (qsizetype column = 0; column < m_columns.size(); ++column) {
        QList<ReportItem> parts = stacks[column];
        // A title joins a column's name when it spans the column's midpoint. Sorting by top puts
        // it first, so "Impostos" over "Federal" gives "Impostos Federal".
        const qreal middle = (m_columns[column].left + m_columns[column].right) / 2;
        for (const ReportItem &title : titles) {
            if (title.rect.left() <= middle && middle <= title.rect.right())
                parts << title;
        }
        std::stable_sort(parts.begin(), parts.end(), [](const ReportItem &a, const ReportItem &b) {
            return a.rect.top() < b.rect.top();
        });
        QString name;
        for (const ReportItem &part : parts)
            name = joined(name, part.text.simplified());
        header << name;
    }
    // When no label became a column, this stays false and the next column header is tried.
    m_hasHeader = !m_columns.isEmpty();
    m_header = header;
}

// The column the rect overlaps most; the nearest when it overlaps none.
qsizetype ReportTable::columnOf(const QRectF &rect) const
{
    qsizetype best = 0;
    // Starting far below any real overlap means the first column seen always becomes the best. A
    // rect 3 mm from one column and 10 mm from another overlaps them by -3 and -10, so the nearer
    // one is picked. With no columns the result is 0.
    qreal bestOverlap = -1e9;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const qreal o = overlap(m_columns[i].left, m_columns[i].right, rect);
        if (o > bestOverlap) {
            best = i;
            bestOverlap = o;
        }
    }
    return best;
}

ReportSheet ReportTable::sheet(const QString &title) const
{
    QList<Row> rows = m_rows;
    // The last page footer's totals are appended once, here, rather than once per page.
    if (!m_lastFooter.isEmpty())
        rows.append({m_headings, m_lastFooter, true});
    ReportSheet sheet;
    sheet.setTitle(title);
    sheet.setSelection(m_selection);
    QStringList header = m_header;
    // Without a column header, the first row that was read becomes the header.
    if (!m_hasHeader && !rows.isEmpty())
        header = rows.takeFirst().cells;
    sheet.setHeader(m_headingNames + header);
    for (const Row &row : rows) {
        QStringList headings = row.headings;
        // Rows added before a heading column first appeared get an empty cell for it, padding them
        // to the full number of headings.
        headings.resize(m_headingNames.size());
        sheet.addRow(headings + row.cells, row.total);
    }
    return sheet;
}
