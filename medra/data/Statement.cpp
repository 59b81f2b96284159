/*
 * Runs SQL written with named parameters through a Firebird prepared statement. The constructor
 * turns the SQL into positional form through NamedParams and keeps one value slot per parameter
 * occurrence, which bind fills by upper-cased name. The first execute prepares the statement on
 * its transaction, records the declared input types and the output row layout, and later executes
 * reuse that preparation. Each execute decides how every value is sent, rebuilds the input message
 * only when that choice or a text length changed, fills it, and either opens a cursor or runs the
 * statement once, holding a returned row as pending. next fills the output buffer, and the typed
 * readers decode the current row from it by the offsets describeOutput recorded.
 */
#include "Statement.h"

#include "Database.h"
#include "FirebirdApi.h"
#include "NamedParams.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace {

// The character-set id this code treats as UTF-8: text parameters are tagged with it, and output
// text columns carrying it have their byte length turned into characters.
constexpr unsigned utf8CharSet = 4;

} // namespace

// Owns every engine handle of one statement; release drops the cursor first, then the metadata,
// then the statement itself.
struct Statement::Impl {
    IStatement *statement = nullptr;
    IResultSet *cursor = nullptr;
    // declaredInput holds the parameter types the engine inferred at prepare; input is the layout
    // actually sent, built from it in buildInputMessage.
    IMessageMetadata *declaredInput = nullptr;
    IMessageMetadata *input = nullptr;
    IMessageMetadata *output = nullptr;
    QVector<unsigned> sentLengths; // the text length each parameter's message was built for
    QByteArray inputBuffer;
    QByteArray outputBuffer;
    // One entry per output column, indexed by column number, all filled together in
    // describeOutput.
    QVector<unsigned> types, offsets, nullOffsets, charSets;
    QVector<int> scales, lengths;
    // declaredTypes and declaredLengths come from prepare, one per parameter; inOffsets and
    // inNullOffsets locate each parameter in inputBuffer.
    QVector<unsigned> declaredTypes, declaredLengths, inOffsets, inNullOffsets;
    QByteArray sent; // what each parameter is sent as, by position
    // UTF-8 bytes of each text parameter, kept from buildInputMessage until fillInputMessage
    // copies them.
    QVector<QByteArray> texts;
    bool select = false;
    // Set when a non-select statement wrote its single returned row straight into outputBuffer;
    // next reports that row once.
    bool singletonPending = false;

    ~Impl() { release(); }

    // cursor is cleared before close is called, so a failure leaves no stale pointer. If close
    // throws, the error is dropped and the handle is released, so this never throws, not even from
    // the destructor.
    void closeCursor()
    {
        if (!cursor)
            return;
        IResultSet *c = cursor;
        cursor = nullptr;
        try {
            fb::call([&](ThrowStatusWrapper *st) { c->close(st); });
        } catch (const DbError &) {
            c->release();
        }
    }

    void release()
    {
        closeCursor();
        for (IMessageMetadata **meta : {&declaredInput, &input, &output})
            if (*meta) {
                (*meta)->release();
                *meta = nullptr;
            }
        if (statement) {
            statement->release();
            statement = nullptr;
        }
    }
};

// NamedParams yields one name per occurrence, so "A = :X or B = :X" gives two slots named X, and
// one bind fills both.
Statement::Statement(Database &db, const QString &sql) : m_db(db), m_sql(sql), d(new Impl)
{
    const NamedParams parsed = NamedParams::parse(sql);
    m_positionalSql = parsed.sql;
    m_paramNames = parsed.names;
    m_values.resize(m_paramNames.size());
}

Statement::~Statement() = default;

bool Statement::hasParam(const QString &name) const
{
    // The name is upper-cased before the lookup, so "nome" finds a parameter stored as NOME.
    return m_paramNames.contains(name.toUpper());
}

