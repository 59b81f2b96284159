#pragma once

#include "Database.h"
#include "Field.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class DataSource;

// The statements that write a dataset's rows back. A parameter takes the value of the field
// of the same name; with OLD_ before the name, the value last read from the database.
struct UpdateSql {
    QString insertSql;
    QString modifySql;
    QString deleteSql;
    QString refreshSql;

    // Insert, modify and delete of the usual shape: every column set, the key found by its
    // old values, so a changed key moves the row.
    static UpdateSql forTable(const QString &table, const QStringList &columns,
                              const QStringList &key);
};

// A query whose rows are held in memory once opened, with a current record, states and
// update statements; or, forward-only, read a row at a time.
class Dataset : public QObject {
    Q_OBJECT

public:
    enum State { Inactive, Browse, Insert, Edit };
    enum LocateOption { NoOptions = 0, CaseInsensitive = 1, PartialKey = 2 };
    using Bookmark = quint64;
    using Handler = std::function<void(Dataset &)>;

    explicit Dataset(Database &db, const QString &name = {}, QObject *parent = nullptr);
    ~Dataset() override;

    Database &database() const { return m_db; }
    void setSql(const QStringList &lines);
    const QStringList &sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    // Parameters named like the master's fields take its current values; the dataset reopens
    // when the master moves or such a field changes.
    void setMasterSource(DataSource *master);
    DataSource *masterSource() const { return m_master; }
    void setUpdateSql(const UpdateSql &update) { m_update = update; }
    const UpdateSql &updateSql() const { return m_update; }
    bool canModify() const { return !m_update.insertSql.isEmpty(); }
    // Reads one row at a time as next() moves and keeps none, for writing a large result out
    // once: the query stays open from open() until the last row, in its read-only
    // transaction. Read only, without lookup or calculated values; first() only before the
    // first next(); recordCount() is the rows read so far.
    void setForwardOnly(bool on);
    // The table numbers a new row itself, from the month's highest number: an insert that
    // meets the number given to another workstation at the same moment is tried once more.
    void setTableNumbersRows(bool on) { m_tableNumbersRows = on; }

    Field &addField(const QString &name, FieldType type, int size = 0);
    Field *findField(const QString &name) const;
    Field *fieldByName(const QString &name) const; // throws when missing
    const std::vector<std::unique_ptr<Field>> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    QVariant value(int row, int field) const; // of a row held in memory

    void open();
    void close();
    void refresh();
    bool isActive() const { return m_state != Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == Insert || m_state == Edit; }

    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const { return m_forwardOnly ? m_read : int(m_rows.size()); }
    int recNo() const { return m_current; } // -1 without records

    bool locate(const QString &field, const QVariant &value, int options = NoOptions);
    bool locate(const QStringList &fields, const QVariantList &values, int options = NoOptions);
    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark bookmark);

    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void remove(); // deletes the current record at once

    // Hooks a window may set; a hook that throws stops the operation.
    Handler onNewRecord;
    Handler beforePost;
    Handler afterPost;
    Handler beforeDelete;
    Handler afterDelete;
    Handler beforeOpen;
    Handler afterOpen;
    Handler afterScroll;
    Handler onCalcFields;

Q_SIGNALS:
    void stateChanged();
    void recordChanged(); // another record became current, or the rows changed
    void fieldChanged(Field *field);
    void rowsReset();

private:
    friend class Field;
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original;
        Bookmark id = 0;
    };

    struct Cursor;

    void setState(State state);
    void scrolled();
    std::unique_ptr<Cursor> runQuery();
    void readRows();
    void fetch();
    // While forward-only on a row, the open query and the field's column in it, when that
    // column is read as the field's type; else null.
    const Statement *rowInPlace(const Field &field, int &column) const;
    void createDefaultFields(const QVector<ColumnInfo> &columns);
    void bindParams(Statement &statement) const;
    void bindRecord(Statement &statement, const Row &row) const;
    void runWrite(const QString &sql, const Row &row);
    void calculate(Row &row);
    void startNewRecord(size_t position);
    QVariant currentValue(const Field &field) const;
    void setCurrentValue(Field &field, const QVariant &value);
    QVariant lookupValue(const Field &field, const Row &row) const;
    QStringList keyFields() const;
    void masterChanged(Field *changed);

    Database &m_db;
    QStringList m_sql;
    QVariantMap m_params;
    DataSource *m_master = nullptr;
    UpdateSql m_update;
    std::vector<std::unique_ptr<Field>> m_fields;
    bool m_defaultFields = false;
    std::vector<Row> m_rows;
    bool m_forwardOnly = false;
    bool m_tableNumbersRows = false;
    std::unique_ptr<Cursor> m_cursor; // forward-only, while a row is current
    int m_read = 0; // forward-only: rows read so far
    Row m_backup;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = Inactive;
    Bookmark m_nextId = 1;
};

// Connects a dataset to controls and to detail datasets; a window may re-point it.
class DataSource : public QObject {
    Q_OBJECT

public:
    explicit DataSource(QObject *parent = nullptr, Dataset *dataset = nullptr);
    Dataset *dataset() const { return m_dataset; }
    void setDataset(Dataset *dataset);
    bool isEditing() const { return m_dataset && m_dataset->isEditing(); }

Q_SIGNALS:
    void datasetChanged();
    void stateChanged();
    void recordChanged();
    void fieldChanged(Field *field);
    void rowsReset();

private:
    Dataset *m_dataset = nullptr;
    QList<QMetaObject::Connection> m_connections;
};
