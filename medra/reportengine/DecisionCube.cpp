/*
 * Pivots flat rows into a table model of sums. Callers first set the dimensions, any value lists,
 * the summary field and totals, then call load. rebuild finds the three fields' columns by name,
 * keeps the admitted rows, fixes each axis's values through valuesOf and accumulates m_sums, keyed
 * by the value indexes of the first and second dimension. Views see grid coordinates, which are
 * the model index minus the two fixed rows and columns. pivot only flips m_rowDim, so sums are
 * read with their key swapped rather than recomputed.
 */
#include "DecisionCube.h"

#include "data/Dataset.h"
#include "data/DisplayFormat.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>

#include <algorithm>

namespace {

const QString errorText = QStringLiteral("[Error]");
const QString totalText = QStringLiteral("Total");
const QString dimensionMime = QStringLiteral("application/x-medra-dimensao");

// Text values are compared ignoring trailing blanks, as the database compares them.
QString withoutTrailingBlanks(QString text)
{
    // Only spaces are trimmed, and only at the end: "SP  " becomes "SP", while " SP" and tabs stay
    // as they are.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

} // namespace

DecisionCube::DecisionCube(QObject *parent) : QAbstractTableModel(parent)
{
    // The system's colours: captions as a window title, labels as buttons, data as a tip.
    const QPalette palette = QGuiApplication::palette();
    m_style.CaptionColor = palette.color(QPalette::Active, QPalette::Highlight);
    m_style.CaptionFontColor = palette.color(QPalette::Active, QPalette::HighlightedText);
    m_style.LabelColor = palette.color(QPalette::Button);
    m_style.LabelSumColor = palette.color(QPalette::Midlight);
    m_style.DataColor = palette.color(QPalette::ToolTipBase);
    // DataSumColor is left invalid, so total data cells take Color unless a caller sets it.
    m_style.Color = palette.color(QPalette::Base);
    m_style.CaptionFont.setBold(true);
}

void DecisionCube::setDimensions(const QString &rowField, const QString &colField)
{
    m_fields[0] = rowField;
    m_fields[1] = colField;
    // New dimensions put the first one on the rows again; the model is not reset, so a load must
    // follow before views see the change.
    m_rowDim = 0;
}

void DecisionCube::setDimensionValues(const QString &field, const QStringList &values)
{
    // The field is matched case-insensitively against the current dimensions, so call this after
    // setDimensions; a field naming neither dimension changes nothing.
    for (int dim = 0; dim < 2; ++dim) {
        if (m_fields[dim].compare(field, Qt::CaseInsensitive) != 0)
            continue;
        // An empty list clears the filter: every value is then admitted and the axis is sorted.
        m_domain[dim].clear();
        for (const QString &value : values)
            m_domain[dim] << withoutTrailingBlanks(value);
    }
}

void DecisionCube::setSummary(const QString &field, const QString &displayFormat)
{
    m_summary = field;
    m_mask = displayFormat;
}

void DecisionCube::setTotals(bool totals)
{
    // Totals add a row and a column, so views need a full reset.
    beginResetModel();
    m_totals = totals;
    endResetModel();
}

void DecisionCube::load(const Dataset &dataset)
{
    // The records are copied into plain rows, so the cube keeps no reference to the dataset after
    // loading.
    QStringList fields;
    for (const auto &field : dataset.fields())
        fields << field->fieldName();
    QList<QVariantList> rows;
    for (int row = 0; row < dataset.recordCount(); ++row) {
        QVariantList values;
        for (int field = 0; field < dataset.fieldCount(); ++field)
            values << dataset.value(row, field);
        rows << values;
    }
    load(fields, rows);
}

void DecisionCube::load(const QStringList &fields, const QList<QVariantList> &rows)
{
    beginResetModel();
    rebuild(fields, rows);
    endResetModel();
}

void DecisionCube::clear()
{
    // With no fields every column index is -1 and no row exists, so both axes and the sums end up
    // empty.
    load({}, {});
}

void DecisionCube::rebuild(const QStringList &fields, const QList<QVariantList> &rows)
{
    m_sums.clear();
    int column[3];
    const QString names[3] = {m_fields[0], m_fields[1], m_summary};
    // For the row field, the column field and the summary field, the last case-insensitive match
    // wins. An absent field stays -1, and row.value(-1) gives a null QVariant. A missing dimension
    // therefore admits no row, and a missing summary adds nothing.
    for (int i = 0; i < 3; ++i) {
        column[i] = -1;
        for (int f = 0; f < fields.size(); ++f) {
            if (fields[f].compare(names[i], Qt::CaseInsensitive) == 0)
                column[i] = f;
        }
    }
    // Only rows whose two values are admitted make rows and columns, and count.
    QList<std::pair<Key, QVariant>> counted;
    QStringList found[2];
    for (const QVariantList &row : rows) {
        QString text[2];
        bool admitted = true;
        for (int dim = 0; dim < 2; ++dim) {
            const QVariant value = row.value(column[dim]);
            text[dim] = withoutTrailingBlanks(value.toString());
            admitted = admitted && !value.isNull()
                && (m_domain[dim].isEmpty() || m_domain[dim].contains(text[dim]));
        }
        if (!admitted)
            continue;
        // found keeps first-seen order, and keys index into it, because the final order of an axis
        // is known only after every row has been seen.
        for (int dim = 0; dim < 2; ++dim) {
            if (!found[dim].contains(text[dim]))
                found[dim] << text[dim];
        }
        const Key key = {int(found[0].indexOf(text[0])), int(found[1].indexOf(text[1]))};
        counted.append({key, row.value(column[2])});
    }
    for (int dim = 0; dim < 2; ++dim)
        m_values[dim] = valuesOf(dim, found[dim]);
    // Remaps first-seen indexes to positions on the final axes. For example, first values seen as
    // B then A give found {B, A} and sorted values {A, B}, so a row keyed (0, x) is added at (1,
    // x).
    for (const auto &[key, value] : counted) {
        // An admitted row with a null measure still makes its row and column appear, but it leaves
        // the cell without a sum.
        if (value.isNull())
            continue;
        const Key place = {int(m_values[0].indexOf(found[0].at(key.first))),
                           int(m_values[1].indexOf(found[1].at(key.second)))};
        m_sums[place] += value.toDouble();
    }
}

QStringList DecisionCube::valuesOf(int dim, const QStringList &found) const
{
    // std::sort compares QString code units: the order is case-sensitive and not numeric, so "10"
    // sorts before "9".
    if (m_domain[dim].isEmpty()) {
        QStringList sorted = found;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    // The list's order is kept, and listed values that no admitted row has form no row or column.
    QStringList values;
    for (const QString &value : m_domain[dim]) {
        if (found.contains(value))
            values << value;
    }
    return values;
}

void DecisionCube::pivot()
{
    beginResetModel();
    // Views are reset because the row and column counts swap.
    m_rowDim = 1 - m_rowDim;
    endResetModel();
}

std::optional<double> DecisionCube::sum(int row, int col) const
{
    // m_sums is keyed by the first and second dimension, so after a pivot the grid row is an index
    // into dimension 1.
    const Key key = m_rowDim == 0 ? Key {row, col} : Key {col, row};
    const auto found = m_sums.find(key);
    if (found == m_sums.end())
        return std::nullopt;
    return *found;
}

QString DecisionCube::format(double value) const
{
    return DisplayFormat::number(value, m_mask);
}

int DecisionCube::dataRows() const
{
    // The total row comes after the values: with 3 values, data rows are 0 to 2 and row 3 is the
    // total.
    return int(rowValues().size()) + (m_totals ? 1 : 0);
}

int DecisionCube::dataCols() const
{
    return int(colValues().size()) + (m_totals ? 1 : 0);
}

bool DecisionCube::inGrid(int col, int row) const
{
    // Valid grid coordinates run from -2, the two fixed lines, up to one below dataCols or
    // dataRows.
    return col >= -fixedCols() && col < dataCols() && row >= -fixedRows() && row < dataRows();
}

// Totals add up the cells of their row, their column or the whole grid.
std::optional<double> DecisionCube::cellSum(int col, int row) const
{
    // A total row or column widens the range to all values on that axis, and the corner adds up
    // every cell. With sums 2 at (0,1) and 3 at (2,1), the total row at column 1 gives 5. If no
    // cell in the range has a sum, the result is none, which is shown as empty.
    const int lastRow = isTotalRow(row) ? int(rowValues().size()) - 1 : row;
    const int lastCol = isTotalCol(col) ? int(colValues().size()) - 1 : col;
    std::optional<double> total;
    for (int r = isTotalRow(row) ? 0 : row; r <= lastRow; ++r) {
        for (int c = isTotalCol(col) ? 0 : col; c <= lastCol; ++c) {
            if (const auto value = sum(r, c))
                total = total.value_or(0.0) + *value;
        }
    }
    return total;
}

QString DecisionCube::cellText(int col, int row) const
{
    if (!inGrid(col, row))
        return errorText;
    // Column -2 is the outline column and always empty. Row -2 holds the column dimension's name
    // only at column 0, and the grid spans that cell over the data columns.
    if (col == -2)
        return {};
    if (row == -2)
        return col == 0 ? colDimension() : QString();
    if (row == -1) {
        if (col == -1)
            return rowDimension();
        return isTotalCol(col) ? totalText : colValues().at(col);
    }
    if (col == -1)
        return isTotalRow(row) ? totalText : rowValues().at(row);
    const auto value = cellSum(col, row);
    return value ? format(*value) : QString();
}

DecisionCube::CellState DecisionCube::cellState(int col, int row) const
{
    CellState state;
    // Cells outside the grid and in the outline column get no state.
    if (!inGrid(col, row) || col == -2)
        return state;
    // Every data column of row -2 counts as column caption, so the whole spanned caption is
    // draggable; the corner cells of that row get nothing.
    if (row == -2)
        return col >= 0 ? CellState(ColCaption) : state;
    if (row == -1 && col == -1)
        return RowCaption;
    // Header cells also take Sum: the total column's heading is ColValue | Sum.
    if (row == -1)
        state |= ColValue;
    else if (col == -1)
        state |= RowValue;
    if (isTotalRow(row) || isTotalCol(col))
        state |= Sum;
    return state;
}

int DecisionCube::rowCount(const QModelIndex &parent) const
{
    // The model is flat: a valid parent has no children.
    return parent.isValid() ? 0 : fixedRows() + dataRows();
}

int DecisionCube::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : fixedCols() + dataCols();
}

QColor DecisionCube::background(CellState state, int col, int row) const
{
    // The order matters. Captions come first, then value labels (with their own colour for
    // totals), then data cells; anything left, such as the corner cells, gets the label colour.
    if (state & (RowCaption | ColCaption))
        return m_style.CaptionColor;
    if (state & (RowValue | ColValue))
        return state & Sum ? m_style.LabelSumColor : m_style.LabelColor;
    if (row >= 0 && col >= 0) {
        if (!(state & Sum))
            return m_style.DataColor;
        return m_style.DataSumColor.isValid() ? m_style.DataSumColor : m_style.Color;
    }
    return m_style.LabelColor;
}

QVariant DecisionCube::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Model indexes are shifted into grid coordinates, where data cells start at 0.
    const int col = index.column() - fixedCols();
    const int row = index.row() - fixedRows();
    const CellState state = cellState(col, row);
    const bool caption = state & (RowCaption | ColCaption);
    switch (role) {
    case Qt::DisplayRole:
        return cellText(col, row);
    case Qt::BackgroundRole:
        return background(state, col, row);
    case Qt::ForegroundRole:
        // Text outside the captions is always black, whatever the palette.
        return caption ? m_style.CaptionFontColor : QColor(Qt::black);
    case Qt::FontRole:
        if (caption)
            return m_style.CaptionFont;
        return row >= 0 && col >= 0 ? m_style.DataFont : m_style.LabelFont;
    case Qt::TextAlignmentRole:
        if (row >= 0 && col >= 0)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // Column value headings are centred; row labels and dimension names sit on the left.
        return int((row == -1 && col >= 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        return caption ? QStringLiteral("Arraste para trocar linhas e colunas") : QVariant();
    default:
        return {};
    }
}

int DecisionCube::headerArea(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    const int col = index.column() - fixedCols();
    const int row = index.row() - fixedRows();
    // The row area is column -1 from the row caption down through the row values. The column area
    // is the two fixed rows above the data columns.
    if (col == -1 && row >= -1)
        return 0;
    if (row < 0 && col >= 0)
        return 1;
    return -1;
}

Qt::ItemFlags DecisionCube::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const CellState state = cellState(index.column() - fixedCols(), index.row() - fixedRows());
    // Only captions can be dragged, and only header areas accept a drop.
    if (state & (RowCaption | ColCaption))
        flags |= Qt::ItemIsDragEnabled;
    if (headerArea(index) >= 0)
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QStringList DecisionCube::mimeTypes() const
{
    return {dimensionMime};
}

// The dragged caption says which axis it comes from.
QMimeData *DecisionCube::mimeData(const QModelIndexList &indexes) const
{
    for (const QModelIndex &index : indexes) {
        const CellState state = cellState(index.column() - fixedCols(), index.row() - fixedRows());
        if (state & (RowCaption | ColCaption)) {
            auto *mime = new QMimeData;
            // The first caption among the indexes decides the payload; if none is a caption, no
            // data is returned.
            mime->setData(dimensionMime, state & RowCaption ? "linhas" : "colunas");
            return mime;
        }
    }
    return nullptr;
}

bool DecisionCube::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                   const QModelIndex &parent) const
{
    if (!data || !data->hasFormat(dimensionMime))
        return false;
    // Any payload other than "linhas" counts as columns. A drop is accepted only on the other
    // dimension's header area, never on its own.
    const int from = data->data(dimensionMime) == "linhas" ? 0 : 1;
    const int to = headerArea(parent);
    return to >= 0 && to != from;
}

bool DecisionCube::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                const QModelIndex &parent)
{
    // The drop is checked again, so the swap happens only for a drop that canDropMimeData accepts.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    pivot();
    return true;
}

// A copy, so that the view never takes the dragged caption away: only the layout changes.
Qt::DropActions DecisionCube::supportedDropActions() const
{
    return Qt::CopyAction;
}

Qt::DropActions DecisionCube::supportedDragActions() const
{
    return Qt::CopyAction;
}