// A name the SQL doesn't use is ignored without error.
void Statement::bind(const QString &name, const QVariant &value)
{
    const QString key = name.toUpper();
    for (int i = 0; i < m_paramNames.size(); ++i)
        if (m_paramNames[i] == key)
            m_values[i] = value;
}

// Slots whose names are absent from the map keep their earlier values.
void Statement::bindAll(const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        bind(it.key(), it.value());
}

void Statement::clearBindings()
{
    // An empty QVariant is invalid, so sentKind sends every slot as NULL until it is bound again.
    m_values.fill(QVariant());
}

bool Statement::isSelect() const
{
    return d->select;
}

// Runs only while no statement is held; execute calls it on first use, with that execute's
// transaction.
void Statement::prepare(Transaction &tx)
{
    const QByteArray sql = m_positionalSql.toUtf8();
    fb::call([&](ThrowStatusWrapper *st) {
        d->statement = m_db.handle()->prepare(st, tx.handle(), 0, sql.constData(), fb::dialect,
                                              IStatement::PREPARE_PREFETCH_METADATA);
        d->declaredInput = d->statement->getInputMetadata(st);
        for (unsigned i = 0; i < d->declaredInput->getCount(st); ++i) {
            // The low bit of a Firebird type is its nullable flag; clearing it makes SQL_VARYING +
            // 1 compare equal to SQL_VARYING.
            d->declaredTypes.append(d->declaredInput->getType(st, i) & ~1u);
            d->declaredLengths.append(d->declaredInput->getLength(st, i));
        }
        const unsigned type = d->statement->getType(st);
        // Both plain and "for update" selects return rows through a cursor; every other type runs
        // with a single execute.
        d->select = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
        return 0;
    });
    describeOutput();
}

namespace {

bool isTextType(unsigned type)
{
    return type == SQL_TEXT || type == SQL_VARYING;
}

enum class Sent { Null, Text, Integer, Double, Timestamp };

// Integer types, Bool included, are sent as 64-bit integers, floats as doubles, and dates as
// timestamps. Anything else goes as text for the engine to convert, except that an empty text for
// a non-text parameter becomes NULL: "" bound to an integer column is NULL, while "" bound to a
// varchar stays empty.
Sent sentKind(const QVariant &value, unsigned declaredType)
{
    if (value.isNull() || !value.isValid())
        return Sent::Null;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return Sent::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Sent::Double;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return Sent::Timestamp;
    default:
        if (!isTextType(declaredType) && value.toString().isEmpty())
            return Sent::Null;
        return Sent::Text;
    }
}

// The longest text a message carries; its length is 16 bits. The engine refuses a text
// longer than its column up to this length and could only be handed a cut one beyond it.
constexpr int longestSentText = 32765;

// Only texts past the 16-bit limit are refused here. The error carries the same status codes as
// the engine's own truncation error, so it can be handled the same way.
void refuseUnsendable(const QString &name, const QByteArray &text, unsigned declaredType,
                      unsigned declaredLength)
{
    if (text.size() <= longestSentText)
        return;
    const QString column = isTextType(declaredType)
        ? QStringLiteral("o campo aceita no máximo %1 bytes").arg(declaredLength)
        : QStringLiteral("o campo não é de texto");
    throw DbError(QStringLiteral("string right truncation: texto de %1 bytes para o parâmetro "
                                 "%2; %3")
                      .arg(text.size())
                      .arg(name, column),
                  isc_arith_except, {isc_arith_except, isc_string_truncation});
}

} // namespace

