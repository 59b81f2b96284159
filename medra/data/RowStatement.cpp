/*
 * Binds values into a prepared Firebird statement by writing them straight into its input message
 * buffer, then executes it. The constructor turns named parameters into positional ones, prepares
 * the statement and records, for each parameter, its type, scale, length and the offsets of its
 * value and its null flag. Each setter checks the value against that record through data(), which
 * also clears the null flag before the value is written. The buffer is never reset between
 * executions, so a value stays bound until it is set again or nulled.
 */
#include "RowStatement.h"

#include "FirebirdApi.h"
#include "NamedParams.h"

#include <cstring>
#include <limits>

using namespace Firebird;

namespace {

// Builds the error the engine itself raises for a numeric overflow, with the same primary code and
// status codes, so callers can handle both in the same way.
DbError overflow(const QString &name)
{
    return DbError(QStringLiteral("arithmetic exception, numeric overflow, or string truncation: "
                                  "numeric value is out of range (parâmetro %1)")
                       .arg(name),
                   isc_arith_except, {isc_arith_except, isc_numeric_out_of_range});
}

} // namespace

RowStatement::RowStatement(Transaction &tx, const QString &sql)
{
    const NamedParams parsed = NamedParams::parse(sql);
    m_names = parsed.names;
    const QByteArray text = parsed.sql.toUtf8();
    fb::call([&](ThrowStatusWrapper *st) {
        m_statement
            = tx.database().handle()->prepare(st, tx.handle(), 0, text.constData(), fb::dialect, 0);
        m_metadata = m_statement->getInputMetadata(st);
        // The low bit of a Firebird type code marks a nullable parameter. Masking it off lets the
        // setters compare against plain codes such as SQL_LONG whether or not the column allows
        // null.
        for (unsigned i = 0; i < m_metadata->getCount(st); ++i)
            m_params.append({m_metadata->getType(st, i) & ~1u, m_metadata->getScale(st, i),
                             m_metadata->getLength(st, i), m_metadata->getOffset(st, i),
                             m_metadata->getNullOffset(st, i)});
        // Zero-filled, so every null flag starts at 0, which means not null, until setNull or a
        // setter changes it.
        m_message.fill(0, int(m_metadata->getMessageLength(st)));
        return 0;
    });
}

RowStatement::~RowStatement()
{
    if (m_metadata)
        m_metadata->release();
    if (m_statement)
        m_statement->release();
}

// The value's place, marked not null; refuses a value of another kind than the column's.
char *RowStatement::data(int position, unsigned expectedType)
{
    const Param &p = m_params[position];
    // The flag is set to not null only after the type check passes, so a refused value leaves the
    // parameter as it was.
    if (p.type != expectedType)
        refuseType(position);
    *reinterpret_cast<short *>(m_message.data() + p.nullOffset) = 0;
    return m_message.data() + p.offset;
}

void RowStatement::refuseType(int position) const
{
    throw DbError(QStringLiteral("O parâmetro %1 não é do tipo do valor dado (tipo %2)")
                      .arg(m_names.value(position))
                      .arg(m_params[position].type));
}

void RowStatement::setNull(int position)
{
    *reinterpret_cast<short *>(m_message.data() + m_params[position].nullOffset) = -1;
}

template<typename Exact> void RowStatement::setExact(int position, unsigned type, qint64 value)
{
    // The range is checked before narrowing. For qint16, 40000 is refused rather than wrapping to
    // a negative number.
    if (value < std::numeric_limits<Exact>::min() || value > std::numeric_limits<Exact>::max())
        throw overflow(m_names.value(position));
    const auto exact = Exact(value);
    std::memcpy(data(position, type), &exact, sizeof exact);
}

void RowStatement::setInteger(int position, qint64 value)
{
    const Param &p = m_params[position];
    // A nonzero scale means the column stores the value times a power of ten, so an unscaled
    // integer would change meaning. With scale -2, writing 5 would store 0.05. Such columns are
    // refused unless the column is a double.
    if (p.scale != 0 && p.type != SQL_DOUBLE)
        refuseType(position);
    switch (p.type) {
    case SQL_SHORT:
        setExact<qint16>(position, SQL_SHORT, value);
        return;
    case SQL_LONG:
        setExact<qint32>(position, SQL_LONG, value);
        return;
    case SQL_INT64:
        setExact<qint64>(position, SQL_INT64, value);
        return;
    case SQL_DOUBLE:
        setDouble(position, double(value));
        return;
    default:
        refuseType(position);
    }
}

void RowStatement::setDouble(int position, double value)
{
    std::memcpy(data(position, SQL_DOUBLE), &value, sizeof value);
}

void RowStatement::setText(int position, QByteArrayView utf8)
{
    const Param &p = m_params[position];
    // The length check comes before data(), so a refused text leaves the null flag untouched.
    // p.length is the column's capacity in bytes, not in characters.
    if (utf8.size() > qsizetype(p.length))
        throw DbError(QStringLiteral("arithmetic exception, numeric overflow, or string "
                                     "truncation: string right truncation (parâmetro %1, %2 "
                                     "bytes, a coluna aceita %3)")
                          .arg(m_names.value(position))
                          .arg(utf8.size())
                          .arg(p.length),
                      isc_arith_except, {isc_arith_except, isc_string_truncation});
    // A VARYING value is a 16-bit byte count followed by the bytes. For example, "abc" is written
    // as the count 3 and then its three bytes.
    char *place = data(position, SQL_VARYING);
    const auto size = static_cast<unsigned short>(utf8.size());
    std::memcpy(place, &size, sizeof size);
    std::memcpy(place + sizeof size, utf8.data(), size_t(utf8.size()));
}

void RowStatement::setMoment(int position, QDate date, QTime time)
{
    const ISC_TIMESTAMP stamp = fb::timestamp(date, time);
    // A DATE column takes only the day part of the stamp, and the time is dropped. Any other
    // column must be a TIMESTAMP, or data() refuses it.
    if (m_params[position].type == SQL_TYPE_DATE)
        std::memcpy(data(position, SQL_TYPE_DATE), &stamp.timestamp_date, sizeof(ISC_DATE));
    else
        std::memcpy(data(position, SQL_TIMESTAMP), &stamp, sizeof stamp);
}

void RowStatement::execute(Transaction &tx)
{
    fb::call([&](ThrowStatusWrapper *st) {
        // Runs with whatever the message holds now, including values set for earlier executions.
        m_statement->execute(st, tx.handle(), m_metadata, m_message.data(), nullptr, nullptr);
        return 0;
    });
}
