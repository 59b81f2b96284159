/*
 * Gives a dataset's column its definition and the current record's value, always reaching the
 * record through its Dataset (currentValue, setCurrentValue, rowInPlace and the rows' originals).
 * The setters return the field itself so that a definition chains in one statement. The typed
 * getters first try to read the value straight from the open statement of a forward-only dataset,
 * and only otherwise go through value() and a QVariant. Display goes through format(), using
 * DisplayFormat and dd/MM/yyyy dates, and typed text comes back through setText(), which parses it
 * with the locale and Valores.
 */
#include "Field.h"

#include "Dataset.h"
#include "DisplayFormat.h"
#include "Valores.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

// The name is kept upper-case, as setLookup keeps its three names, whatever case the caller used.
Field::Field(Dataset *dataset, const QString &name, FieldType type, int size)
    : m_dataset(dataset), m_name(name.toUpper()), m_type(type), m_size(size)
{
}

Field &Field::setRequired(bool required)
{
    m_required = required;
    return *this;
}

Field &Field::setTag(int tag)
{
    m_tag = tag;
    return *this;
}

Field &Field::setDisplayLabel(const QString &label)
{
    m_label = label;
    return *this;
}

Field &Field::setDisplayFormat(const QString &format)
{
    m_format = format;
    return *this;
}

Field &Field::setDisplayWidth(int characters)
{
    m_displayWidth = characters;
    return *this;
}

Field &Field::setCurrency(bool currency)
{
    m_currency = currency;
    return *this;
}

Field &Field::setVisible(bool visible)
{
    m_visible = visible;
    return *this;
}

Field &Field::setCalculated()
{
    m_kind = Calculated;
    return *this;
}

Field &Field::setLookup(Dataset *lookup, const QString &lookupKey, const QString &resultField,
                        const QString &keyField)
{
    m_kind = Lookup;
    m_lookupDataset = lookup;
    m_lookupKey = lookupKey.toUpper();
    m_lookupResult = resultField.toUpper();
    m_keyField = keyField.toUpper();
    return *this;
}

Field &Field::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    return *this;
}

Qt::Alignment Field::alignment() const
{
    // An empty set of flags means that no alignment was chosen, so the type decides.
    if (m_alignment)
        return m_alignment;
    return isNumeric() ? Qt::AlignRight : Qt::AlignLeft;
}

int Field::displayWidth() const
{
    if (m_displayWidth > 0)
        return m_displayWidth;
    // A string is as wide as its declared size, but at least one character, so a size of 0 still
    // gives 1.
    switch (m_type) {
    case FieldType::String:
        return qMax(m_size, 1);
    case FieldType::Date:
        return 10;
    case FieldType::DateTime:
        return 18;
    case FieldType::Float:
        return 15;
    default:
        return 10;
    }
}

bool Field::isNumeric() const
{
    return m_type == FieldType::SmallInt || m_type == FieldType::Integer
        || m_type == FieldType::Float;
}

QVariant Field::value() const
{
    return m_dataset->currentValue(*this);
}

QVariant Field::oldValue() const
{
    const int row = m_dataset->recNo();
    // There is no current record when recNo is negative, and lookup and calculated fields have no
    // stored original, so both give a null QVariant.
    if (row < 0 || m_kind != Data)
        return {};
    return m_dataset->m_rows[size_t(row)].original.value(m_index);
}

void Field::setValue(const QVariant &value)
{
    m_dataset->setCurrentValue(*this, convert(value));
}

bool Field::isNull() const
{
    int column;
    // Asking the statement directly spares building a QVariant of the value only to test it.
    if (const Statement *row = m_dataset->rowInPlace(*this, column))
        return row->isNull(column);
    return value().isNull();
}

// The open query of a forward-only dataset when this field's value can be read there, as
// a getter for one of the types given wants it, without a QVariant; else null.
const Statement *Field::rowInPlace(int &column, std::initializer_list<FieldType> types) const
{
    if (std::find(types.begin(), types.end(), m_type) == types.end())
        return nullptr;
    const Statement *row = m_dataset->rowInPlace(*this, column);
    // A null column gives null here, so the caller falls back to value(), whose null QVariant
    // converts to 0 or to an invalid date or time.
    return row && !row->isNull(column) ? row : nullptr;
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    // Numbers with decimals and dates go through format() so that they read as they are displayed;
    // integers and text are given as they are.
    if (m_type == FieldType::Float || m_type == FieldType::Date || m_type == FieldType::DateTime)
        return format(v);
    return v.toString();
}

int Field::asInteger() const
{
    int column;
    if (const Statement *row = rowInPlace(column, {FieldType::SmallInt, FieldType::Integer}))
        return int(row->integer(column));
    return value().toInt();
}

double Field::asFloat() const
{
    int column;
    if (const Statement *row = rowInPlace(column, {FieldType::Float}))
        return row->number(column);
    return value().toDouble();
}

QDateTime Field::asDateTime() const
{
    return value().toDateTime();
}

