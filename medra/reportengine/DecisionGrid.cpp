/*
 * Shows a DecisionCube as a table view. setDecisionSource makes the cube the model and ties
 * arrange to its resets. arrange then sizes rows and columns, hides the outline column and spans
 * the column caption across the data columns. Drags and drops are copies, so the cube's drop
 * handlers pivot it and no cell is moved. sizeHint asks for every visible column and at most
 * visibleRows rows.
 */
#include "DecisionGrid.h"

#include "DecisionCube.h"

#include <QHeaderView>
#include <QScrollBar>

namespace {

constexpr int visibleRows = 12;

} // namespace

TDecisionGrid::TDecisionGrid(QWidget *parent) : QTableView(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(DragDrop);
    // Copy matches the only action the cube supports for drags and drops.
    setDefaultDropAction(Qt::CopyAction);
    setDropIndicatorShown(false);
    setWordWrap(false);
    setStyleSheet(QStringLiteral("QTableView { gridline-color: palette(window-text); }"));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

void TDecisionGrid::setDecisionSource(DecisionCube *cube)
{
    // The old cube is disconnected so that its resets no longer re-arrange this view.
    if (m_cube)
        disconnect(m_cube, nullptr, this, nullptr);
    m_cube = cube;
    setModel(cube);
    if (!cube)
        return;
    connect(cube, &QAbstractItemModel::modelReset, this, &TDecisionGrid::arrange);
    arrange();
}

// After every change of the cube: sizes, the hidden outline column, the caption's span.
void TDecisionGrid::arrange()
{
    const DecisionGridStyle &style = m_cube->style();
    clearSpans();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(style.DefaultRowHeight);
    horizontalHeader()->setDefaultSectionSize(style.DefaultColWidth);
    for (int col = 0; col < m_cube->columnCount(); ++col) {
        // Column 0 is the cube's outline column, which is never shown.
        setColumnHidden(col, col == 0);
        if (col > 0)
            setColumnWidth(col, qMax(style.DefaultColWidth, sizeHintForColumn(col) + 8));
    }
    const int dataCols = m_cube->columnCount() - m_cube->fixedCols();
    // Row 0 is the column caption row; with a single data column there is nothing to span.
    if (dataCols > 1)
        setSpan(0, m_cube->fixedCols(), 1, dataCols);
    updateGeometry();
}

QSize TDecisionGrid::sizeHint() const
{
    QSize size = QTableView::sizeHint();
    if (!m_cube)
        return size;
    // rowCount includes the two fixed rows, so up to 10 data rows fit before the grid scrolls.
    const int rows = qMin(m_cube->rowCount(), visibleRows);
    int height = 2 * frameWidth() + rows * m_cube->style().DefaultRowHeight;
    int width = 2 * frameWidth();
    // Column 0 is hidden and so adds no width.
    for (int col = 1; col < m_cube->columnCount(); ++col)
        width += columnWidth(col);
    if (m_cube->rowCount() > visibleRows)
        width += verticalScrollBar()->sizeHint().width();
    size.setHeight(height);
    size.setWidth(width);
    return size;
}