void Statement::buildInputMessage()
{
    const int count = int(m_paramNames.size());
    d->sent.resize(count);
    d->texts.resize(count);
    d->sentLengths.resize(count);
    // The message of the last execute serves again while every parameter is sent alike; it
    // goes at the first difference, so a refusal half-way leaves none that disagrees.
    for (int i = 0; i < count; ++i) {
        const unsigned declared = d->declaredTypes[i];
        const Sent kind = sentKind(m_values[i], declared);
        unsigned length = 0;
        if (kind == Sent::Text) {
            d->texts[i] = m_values[i].toString().toUtf8();
            refuseUnsendable(m_paramNames[i], d->texts[i], declared, d->declaredLengths[i]);
            const unsigned declaredLength = isTextType(declared) ? d->declaredLengths[i] : 0;
            // Example: a text column declared 200 bytes long with "abc" bound gives 200; a
            // 300-byte text for it gives 300, so the slot length changes and the message is
            // rebuilt. A non-text column contributes 0.
            length = std::max({1u, declaredLength, unsigned(d->texts[i].size())});
        }
        // Any change in kind or length drops the cached message, e.g. a value going from NULL to
        // an integer. Later slots are still recorded, so the rebuild below matches every slot.
        if (d->input && (d->sent[i] != char(kind) || d->sentLengths[i] != length)) {
            d->input->release();
            d->input = nullptr;
        }
        d->sent[i] = char(kind);
        d->sentLengths[i] = length;
    }
    // Nothing changed: the earlier buffer, offsets and metadata still fit.
    if (d->input)
        return;

    // The builder starts from the declared metadata and overrides each slot. A NULL keeps its
    // declared type, while values travel as INT64, DOUBLE, TIMESTAMP or UTF-8 VARYING for the
    // engine to convert. Every type gets the nullable bit, so each slot has the indicator
    // fillInputMessage writes.
    fb::call([&](ThrowStatusWrapper *st) {
        IMetadataBuilder *builder = d->declaredInput->getBuilder(st);
        for (int i = 0; i < count; ++i) {
            const unsigned index = unsigned(i);
            switch (Sent(d->sent[i])) {
            case Sent::Null:
                builder->setType(st, index, d->declaredTypes[i] | 1u);
                break;
            case Sent::Text: {
                const unsigned declaredLength
                    = isTextType(d->declaredTypes[i]) ? d->declaredLengths[i] : 0;
                builder->setType(st, index, SQL_VARYING | 1u);
                builder->setCharSet(st, index, utf8CharSet);
                builder->setLength(st, index,
                                   std::max({1u, declaredLength, unsigned(d->texts[i].size())}));
                break;
            }
            case Sent::Integer:
                builder->setType(st, index, SQL_INT64 | 1u);
                builder->setScale(st, index, 0);
                builder->setLength(st, index, 8);
                break;
            case Sent::Double:
                builder->setType(st, index, SQL_DOUBLE | 1u);
                builder->setScale(st, index, 0);
                builder->setLength(st, index, 8);
                break;
            case Sent::Timestamp:
                builder->setType(st, index, SQL_TIMESTAMP | 1u);
                builder->setLength(st, index, sizeof(ISC_TIMESTAMP));
                break;
            }
        }
        d->input = builder->getMetadata(st);
        builder->release();
        // Offsets are read back from the built metadata, not computed here, since the engine
        // decides the alignment.
        d->inputBuffer.resize(int(d->input->getMessageLength(st)));
        d->inOffsets.resize(count);
        d->inNullOffsets.resize(count);
        for (int i = 0; i < count; ++i) {
            d->inOffsets[i] = d->input->getOffset(st, unsigned(i));
            d->inNullOffsets[i] = d->input->getNullOffset(st, unsigned(i));
        }
        return 0;
    });
}

