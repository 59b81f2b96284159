#pragma once

#include "DbError.h"
#include "Statement.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

namespace Firebird {
class IAttachment;
class ITransaction;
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

    // Runs one statement; without an active transaction it is committed at once. Returns the
    // rows an insert, update or delete changed.
    qint64 execute(const QString &sql, const QVariantMap &params = {});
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
