#pragma once

#include "DbError.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IMessageMetadata;
} // namespace Firebird

class Transaction;

namespace EmbeddedEngine {
class FileClaim;
}

struct ConnectionSettings {
    QString database; // a local path (embedded engine) or host:path
    QString user = QStringLiteral("SYSDBA");
    QString password;
};

// One attachment to a Firebird database, in SQL dialect 1 and character set UTF8.
class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void attach(const ConnectionSettings &settings);
    void detach();
    bool isAttached() const;

    // Creates a new, empty dialect-1 UTF8 database and leaves it attached, writing
    // asynchronously until finishCreation().
    void create(const ConnectionSettings &settings);
    // Detaches and turns synchronous writes on for good: a loaded new database is durable.
    void finishCreation(const ConnectionSettings &settings);
    // Removes the attached database file; errors are swallowed, as it only cleans up a failure.
    void drop();

    // The transaction of the operation under way, if one was started with a Transaction guard.
    Transaction *activeTransaction() const { return m_active; }

    // Runs one statement; without an active transaction it is committed at once.
    void execute(const QString &sql, const QVariantMap &params = {});
    // The first column of the first row of a query, or null.
    QVariant selectValue(const QString &sql, const QVariantMap &params = {});

    Firebird::IAttachment *handle() const { return m_attachment; }

private:
    friend class Transaction;
    Firebird::IAttachment *m_attachment = nullptr;
    std::unique_ptr<EmbeddedEngine::FileClaim> m_claim; // embedded attachments only
    Transaction *m_active = nullptr;
};

// A transaction guard: rolls back on destruction unless commit() ran. A guard made while
// another is active joins it, so an operation may call others that guard themselves.
class Transaction {
public:
    enum Mode { ReadWrite, ReadOnly };
    // Whether the guards made while this one is active join it, or start their own: those
    // made while a forward-only dataset reads must not run in its read-only transaction.
    enum Sharing { Shared, Own };

    explicit Transaction(Database &db, Mode mode = ReadWrite, Sharing sharing = Shared);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    Firebird::ITransaction *handle() const;
    Database &database() const { return m_db; }

private:
    Database &m_db;
    Transaction *m_outer = nullptr;
    Firebird::ITransaction *m_handle = nullptr;
};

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