// Relies on buildInputMessage having run just before: the kinds in sent and the bytes in texts
// come from it.
void Statement::fillInputMessage()
{
    char *buffer = d->inputBuffer.data();
    for (int i = 0; i < m_paramNames.size(); ++i) {
        const QVariant &value = m_values[i];
        char *data = buffer + d->inOffsets[i];
        auto *null = reinterpret_cast<short *>(buffer + d->inNullOffsets[i]);
        const Sent kind = Sent(d->sent[i]);
        *null = kind == Sent::Null ? -1 : 0;
        switch (kind) {
        case Sent::Null:
            break;
        case Sent::Text: {
            const QByteArray &text = d->texts[i];
            // The cast cannot overflow: refuseUnsendable already threw for any text longer than
            // 32765 bytes.
            const auto length = static_cast<unsigned short>(text.size());
            // VARYING layout: a 2-byte length, then the bytes, with no terminator.
            std::memcpy(data, &length, sizeof length);
            std::memcpy(data + sizeof length, text.constData(), size_t(text.size()));
            break;
        }
        case Sent::Integer: {
            const qint64 number = value.toLongLong();
            std::memcpy(data, &number, sizeof number);
            break;
        }
        case Sent::Double: {
            const double number = value.toDouble();
            std::memcpy(data, &number, sizeof number);
            break;
        }
        case Sent::Timestamp: {
            // A date is midnight, even on a day that a clock change starts at midnight.
            QDate date = value.toDate();
            QTime time(0, 0);
            if (value.typeId() == QMetaType::QDateTime) {
                const QDateTime moment = value.toDateTime();
                date = moment.date();
                time = moment.time();
            }
            const ISC_TIMESTAMP stamp = fb::timestamp(date, time);
            std::memcpy(data, &stamp, sizeof stamp);
            break;
        }
        }
    }
}

// Resets all the parallel vectors, so index i in each one describes output column i.
void Statement::describeOutput()
{
    fb::call([&](ThrowStatusWrapper *st) {
        d->output = d->statement->getOutputMetadata(st);
        const unsigned count = d->output->getCount(st);
        m_columns.clear();
        d->types.clear();
        d->offsets.clear();
        d->nullOffsets.clear();
        d->charSets.clear();
        d->scales.clear();
        d->lengths.clear();
        for (unsigned i = 0; i < count; ++i) {
            ColumnInfo column;
            // Aliases are upper-cased so that value(name), which upper-cases its argument, matches
            // regardless of case.
            column.name = QString::fromUtf8(d->output->getAlias(st, i)).toUpper();
            const unsigned type = d->output->getType(st, i) & ~1u;
            const int scale = d->output->getScale(st, i);
            const unsigned charSet = d->output->getCharSet(st, i);
            const unsigned length = d->output->getLength(st, i);
            column.nullable = d->output->isNullable(st, i);
            switch (type) {
            case SQL_TEXT:
            case SQL_VARYING:
                column.kind = ColumnInfo::Text;
                // The length comes in bytes; UTF-8 takes up to 4 bytes a character, so a reported
                // 200 becomes 50 characters.
                column.length = int(charSet == utf8CharSet ? length / 4 : length);
                break;
            case SQL_SHORT:
                // A scaled exact type such as NUMERIC(9,2) is reported as Float; value and number
                // apply the scale.
                column.kind = scale ? ColumnInfo::Float : ColumnInfo::SmallInt;
                break;
            case SQL_LONG:
                column.kind = scale ? ColumnInfo::Float : ColumnInfo::Integer;
                break;
            case SQL_INT64:
                column.kind = scale ? ColumnInfo::Float : ColumnInfo::BigInt;
                break;
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                column.kind = ColumnInfo::Float;
                break;
            case SQL_TIMESTAMP:
                column.kind = ColumnInfo::DateTime;
                break;
            case SQL_TYPE_DATE:
                column.kind = ColumnInfo::Date;
                break;
            case SQL_TYPE_TIME:
                column.kind = ColumnInfo::Time;
                break;
            case SQL_BOOLEAN:
                column.kind = ColumnInfo::Boolean;
                break;
            default:
                column.kind = ColumnInfo::Other;
                break;
            }
            m_columns.append(column);
            d->types.append(type);
            d->offsets.append(d->output->getOffset(st, i));
            d->nullOffsets.append(d->output->getNullOffset(st, i));
            d->charSets.append(charSet);
            d->scales.append(scale);
            d->lengths.append(int(length));
        }
        d->outputBuffer.resize(int(d->output->getMessageLength(st)));
        return 0;
    });
}

