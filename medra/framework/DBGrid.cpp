#include "DBGrid.h"

#include "data/Dataset.h"

#include <QHeaderView>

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
                                 &DatasetModel::fieldChanged);
    }
    resetColumns();
}

Dataset *DatasetModel::dataset() const
{
    return m_source ? m_source->dataset() : nullptr;
}

Field *DatasetModel::fieldAt(int column) const
{
    return m_columns.value(column);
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

void TDBGrid::sizeColumns()
{
    const QFontMetrics metrics = horizontalHeader()->fontMetrics();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const Field *f = m_model->fieldAt(c);
        const int text = fontMetrics().averageCharWidth() * qBound(4, f->displayWidth(), 50);
        setColumnWidth(c, qMax(text, metrics.horizontalAdvance(f->displayLabel())) + 16);
    }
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
    if (!m_following && current.isValid() && ds && ds->recNo() != current.row())
        ds->moveTo(current.row());
}
