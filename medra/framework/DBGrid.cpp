#include "DBGrid.h"

#include "data/Dataset.h"

#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

DatasetModel::DatasetModel(QObject *parent) : QAbstractTableModel(parent) { }

void DatasetModel::setDataSource(DataSource *source)
{
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        m_connections << connect(source, &DataSource::rowsReset, this, &DatasetModel::resetColumns)
                      << connect(source, &DataSource::datasetChanged, this,
                                 &DatasetModel::resetColumns)
                      << connect(source, &DataSource::fieldChanged, this,
                                 &DatasetModel::fieldChanged)
                      // A window's members go before its child widgets: the columns must
                      // not outlive the fields they point at.
                      << connect(source, &QObject::destroyed, this, &DatasetModel::resetColumns);
    }
    resetColumns();
}

Dataset *DatasetModel::dataset() const
{
    return m_source ? m_source->dataset() : nullptr;
}

Field *DatasetModel::fieldAt(int column) const
{
    return dataset() ? m_columns.value(column) : nullptr;
}

int DatasetModel::columnOf(const Field *field) const
{
    return int(m_columns.indexOf(field));
}

void DatasetModel::resetColumns()
{
    beginResetModel();
    m_columns.clear();
    if (Dataset *ds = dataset())
        for (const auto &f : ds->fields())
            if (f->isVisible())
                m_columns << f.get();
    endResetModel();
}

void DatasetModel::fieldChanged(Field *)
{
    const Dataset *ds = dataset();
    if (ds && ds->recNo() >= 0)
        Q_EMIT dataChanged(index(ds->recNo(), 0), index(ds->recNo(), columnCount() - 1));
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    const Dataset *ds = dataset();
    return parent.isValid() || !ds || !ds->isActive() ? 0 : ds->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    const Field *f = fieldAt(index.column());
    if (!f || !index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return f->format(dataset()->value(index.row(), f->index()));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | f->alignment());
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && fieldAt(section))
        return fieldAt(section)->displayLabel();
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---------------------------------------------------------------------------------------------

TDBGrid::TDBGrid(QWidget *parent) : QTableView(parent), m_model(new DatasetModel(this))
{
    setModel(m_model);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        updateGeometry();
        sizeColumns();
        followRecord();
    });
}

void TDBGrid::setDataSource(DataSource *source)
{
    if (dataSource())
        disconnect(dataSource(), nullptr, this, nullptr);
    m_model->setDataSource(source);
    if (source)
        connect(source, &DataSource::recordChanged, this, &TDBGrid::followRecord);
}

Field *TDBGrid::selectedField() const
{
    return currentIndex().isValid() ? m_model->fieldAt(currentIndex().column()) : nullptr;
}

void TDBGrid::resetColumns()
{
    m_model->resetColumns();
}

// The widest text a field shows: its display width in characters as wide as a digit, which
// is wider than the font's average; numbers and dates also by a formatted value with every
// digit used, so they are never cut.
int TDBGrid::textWidth(const Field *field) const
{
    const QFontMetrics metrics = fontMetrics();
    const int text = metrics.horizontalAdvance(QLatin1Char('0')) * field->displayWidth();
    QVariant widest;
    switch (field->type()) {
    case FieldType::Float:
        widest = -999999999.99;
        break;
    case FieldType::Date:
    case FieldType::DateTime:
        widest = QDateTime(QDate(2000, 12, 28), QTime(23, 58, 58));
        break;
    default:
        break;
    }
    return qMax(text, metrics.horizontalAdvance(field->format(widest)));
}

// Each column as wide as its field's display width and its title (natural); a text column may
// give way down to a short text's width (least), numbers and dates never do.
TDBGrid::Widths TDBGrid::columnWidths() const
{
    // The cell's text margins and grid line, as the style draws them.
    const int margin
        = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    const int shortText = fontMetrics().horizontalAdvance(QString(20, QLatin1Char('0'))) + margin;
    Widths widths;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const Field *f = m_model->fieldAt(c);
        const int title = horizontalHeader()->sectionSizeHint(c);
        const int natural = qMax(textWidth(f) + margin, title);
        widths.natural << natural;
        widths.least << (f->type() == FieldType::String ? qMin(natural, qMax(shortText, title))
                                                        : natural);
    }
    return widths;
}

// Where the grid is too narrow, long texts give way so that the other columns stay in sight;
// room left over goes to the last column.
void TDBGrid::sizeColumns()
{
    auto [widths, least] = columnWidths();
    if (widths.isEmpty())
        return;
    int spare = viewport()->width();
    int yielding = 0;
    for (int c = 0; c < widths.size(); ++c) {
        spare -= widths[c];
        yielding += widths[c] - least[c];
    }
    if (spare < 0 && yielding > 0) {
        const int cut = qMin(-spare, yielding);
        for (int c = 0; c < widths.size(); ++c) {
            const int share = ((widths[c] - least[c]) * cut + yielding - 1) / yielding;
            widths[c] -= share;
            spare += share;
        }
    }
    if (spare > 0)
        widths.last() += spare;
    for (int c = 0; c < widths.size(); ++c)
        setColumnWidth(c, widths[c]);
}

// Room for every column at its least width, so that a window lays out a grid whose numbers and
// dates are all in sight.
QSize TDBGrid::minimumSizeHint() const
{
    int width
        = 2 * frameWidth() + verticalHeader()->width() + verticalScrollBar()->sizeHint().width();
    for (int w : columnWidths().least)
        width += w;
    return QTableView::minimumSizeHint().expandedTo(QSize(width, 0));
}

bool TDBGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        sizeColumns();
    return QTableView::viewportEvent(event);
}

void TDBGrid::followRecord()
{
    const Dataset *ds = m_model->dataset();
    const int row = ds && ds->isActive() ? ds->recNo() : -1;
    if (row < 0 || m_model->columnCount() == 0 || currentIndex().row() == row)
        return;
    m_following = true;
    setCurrentIndex(m_model->index(row, qMax(currentIndex().column(), 0)));
    m_following = false;
}

void TDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    Dataset *ds = m_model->dataset();
    if (m_following || !current.isValid() || !ds || ds->recNo() == current.row())
        return;
    const int row = current.row();
    if (ds->isEditing() && !(podeSairDoRegistro && podeSairDoRegistro())) {
        QTimer::singleShot(0, this, [this] { followRecord(); });
        return;
    }
    ds->moveTo(row);
}
