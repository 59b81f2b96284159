#pragma once

#include "Database.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QStringList>
#include <QTime>

namespace Firebird {
class IStatement;
class IMessageMetadata;
} // namespace Firebird

// A statement run row after row at bulk speed, for what loads many rows: each value goes
// straight into the message, in the type its parameter was declared with, by position in
// paramNames(). Text is UTF-8 bytes. A text longer than its column or a number its column
// cannot hold is refused as the engine refuses it; nothing is cut or converted.
class RowStatement {
public:
    // Prepares at once, in the given transaction; the statement serves any later one.
    RowStatement(Transaction &tx, const QString &sql);
    ~RowStatement();
    RowStatement(const RowStatement &) = delete;
    RowStatement &operator=(const RowStatement &) = delete;

    const QStringList &paramNames() const { return m_names; }

    void setNull(int position);
    void setInteger(int position, qint64 value);
    void setDouble(int position, double value);
    void setText(int position, QByteArrayView utf8);
    void setMoment(int position, QDate date, QTime time = QTime(0, 0));

    void execute(Transaction &tx);

private:
    struct Param {
        unsigned type;
        int scale;
        unsigned length;
        unsigned offset;
        unsigned nullOffset;
    };

    char *data(int position, unsigned expectedType);
    // An integer into an exact column held as Exact, refused when it does not fit.
    template<typename Exact> void setExact(int position, unsigned type, qint64 value);
    [[noreturn]] void refuseType(int position) const;

    QStringList m_names;
    QVector<Param> m_params;
    QByteArray m_message;
    Firebird::IStatement *m_statement = nullptr;
    Firebird::IMessageMetadata *m_metadata = nullptr;
};
