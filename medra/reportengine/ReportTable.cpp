#include "ReportTable.h"

#include <algorithm>

namespace {

QList<ReportItem> textsLeftToRight(const ReportPage &items)
{
    QList<ReportItem> texts;
    for (const ReportItem &item : items) {
        if (item.type == ReportItem::Type::Text && !item.text.trimmed().isEmpty())
            texts.append(item);
    }
    std::stable_sort(texts.begin(), texts.end(), [](const ReportItem &a, const ReportItem &b) {
        return a.rect.left() < b.rect.left();
    });
    return texts;
}

qreal overlap(qreal left, qreal right, const QRectF &rect)
{
    return qMin(right, rect.right()) - qMax(left, rect.left());
}

QString joined(const QString &first, const QString &second)
{
    return first.isEmpty() ? second : first + QLatin1Char(' ') + second;
}

} // namespace

void ReportTable::addBand(const ReportBand &band, const ReportPage &items)
{
    if (band.kind() == ReportBand::Kind::Title)
        return;
    if (band.kind() == ReportBand::Kind::ColumnHeader) {
        if (!m_hasHeader)
            setColumns(items);
        return;
    }
    const QList<ReportItem> texts = textsLeftToRight(items);
    if (texts.isEmpty())
        return;
    QStringList row(m_columns.size());
    for (const ReportItem &text : texts) {
        const QString cell = ReportCsv::cell(text.text.simplified());
        if (m_columns.isEmpty()) {
            row << cell;
            continue;
        }
        const qsizetype column = columnOf(text.rect);
        while (row.size() <= column)
            row << QString();
        row[column] = joined(row[column], cell);
    }
    m_csv.addRow(row);
}

// The columns are the column header's finest labels; a label over several of them (a title
// over "Federal", "Estadual", "Municipal") prefixes their names, and labels stacked in one
// column ("Saldo Anterior" over "( Devedor )") make one name.
void ReportTable::setColumns(const ReportPage &items)
{
    const QList<ReportItem> labels = textsLeftToRight(items);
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
    m_hasHeader = !m_columns.isEmpty();
    m_csv.setHeader(header);
}

// The column the rect overlaps most; the nearest when it overlaps none.
qsizetype ReportTable::columnOf(const QRectF &rect) const
{
    qsizetype best = 0;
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

ReportCsv ReportTable::csv() const
{
    if (m_hasHeader || m_csv.isEmpty())
        return m_csv;
    ReportCsv csv(m_csv.rows().first());
    for (qsizetype row = 1; row < m_csv.rows().size(); ++row)
        csv.addRow(m_csv.rows().at(row));
    return csv;
}