void Statement::execute(Transaction &tx)
{
    // A new execution first drops any open cursor and any pending row, so rows from the previous
    // run are never read again.
    d->closeCursor();
    d->singletonPending = false;
    if (!d->statement)
        prepare(tx);
    buildInputMessage();
    fillInputMessage();
    auto *in = reinterpret_cast<unsigned char *>(d->inputBuffer.data());
    fb::call([&](ThrowStatusWrapper *st) {
        if (d->select) {
            d->cursor = d->statement->openCursor(st, tx.handle(), d->input, in, d->output, 0);
        } else {
            // A non-select with output columns, such as an insert with a returning clause, gets
            // its one row written straight into outputBuffer.
            const bool returns = !m_columns.isEmpty();
            d->statement->execute(st, tx.handle(), d->input, in, returns ? d->output : nullptr,
                                  returns ? d->outputBuffer.data() : nullptr);
            d->singletonPending = returns;
        }
        return 0;
    });
}

// Asks the engine for the count of the latest execution; this needs the statement to have been
// prepared by an earlier execute.
qint64 Statement::rowsAffected() const
{
    return qint64(
        fb::call([&](ThrowStatusWrapper *st) { return d->statement->getAffectedRecords(st); }));
}

bool Statement::next()
{
    // A pending returned row makes the first next true without a fetch; the second call returns
    // false, since no cursor is open.
    if (d->singletonPending) {
        d->singletonPending = false;
        return true;
    }
    if (!d->cursor)
        return false;
    const int result = fb::call(
        [&](ThrowStatusWrapper *st) { return d->cursor->fetchNext(st, d->outputBuffer.data()); });
    // Any result other than RESULT_OK ends the rows; the cursor is closed so later calls return
    // false without calling the engine.
    if (result == IStatus::RESULT_OK)
        return true;
    d->closeCursor();
    return false;
}

void Statement::close()
{
    d->closeCursor();
    d->singletonPending = false;
}

// Linear search by upper-cased name; when two columns share an alias, the first one wins. An
// unknown name throws.
QVariant Statement::value(const QString &column) const
{
    const QString key = column.toUpper();
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name == key)
            return value(i);
    throw DbError(QStringLiteral("Coluna inexistente: %1").arg(column));
}

