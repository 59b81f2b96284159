#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

#include <functional>

class DataSource;
class Dataset;
class Field;

// The visible fields of a data source's dataset as a read-only table, one row per record.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DatasetModel(QObject *parent = nullptr);
    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    Dataset *dataset() const;
    Field *fieldAt(int column) const;
    int columnOf(const Field *field) const;
    // Takes the fields' visibility again.
    void resetColumns();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void fieldChanged(Field *field);

    QPointer<DataSource> m_source;
    QList<Field *> m_columns;
    QList<QMetaObject::Connection> m_connections;
};

// A read-only data grid whose current row is the dataset's current record.
class TDBGrid : public QTableView {
    Q_OBJECT

public:
    explicit TDBGrid(QWidget *parent = nullptr);
    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_model->dataSource(); }
    DatasetModel *datasetModel() const { return m_model; }
    // The field of the current column; null without one.
    Field *selectedField() const;
    void resetColumns();
    QSize minimumSizeHint() const override;

    // Asked before a click moves off a record in editing, which moving would store
    // unchecked; false keeps the record. Without it the record in editing stays put.
    std::function<bool()> podeSairDoRegistro;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool viewportEvent(QEvent *event) override;

private:
    void followRecord();
    struct Widths {
        QList<int> natural;
        QList<int> least;
    };
    Widths columnWidths() const;
    int textWidth(const Field *field) const;
    void sizeColumns();

    DatasetModel *m_model;
    bool m_following = false;
};