QDate Field::asDate() const
{
    int column;
    if (const Statement *row = rowInPlace(column, {FieldType::Date, FieldType::DateTime}))
        return row->date(column);
    return value().toDateTime().date();
}

QTime Field::asTime() const
{
    int column;
    if (const Statement *row = rowInPlace(column, {FieldType::Date, FieldType::DateTime}))
        return row->time(column);
    return value().toDateTime().time();
}

QByteArray Field::asUtf8() const
{
    int column;
    if (const Statement *row = rowInPlace(column, {FieldType::String})) {
        const QByteArrayView text = row->text(column);
        // fromRawData does not copy: the bytes still belong to the statement's row.
        return QByteArray::fromRawData(text.data(), text.size());
    }
    return value().toString().toUtf8();
}

QVariant Field::convert(const QVariant &value) const
{
    // A null value and an invalid one both become an invalid QVariant, which is what null stores.
    if (value.isNull() || !value.isValid())
        return {};
    // A value read already of the field's type is kept as it is: most of a query's are.
    switch (m_type) {
    case FieldType::String:
        return value.typeId() == QMetaType::QString ? value : value.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
        return value.typeId() == QMetaType::Int ? value : value.toInt();
    case FieldType::Float:
        return value.typeId() == QMetaType::Double ? value : value.toDouble();
    case FieldType::Date:
    case FieldType::DateTime:
        if (value.typeId() == QMetaType::QDateTime)
            return value;
        // A QDate becomes the start of that day (00:00), so that both date types always hold a
        // QDateTime.
        return value.typeId() == QMetaType::QDate ? value.toDate().startOfDay()
                                                  : value.toDateTime();
    }
    // This is reached only by a type value outside the enumeration.
    return value;
}

QString Field::format(const QVariant &value) const
{
    if (value.isNull())
        return {};
    // The default QLocale is the one the program sets for itself, as DisplayFormat also relies on
    // it.
    const QLocale locale;
    switch (m_type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        if (!m_format.isEmpty())
            return DisplayFormat::number(value.toDouble(), m_format);
        return value.toString();
    case FieldType::Float: {
        if (!m_format.isEmpty())
            return DisplayFormat::number(value.toDouble(), m_format);
        if (m_currency)
            return DisplayFormat::number(value.toDouble(), QStringLiteral("###,###,##0.00"));
        // Fifteen significant digits are used, and 'g' switches to exponent notation for very
        // large or very small values.
        return locale.toString(value.toDouble(), 'g', 15);
    }
    case FieldType::Date:
        return value.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::DateTime: {
        const QDateTime moment = value.toDateTime();
        // A moment at exactly midnight is shown as its date alone, so a time of 00:00:00 cannot be
        // told apart from a plain date.
        if (moment.time() == QTime(0, 0))
            return moment.date().toString(QStringLiteral("dd/MM/yyyy"));
        return moment.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    default:
        return value.toString();
    }
}

int Field::decimals() const
{
    if (!m_format.isEmpty())
        return DisplayFormat::decimals(m_format);
    // With no mask, a currency field takes 2 decimals and any other amount takes 8.
    return m_currency ? 2 : 8;
}

QString Field::displayText() const
{
    return format(value());
}

bool Field::setText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Text is stored untrimmed, and only a fully empty entry becomes null: "  " is kept as two
    // spaces.
    if (m_type == FieldType::String) {
        setValue(text.isEmpty() ? QVariant() : QVariant(text));
        return true;
    }
    // For every other type, a blank entry clears the value rather than failing.
    if (trimmed.isEmpty()) {
        clear();
        return true;
    }
    const QLocale locale;
    bool ok = false;
    QVariant parsed;
    switch (m_type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        parsed = locale.toInt(trimmed, &ok);
        break;
    case FieldType::Float: {
        // The field's decimals are passed along, so a currency field with no mask reads amounts
        // with at most 2; an empty optional means the text was refused.
        const std::optional<double> amount = Valores::leValor(trimmed, decimals());
        ok = amount.has_value();
        parsed = amount.value_or(0);
        break;
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        const Valores::DataDigitada typed = Valores::leData(trimmed);
        // A date the user emptied clears the field, just as blank text does.
        if (typed.vazia) {
            clear();
            return true;
        }
        ok = typed.data.isValid();
        // Only the date is read, so even a DateTime field stores midnight of the typed day.
        parsed = typed.data.startOfDay();
        break;
    }
    case FieldType::String:
        break;
    }
    // On failure the value is left untouched and false is returned.
    if (ok)
        setValue(parsed);
    return ok;
}

bool Field::isValidChar(QChar c) const
{
    // This filters keystrokes only; the full text is still checked by setText. Dates and strings
    // accept any character.
    switch (m_type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        // The thousands separator too, as the number is shown.
        return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-')
            || c == QLatin1Char('.');
    case FieldType::Float:
        // The thousands separator too: a full stop dropped would change the magnitude.
        return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char(',')
            || c == QLatin1Char('.');
    default:
        return true;
    }
}
