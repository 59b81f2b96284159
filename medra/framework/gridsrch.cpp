/*
 * Adds a search box to a data grid. setDBGrid makes this object the grid's event filter, and the
 * filter calls Execute when the hot key is pressed. Execute sizes a TfdbgridSearchdlg to the
 * searched column, places it through dialogPosition and runs it modally.
 */
#include "gridsrch.h"

#include "DBGrid.h"
#include "data/Dataset.h"
#include "grs_dlg.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolTip>

namespace {

// The narrowest box, also used when the searched field has no column in the grid.
constexpr int minimumWidth = 50;

} // namespace

TDBGridSearch::TDBGridSearch(QObject *parent)
    : QObject(parent), m_hotKey(Qt::Key_F3),
      m_colorSearch(QToolTip::palette().color(QPalette::ToolTipBase))
{
}

void TDBGridSearch::setDBGrid(TDBGrid *grid)
{
    // Setting the same grid again does nothing; otherwise the old grid's keys stop coming here.
    if (grid == m_grid)
        return;
    if (m_grid)
        m_grid->removeEventFilter(this);
    m_grid = grid;
    if (grid)
        grid->installEventFilter(this);
}

bool TDBGridSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == m_hotKey)
        Execute();
    // Always false, so every event, the hot key included, still reaches the grid.
    return false;
}

QPoint TDBGridSearch::dialogPosition(QPoint bottomLeft, QPoint topLeft, int height,
                                     int screenHeight)
{
    // Example with a box height of 25 and a screen height of 768: a bottom edge at 700 is below
    // 743, so the box opens under the grid at 700. With the bottom at 750 and the top at 400, it
    // opens above at 375. A negative x is pulled to 0.
    const int left = qMax(bottomLeft.x(), 0);
    if (bottomLeft.y() < screenHeight - height)
        return {left, bottomLeft.y()};
    if (height < topLeft.y())
        return {left, topLeft.y() - height};
    return {left, screenHeight - height};
}

bool TDBGridSearch::Execute()
{
    if (!m_enabled || !m_grid || !m_grid->dataSource())
        return false;
    Dataset *ds = m_grid->dataSource()->dataset();
    if (!ds || !ds->isActive())
        return false;
    // An empty or unknown dataField falls back to the grid's selected column.
    Field *field = ds->findField(m_dataField);
    if (!field)
        field = m_grid->selectedField();
    if (!field)
        return false;

    TfdbgridSearchdlg dialog(ds, field, m_caseInsensitive);
    // Room for the border around the edit on both sides. With a frame of 0 and the edit at x 2,
    // the margin is 4, so a column 100 wide gives a box 104 wide.
    const int margin = 2 * (dialog.Panel->frameWidth() + dialog.Edit->x());
    const int column = m_grid->datasetModel()->columnOf(field);
    const int width = column >= 0 ? m_grid->columnWidth(column) + margin : minimumWidth;
    dialog.setFixedWidth(qMax(width, minimumWidth));

    const QRect area = m_grid->rect();
    const QPoint bottomLeft = m_grid->mapToGlobal(area.bottomLeft() + QPoint(0, 1));
    const QPoint topLeft = m_grid->mapToGlobal(area.topLeft());
    const int screenHeight = m_grid->screen()->geometry().height();
    dialog.move(dialogPosition(bottomLeft, topLeft, dialog.height(), screenHeight));

    QPalette palette = dialog.Edit->palette();
    palette.setColor(QPalette::Base, m_colorSearch);
    dialog.Edit->setPalette(palette);
    // The edit is narrowed after the box's width is fixed, so its border stays visible.
    dialog.Edit->setFixedWidth(dialog.width() - dialog.Panel->frameWidth() - 2 * dialog.Edit->x());
    dialog.exec();
    return true;
}