namespace {

template<typename T> T read(const char *data)
{
    // memcpy reads the value even where the offset isn't aligned for T, without casting the
    // buffer's pointer.
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// The stored digits of an exact number, before its decimals are applied.
qint64 exactDigits(const char *data, unsigned type)
{
    switch (type) {
    case SQL_SHORT:
        return read<qint16>(data);
    case SQL_LONG:
        return read<qint32>(data);
    default:
        return read<qint64>(data);
    }
}

} // namespace

QVariant Statement::value(int column) const
{
    // A NULL column gives an invalid QVariant, whatever its type.
    if (isNull(column))
        return {};
    const bool exact = d->scales[column] == 0;
    switch (d->types[column]) {
    case SQL_VARYING:
    case SQL_TEXT:
        return QString::fromUtf8(text(column));
    case SQL_SHORT:
    case SQL_LONG:
        // SMALLINT and INTEGER come back as int and BIGINT as qint64; a scaled value becomes a
        // double, e.g. stored 12345 at scale -2 gives 123.45.
        return exact ? QVariant(int(integer(column))) : QVariant(number(column));
    case SQL_INT64:
        return exact ? QVariant(integer(column)) : QVariant(number(column));
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return number(column);
    case SQL_TIMESTAMP:
        return QDateTime(date(column), time(column));
    case SQL_TYPE_DATE:
        return date(column);
    case SQL_TYPE_TIME:
        return time(column);
    case SQL_BOOLEAN:
        // A boolean takes one byte, and any value other than 0 reads as true.
        return *(d->outputBuffer.constData() + d->offsets[column]) != 0;
    default:
        throw DbError(
            QStringLiteral("Tipo de coluna não suportado: %1").arg(m_columns[column].name));
    }
}

bool Statement::isNull(int column) const
{
    // The engine writes a nonzero null indicator for a NULL column.
    return read<short>(d->outputBuffer.constData() + d->nullOffsets[column]) != 0;
}

qint64 Statement::integer(int column) const
{
    const unsigned type = d->types[column];
    const bool exact = type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64;
    if (exact && d->scales[column] == 0)
        return exactDigits(d->outputBuffer.constData() + d->offsets[column], type);
    // Scaled and floating values are rounded to the nearest integer, halves away from zero: 2.5 →
    // 3, -2.5 → -3. Non-numeric columns throw from number.
    return qint64(std::llround(number(column)));
}

double Statement::number(int column) const
{
    const char *data = d->outputBuffer.constData() + d->offsets[column];
    switch (d->types[column]) {
    case SQL_FLOAT:
        return read<float>(data);
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return read<double>(data);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const double digits = double(exactDigits(data, d->types[column]));
        const int scale = d->scales[column];
        // The scale is zero or negative: digits 12345 at scale -2 give 12345 × 0.01 = 123.45.
        return scale ? digits * std::pow(10.0, scale) : digits;
    }
    default:
        throw DbError(QStringLiteral("A coluna %1 não é numérica").arg(m_columns[column].name));
    }
}

QByteArrayView Statement::text(int column) const
{
    const char *data = d->outputBuffer.constData() + d->offsets[column];
    if (d->types[column] == SQL_VARYING)
        return {data + sizeof(quint16), read<quint16>(data)};
    if (d->types[column] != SQL_TEXT)
        throw DbError(QStringLiteral("A coluna %1 não é de texto").arg(m_columns[column].name));
    // CHAR values are padded with spaces to the full byte length, so trailing spaces are trimmed:
    // CHAR(4) "AB  " reads as "AB".
    qsizetype length = d->lengths[column];
    while (length > 0 && data[length - 1] == ' ')
        --length;
    return {data, length};
}

QDate Statement::date(int column) const
{
    const char *data = d->outputBuffer.constData() + d->offsets[column];
    if (d->types[column] != SQL_TIMESTAMP && d->types[column] != SQL_TYPE_DATE)
        throw DbError(QStringLiteral("A coluna %1 não é uma data").arg(m_columns[column].name));
    unsigned y, m, dd;
    // A timestamp starts with its date part, so reading an ISC_DATE at the same offset gives the
    // date of a timestamp column as well.
    fb::util()->decodeDate(read<ISC_DATE>(data), &y, &m, &dd);
    return QDate(int(y), int(m), int(dd));
}

QTime Statement::time(int column) const
{
    const char *data = d->outputBuffer.constData() + d->offsets[column];
    ISC_TIME time;
    switch (d->types[column]) {
    case SQL_TIMESTAMP:
        time = read<ISC_TIMESTAMP>(data).timestamp_time;
        break;
    case SQL_TYPE_TIME:
        time = read<ISC_TIME>(data);
        break;
    case SQL_TYPE_DATE:
        // A date column has no time of day and reads as midnight, like a QDate sent as a
        // parameter.
        return QTime(0, 0);
    default:
        throw DbError(QStringLiteral("A coluna %1 não é uma hora").arg(m_columns[column].name));
    }
    unsigned h, mi, s, f;
    fb::util()->decodeTime(time, &h, &mi, &s, &f);
    // The engine counts fractions in ten-thousandths of a second; dividing by 10 gives
    // milliseconds, e.g. 12345 → 1234 ms.
    return QTime(int(h), int(mi), int(s), int(f / 10));
}
