#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <memory>

class Database;
class Transaction;

struct ColumnInfo {
    enum Kind { Text, SmallInt, Integer, BigInt, Float, DateTime, Date, Time, Boolean, Other };
    QString name;
    Kind kind = Other;
    int length = 0; // characters, for text
    bool nullable = true;
};

// A statement prepared in dialect 1 with named parameters (":NAME", the same name may
// appear more than once). Values are bound by name; an empty text bound to a parameter that
// is not text is null, a text longer than its column is refused, at any length.
class Statement {
public:
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    const QStringList &paramNames() const { return m_paramNames; } // by position
    bool hasParam(const QString &name) const;
    void bind(const QString &name, const QVariant &value);
    // By position in paramNames(), for a statement run row after row.
    void bindAt(int position, const QVariant &value) { m_values[position] = value; }
    void bindAll(const QVariantMap &values);
    void clearBindings();

    // Runs in the given transaction; a select then yields its rows through next().
    void execute(Transaction &tx);
    bool next();
    void close();
    // The rows the last run of an insert, update or delete changed.
    qint64 rowsAffected() const;

    int columnCount() const { return int(m_columns.size()); }
    const QVector<ColumnInfo> &columns() const { return m_columns; }
    QVariant value(int column) const;
    QVariant value(const QString &column) const;
    bool isSelect() const;

    // The current row's values read in place, for reading many rows without a QVariant each.
    bool isNull(int column) const;
    qint64 integer(int column) const; // an exact number without decimals
    double number(int column) const; // any number, its decimals applied
    // UTF-8, valid until the next row; a fixed-length text without its trailing blanks.
    QByteArrayView text(int column) const;
    QDate date(int column) const; // of a date or a moment
    QTime time(int column) const; // of a time or a moment; midnight for a date

private:
    void prepare(Transaction &tx);
    void buildInputMessage();
    void fillInputMessage();
    void describeOutput();

    Database &m_db;
    QString m_sql;
    QString m_positionalSql;
    QStringList m_paramNames;
    QVector<QVariant> m_values;
    QVector<ColumnInfo> m_columns;

    struct Impl;
    std::unique_ptr<Impl> d;
};
