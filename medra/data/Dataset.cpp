/*
 * Holds the result of a query as fields and rows, with navigation, editing and writing back
 * through generated or given SQL, and relays its signals through DataSource. runQuery() binds the
 * parameters, master fields first, executes in an own read-only transaction and maps each data
 * field to its column; readRows() then copies every row and commits, while a forward-only dataset
 * keeps the open cursor and reads one row at a time. Edits change m_rows in place; post() and
 * remove() run the insert, modify or delete statement in a Transaction guard, binding OLD_
 * parameters from each row's original values. m_state, m_current, m_bof and m_eof keep the
 * position, and every move runs through moveTo() and scrolled().
 */
#include "Dataset.h"

#include "NamedParams.h"

#include <QRegularExpression>

#include <algorithm>

// For table T, columns A and B and key A: modify is "update T set A = :A, B = :B where A =
// :OLD_A", insert lists A and B, delete reuses the :OLD_A condition, and refresh selects A and B
// where A = :A.
UpdateSql UpdateSql::forTable(const QString &table, const QStringList &columns,
                              const QStringList &key)
{
    QStringList sets, values, where;
    for (const QString &c : columns) {
        sets << QStringLiteral("  %1 = :%1").arg(c);
        values << QLatin1Char(':') + c;
    }
    // The OLD_ parameters find the stored row by its key as it was before the edit, even when the
    // edit changed the key.
    for (const QString &k : key)
        where << QStringLiteral("  %1 = :OLD_%1").arg(k);
    const QString condition = where.join(QStringLiteral(" and\n"));
    UpdateSql u;
    u.modifySql = QStringLiteral("update %1\nset\n%2\nwhere\n%3")
                      .arg(table, sets.join(QStringLiteral(",\n")), condition);
    u.insertSql
        = QStringLiteral("insert into %1\n  (%2)\nvalues\n  (%3)")
              .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    u.deleteSql = QStringLiteral("delete from %1\nwhere\n%2").arg(table, condition);
    // The refresh statement finds the row by the key's current values, not the OLD_ ones.
    QStringList keyWhere;
    for (const QString &k : key)
        keyWhere << QStringLiteral("  %1 = :%1").arg(k);
    u.refreshSql = QStringLiteral("Select \n  %1\nfrom %2 \nwhere\n%3")
                       .arg(columns.join(QStringLiteral(",\n  ")), table,
                            keyWhere.join(QStringLiteral(" and\n")));
    return u;
}

// A query's open result: its read-only transaction, its statement and each field's column.
struct Dataset::Cursor {
    // Own sharing keeps the guards made while the cursor reads, such as a write, out of this
    // read-only transaction.
    Cursor(Database &db, const QString &sql)
        : tx(db, Transaction::ReadOnly, Transaction::Own), statement(db, sql)
    {
    }
    Transaction tx;
    Statement statement;
    QVector<int> columnOf; // by field index; -1 for a field of no column
    QVector<bool> inPlace; // by field index: the column is read as the field's type
};

Dataset::Dataset(Database &db, const QString &name, QObject *parent) : QObject(parent), m_db(db)
{
    setObjectName(name);
}

Dataset::~Dataset() = default;

void Dataset::setForwardOnly(bool on)
{
    // The new mode takes effect at the next open().
    close();
    m_forwardOnly = on;
}

void Dataset::setSql(const QStringList &lines)
{
    close();
    m_sql = lines;
}

void Dataset::setParam(const QString &name, const QVariant &value)
{
    // Names are kept in upper case, so "codigo" and "CODIGO" set the same parameter.
    m_params[name.toUpper()] = value;
}

QVariant Dataset::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

void Dataset::setMasterSource(DataSource *master)
{
    // Only the old master's connections to this dataset are removed.
    if (m_master)
        m_master->disconnect(this);
    m_master = master;
    if (!master)
        return;
    // A record change passes no field and always reopens; a field change passes the field, which
    // may be tested against the SQL's parameters.
    connect(master, &DataSource::recordChanged, this, [this] { masterChanged(nullptr); });
    connect(master, &DataSource::fieldChanged, this, [this](Field *f) { masterChanged(f); });
}

void Dataset::masterChanged(Field *changed)
{
    // An edit in progress is not thrown away by a reopen.
    if (!isActive() || isEditing())
        return;
    // A changed field reopens the detail only when its name is a parameter of the SQL: a master
    // field CODIGO changing reopens a query that uses :CODIGO.
    if (changed
        && !NamedParams::parse(m_sql.join(QLatin1Char('\n'))).names.contains(changed->fieldName()))
        return;
    close();
    open();
}

Field &Dataset::addField(const QString &name, FieldType type, int size)
{
    // The first declared field replaces the fields made from the query's columns.
    if (m_defaultFields) {
        m_fields.clear();
        m_defaultFields = false;
    }
    m_fields.push_back(std::make_unique<Field>(this, name, type, size));
    // The index is the field's position in m_fields and in each row's values.
    m_fields.back()->m_index = int(m_fields.size()) - 1;
    return *m_fields.back();
}

Field *Dataset::findField(const QString &name) const
{
    // Matching is by the upper-cased name, compared with fieldName() as it is held.
    const QString key = name.toUpper();
    for (const auto &f : m_fields)
        if (f->fieldName() == key)
            return f.get();
    return nullptr;
}

Field *Dataset::fieldByName(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        throw DbError(QStringLiteral("%1: campo '%2' não encontrado").arg(objectName(), name));
    return f;
}

QVariant Dataset::value(int row, int field) const
{
    // A lookup field is worked out on each read and never stored in the row.
    const Field &f = *m_fields[size_t(field)];
    const Row &r = m_rows[size_t(row)];
    return f.kind() == Field::Lookup ? lookupValue(f, r) : r.values.value(field);
}

// ---------------------------------------------------------------------------------------------

void Dataset::open()
{
    if (isActive())
        return;
    // The handler runs before the SQL is read, so it may still change the SQL or parameters.
    if (beforeOpen)
        beforeOpen(*this);
    // A forward-only dataset reads just the first row; otherwise every row is loaded and the first
    // becomes current.
    if (m_forwardOnly) {
        m_cursor = runQuery();
        fetch();
    } else {
        readRows();
        m_current = m_rows.empty() ? -1 : 0;
        m_eof = m_rows.empty();
    }
    m_bof = true;
    setState(Browse);
    // Views reset before afterOpen, and scrolled() comes last so afterScroll and recordChanged see
    // the first record.
    Q_EMIT rowsReset();
    if (afterOpen)
        afterOpen(*this);
    scrolled();
}

void Dataset::close()
{
    if (!isActive())
        return;
    m_rows.clear();
    // Dropping the cursor destroys its guard, which rolls back the read-only transaction of an
    // unfinished forward-only read.
    m_cursor.reset();
    m_read = 0;
    m_current = -1;
    m_eof = m_bof = true;
    setState(Inactive);
    Q_EMIT rowsReset();
    Q_EMIT recordChanged();
}

namespace {

// The type of the field a column gets when the dataset declares none.
FieldType defaultType(ColumnInfo::Kind kind)
{
    // BigInt and Boolean columns become Integer fields; Time and any other kind become String
    // fields.
    switch (kind) {
    case ColumnInfo::SmallInt:
        return FieldType::SmallInt;
    case ColumnInfo::Integer:
    case ColumnInfo::BigInt:
    case ColumnInfo::Boolean:
        return FieldType::Integer;
    case ColumnInfo::Float:
        return FieldType::Float;
    case ColumnInfo::Date:
    case ColumnInfo::DateTime:
        return FieldType::DateTime;
    default:
        return FieldType::String;
    }
}

// Whether the statement's typed reading gives the field's value as it is, with no conversion.
bool readsInPlace(ColumnInfo::Kind kind, FieldType type)
{
    // Boolean, Time and other columns always need conversion, even where the field type matches
    // the default one.
    const bool typed
        = kind != ColumnInfo::Boolean && kind != ColumnInfo::Time && kind != ColumnInfo::Other;
    return typed && defaultType(kind) == type;
}

} // namespace

void Dataset::createDefaultFields(const QVector<ColumnInfo> &columns)
{
    // Reopened with the same columns, the query keeps its fields: a field taken before a
    // refresh stays valid.
    const auto same = [](const ColumnInfo &c, const std::unique_ptr<Field> &f) {
        // A field matches its column when name, default type and length are equal; the
        // four-iterator std::equal also needs the same number of fields as columns.
        return c.name == f->fieldName() && defaultType(c.kind) == f->type()
            && c.length == f->size();
    };
    // Only fields made from columns are compared; declared fields never reach this function
    // through runQuery().
    if (m_defaultFields
        && std::equal(columns.begin(), columns.end(), m_fields.begin(), m_fields.end(), same))
        return;
    m_fields.clear();
    for (const ColumnInfo &c : columns)
        addField(c.name, defaultType(c.kind), c.length);
    m_defaultFields = true;
}

void Dataset::bindParams(Statement &statement) const
{
    // An active master's field of the parameter's name wins over a value given by setParam().
    Dataset *master = m_master ? m_master->dataset() : nullptr;
    for (const QString &name : statement.paramNames()) {
        Field *masterField = master && master->isActive() ? master->findField(name) : nullptr;
        statement.bind(name, masterField ? masterField->value() : m_params.value(name));
    }
}

std::unique_ptr<Dataset::Cursor> Dataset::runQuery()
{
    auto cursor = std::make_unique<Cursor>(m_db, m_sql.join(QLatin1Char('\n')));
    Statement &statement = cursor->statement;
    bindParams(statement);
    statement.execute(cursor->tx);
    // Fields are made from the columns only when none were declared or the current ones were made
    // this way.
    if (m_fields.empty() || m_defaultFields)
        createDefaultFields(statement.columns());
    // Fields that are not data fields keep -1 and are never read from the statement.
    cursor->columnOf.fill(-1, int(m_fields.size()));
    cursor->inPlace.fill(false, int(m_fields.size()));
    for (const auto &f : m_fields) {
        if (f->kind() != Field::Data)
            continue;
        // Should two columns share a name, the later one is used.
        for (int c = 0; c < statement.columnCount(); ++c)
            if (statement.columns()[c].name == f->fieldName()) {
                cursor->columnOf[f->index()] = c;
                cursor->inPlace[f->index()] = readsInPlace(statement.columns()[c].kind, f->type());
            }
        // A declared data field with no column throws; the cursor's destructor then rolls back its
        // transaction.
        if (cursor->columnOf[f->index()] < 0)
            throw DbError(
                QStringLiteral("%1: campo '%2' não encontrado").arg(objectName(), f->fieldName()));
    }
    return cursor;
}

void Dataset::readRows()
{
    const std::unique_ptr<Cursor> cursor = runQuery();
    m_rows.clear();
    while (cursor->statement.next()) {
        Row row;
        // Each row gets a fresh id, so a bookmark from before a reread matches no new row.
        row.id = m_nextId++;
        row.values.resize(int(m_fields.size()));
        for (const auto &f : m_fields)
            if (const int c = cursor->columnOf[f->index()]; c >= 0)
                row.values[f->index()] = f->convert(cursor->statement.value(c));
        // The original values feed the OLD_ parameters of a later update or delete.
        row.original = row.values;
        calculate(row);
        m_rows.push_back(std::move(row));
    }
    // The read-only transaction ends once every row has been copied.
    cursor->tx.commit();
}

// The query's next row becomes the current one; after the last, the query is closed. The
// current record is never one of m_rows, so nothing that edits or marks rows finds one.
void Dataset::fetch()
{
    // m_read counts the rows fetched, which first() uses to tell whether the cursor is still on
    // the first row.
    if (m_cursor->statement.next()) {
        ++m_read;
        m_eof = false;
        return;
    }
    m_eof = true;
    // With the cursor gone, currentValue() looks in the empty m_rows and gives null.
    m_cursor->tx.commit();
    m_cursor.reset();
}

const Statement *Dataset::rowInPlace(const Field &field, int &column) const
{
    // Only an open forward-only cursor with a field read as its own type hands out the statement;
    // column is set only then.
    if (!m_cursor || !m_cursor->inPlace[field.index()])
        return nullptr;
    column = m_cursor->columnOf[field.index()];
    return &m_cursor->statement;
}

// The row is put at the end of m_rows for the call, becomes the current record in Browse state, is
// copied back after the handler and removed, and the position and state are restored.
void Dataset::calculate(Row &row)
{
    if (!onCalcFields)
        return;
    // The handler writes through the fields of the current record.
    const int saved = m_current;
    m_rows.push_back(row);
    m_current = int(m_rows.size()) - 1;
    const State savedState = m_state;
    m_state = Browse;
    onCalcFields(*this);
    m_state = savedState;
    row = m_rows.back();
    m_rows.pop_back();
    m_current = saved;
}

QStringList Dataset::keyFields() const
{
    // Keys come from the OLD_ parameters of the delete statement, or of the modify statement when
    // there is none: ":OLD_A and :old_b" gives A and B.
    static const QRegularExpression oldParam(QStringLiteral(":OLD_(\\w+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList keys;
    auto it = oldParam.globalMatch(m_update.deleteSql.isEmpty() ? m_update.modifySql
                                                                : m_update.deleteSql);
    while (it.hasNext())
        keys << it.next().captured(1).toUpper();
    return keys;
}

void Dataset::refresh()
{
    if (!isActive())
        return;
    // A forward-only dataset cannot be reread in place, so it is reopened from the first row.
    if (m_forwardOnly) {
        close();
        open();
        return;
    }
    // A pending edit is posted first, so the reread includes it.
    if (isEditing())
        post();
    QVariantList keyValues;
    const QStringList keys = keyFields();
    const int position = m_current;
    // The key values of the current record are saved before the reread, to find the same record
    // afterwards.
    for (const QString &k : keys)
        keyValues << (findField(k) ? findField(k)->value() : QVariant());
    readRows();
    // Both flags are cleared here; the move that follows sets them again.
    m_eof = m_bof = false;
    Q_EMIT rowsReset();
    if (keys.isEmpty() || !locate(keys, keyValues)) {
        // With no key or no match the old position is kept within range: from row 7 with five rows
        // left, row 4 becomes current.
        m_current = m_rows.empty() ? -1 : qBound(0, position, int(m_rows.size()) - 1);
        m_eof = m_rows.empty();
        scrolled();
    }
}

// ---------------------------------------------------------------------------------------------

void Dataset::setState(State state)
{
    // stateChanged is emitted only for a real change.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void Dataset::scrolled()
{
    if (afterScroll)
        afterScroll(*this);
    Q_EMIT recordChanged();
}

void Dataset::moveTo(int row)
{
    if (!isActive())
        return;
    // A forward-only dataset cannot move to an arbitrary row.
    if (m_forwardOnly)
        throw DbError(QStringLiteral("%1: os registros só podem ser lidos em ordem, uma vez")
                          .arg(objectName()));
    // A pending edit is posted before moving; if posting throws, the position stays as it was.
    if (isEditing())
        post();
    // Out-of-range rows are clamped: -1 gives row 0 with bof set, a row past the end gives the
    // last row with eof set.
    m_bof = m_eof = false;
    if (m_rows.empty()) {
        m_current = -1;
        m_bof = m_eof = true;
    } else if (row < 0) {
        m_current = 0;
        m_bof = true;
    } else if (row >= int(m_rows.size())) {
        m_current = int(m_rows.size()) - 1;
        m_eof = true;
    } else {
        m_current = row;
    }
    scrolled();
}

void Dataset::first()
{
    // A forward-only dataset that has fetched at most one row is already on the first; any other
    // forward-only case reaches moveTo(), which throws.
    if (m_forwardOnly && m_read <= 1)
        return;
    moveTo(0);
    // moveTo(0) clears bof, so it is set again here.
    m_bof = true;
}

void Dataset::last()
{
    // On an empty dataset moveTo(-1) takes the empty-rows branch.
    moveTo(int(m_rows.size()) - 1);
    m_eof = true;
}

void Dataset::next()
{
    if (!m_forwardOnly) {
        moveTo(m_current + 1);
        return;
    }
    // After the last row the cursor is gone and next() does nothing.
    if (!m_cursor)
        return;
    m_bof = false;
    fetch();
    scrolled();
}

void Dataset::prior()
{
    moveTo(m_current - 1);
}

namespace {

bool matches(const Field &field, const QVariant &value, const QVariant &wanted, int options)
{
    // A null wanted value matches only a null value.
    if (wanted.isNull())
        return value.isNull();
    if (value.isNull())
        return false;
    const Qt::CaseSensitivity cs
        = options & Dataset::CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Text comparison drops trailing spaces from both sides, so "AB  " equals "AB"; with
    // PartialKey only the stored value is trimmed and it must start with the wanted text, so "A"
    // finds "AB"; a non-string field is compared through its formatted value.
    if (field.type() == FieldType::String || options & Dataset::PartialKey) {
        QString have = field.type() == FieldType::String ? value.toString() : field.format(value);
        QString want = wanted.toString();
        while (have.endsWith(QLatin1Char(' ')))
            have.chop(1);
        if (options & Dataset::PartialKey)
            return have.startsWith(want, cs);
        while (want.endsWith(QLatin1Char(' ')))
            want.chop(1);
        return have.compare(want, cs) == 0;
    }
    // Numbers compare as doubles, so 2 and 2.0 match.
    if (field.isNumeric())
        return value.toDouble() == wanted.toDouble();
    // Other types compare after the wanted value is converted by the field.
    return value == field.convert(wanted);
}

} // namespace

bool Dataset::locate(const QString &field, const QVariant &value, int options)
{
    return locate(QStringList {field}, QVariantList {value}, options);
}

bool Dataset::locate(const QStringList &fields, const QVariantList &values, int options)
{
    if (!isActive())
        return false;
    // An unknown field name throws before any row is searched.
    QVector<Field *> searched;
    for (const QString &name : fields)
        searched << fieldByName(name);
    // The first matching row wins; a missing value in values is taken as null. A forward-only
    // dataset has no rows here, so nothing is found.
    for (size_t r = 0; r < m_rows.size(); ++r) {
        bool all = true;
        for (int i = 0; i < searched.size() && all; ++i)
            all = matches(*searched[i], value(int(r), searched[i]->index()), values.value(i),
                          options);
        if (all) {
            moveTo(int(r));
            return true;
        }
    }
    return false;
}

Dataset::Bookmark Dataset::bookmark() const
{
    // With no current record the bookmark is 0.
    return m_current >= 0 ? m_rows[size_t(m_current)].id : 0;
}

bool Dataset::gotoBookmark(Bookmark bookmark)
{
    // Ids are renewed on every read, so a bookmark taken before refresh() is not found after it.
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].id == bookmark) {
            moveTo(int(r));
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------------------------

QVariant Dataset::currentValue(const Field &field) const
{
    // With an open cursor the value is read from the statement's current row; a field of no column
    // gives null.
    if (m_cursor) {
        const int column = m_cursor->columnOf[field.index()];
        return column < 0 ? QVariant() : field.convert(m_cursor->statement.value(column));
    }
    if (m_current < 0 || m_current >= int(m_rows.size()))
        return {};
    return value(m_current, field.index());
}

void Dataset::setCurrentValue(Field &field, const QVariant &value)
{
    // Lookup fields cannot be set; calculated fields may be set outside an edit, which is how
    // onCalcFields fills them.
    if (field.kind() == Field::Lookup)
        throw DbError(QStringLiteral("%1: campo '%2' não pode ser alterado")
                          .arg(objectName(), field.fieldName()));
    if (m_current < 0)
        throw DbError(QStringLiteral("%1: não há registro corrente").arg(objectName()));
    const bool calculating = field.kind() == Field::Calculated;
    if (!isEditing() && !calculating)
        throw DbError(QStringLiteral("%1: o registro não está em edição").arg(objectName()));
    QVariant &slot = m_rows[size_t(m_current)].values[field.index()];
    // The nullness test keeps a change between null and an empty value from being skipped.
    if (slot == value && slot.isNull() == value.isNull())
        return;
    slot = value;
    // A calculated field returns here, with no recalculation and no signal, so onCalcFields
    // setting fields does not call itself again.
    if (calculating)
        return;
    if (onCalcFields)
        calculate(m_rows[size_t(m_current)]);
    Q_EMIT fieldChanged(&field);
}

QVariant Dataset::lookupValue(const Field &field, const Row &row) const
{
    Dataset *lookup = field.lookupDataset();
    const Field *key = findField(field.keyField());
    if (!lookup || !lookup->isActive() || !key)
        return {};
    const QVariant wanted = row.values.value(key->index());
    const Field *lookupKey = lookup->findField(field.lookupKeyField());
    const Field *result = lookup->findField(field.lookupResultField());
    if (!lookupKey || !result || wanted.isNull())
        return {};
    // The lookup dataset is scanned row by row and the first row whose key matches gives the
    // value.
    for (int r = 0; r < lookup->recordCount(); ++r)
        if (matches(*lookupKey, lookup->value(r, lookupKey->index()), wanted, NoOptions))
            return lookup->value(r, result->index());
    return {};
}

void Dataset::startNewRecord(size_t position)
{
    if (!isActive())
        throw DbError(QStringLiteral("%1: a tabela não está aberta").arg(objectName()));
    if (m_forwardOnly)
        throw DbError(QStringLiteral("%1: a tabela só pode ser lida").arg(objectName()));
    // A pending edit is posted before the new row is made.
    if (isEditing())
        post();
    // The new row starts with all values null and its original equal to them.
    Row row;
    row.id = m_nextId++;
    row.values.resize(int(m_fields.size()));
    row.original = row.values;
    m_rows.insert(m_rows.begin() + qint64(position), row);
    m_current = int(position);
    m_bof = m_eof = false;
    setState(Insert);
    Q_EMIT rowsReset();
    // onNewRecord sees the new row as current in Insert state, so it can set defaults.
    if (onNewRecord)
        onNewRecord(*this);
    Q_EMIT recordChanged();
}

void Dataset::append()
{
    startNewRecord(m_rows.size());
}

void Dataset::insert()
{
    // The new row goes before the current one, or first when there is none.
    startNewRecord(m_current < 0 ? 0 : size_t(m_current));
}

void Dataset::edit()
{
    if (isEditing())
        return;
    if (!isActive() || m_current < 0)
        throw DbError(QStringLiteral("%1: não há registro para alterar").arg(objectName()));
    // The copy is what cancel() restores.
    m_backup = m_rows[size_t(m_current)];
    setState(Edit);
}

void Dataset::bindRecord(Statement &statement, const Row &row) const
{
    for (const QString &name : statement.paramNames()) {
        // OLD_X binds X's original value, any other name binds the field's current value, and a
        // name with no field takes the dataset's parameter.
        const bool old = name.startsWith(QLatin1String("OLD_"));
        const Field *f = findField(old ? name.mid(4) : name);
        if (f)
            statement.bind(name, (old ? row.original : row.values).value(f->index()));
        else
            statement.bind(name, m_params.value(name));
    }
}

void Dataset::runWrite(const QString &sql, const Row &row)
{
    // An empty statement means the dataset cannot write that kind of change.
    if (sql.isEmpty())
        throw DbError(QStringLiteral("%1: tabela somente para leitura").arg(objectName()));
    // Inside an active shared transaction this guard joins it and the write commits with the outer
    // operation.
    Transaction tx(m_db);
    Statement statement(m_db, sql);
    bindRecord(statement, row);
    statement.execute(tx);
    tx.commit();
}

void Dataset::post()
{
    if (!isEditing())
        return;
    if (beforePost)
        beforePost(*this);
    // Only data fields are checked for required values.
    for (const auto &f : m_fields)
        if (f->required() && f->kind() == Field::Data && f->isNull())
            throw DbError(QStringLiteral("O campo '%1' deve ter um valor").arg(f->displayLabel()));
    Row &row = m_rows[size_t(m_current)];
    if (m_state == Insert) {
        try {
            runWrite(m_update.insertSql, row);
        } catch (const DbError &e) {
            // The second try takes the number after the one the other workstation got.
            if (!m_tableNumbersRows || !e.isUniqueViolation() || m_db.activeTransaction())
                throw;
            runWrite(m_update.insertSql, row);
        }
    } else {
        runWrite(m_update.modifySql, row);
    }
    // The stored row now holds these values, so the next update's OLD_ keys must match them.
    row.original = row.values;
    setState(Browse);
    if (afterPost)
        afterPost(*this);
    Q_EMIT recordChanged();
}

void Dataset::cancel()
{
    if (m_state == Insert) {
        // Cancelling an insert removes the row: with four rows and the new one last, three remain
        // and row 2 becomes current.
        m_rows.erase(m_rows.begin() + m_current);
        m_current = qMin(m_current, int(m_rows.size()) - 1);
        m_eof = m_rows.empty();
        Q_EMIT rowsReset();
    } else if (m_state == Edit) {
        // Cancelling an edit puts back the copy taken by edit().
        m_rows[size_t(m_current)] = m_backup;
    } else {
        return;
    }
    setState(Browse);
    scrolled();
}

void Dataset::remove()
{
    if (!isActive() || m_current < 0)
        throw DbError(QStringLiteral("%1: não há registro para apagar").arg(objectName()));
    // A row being inserted was never stored, so it is only cancelled.
    if (m_state == Insert) {
        cancel();
        return;
    }
    // An edit is cancelled first, so the delete binds the stored values.
    if (m_state == Edit)
        cancel();
    if (beforeDelete)
        beforeDelete(*this);
    // If the delete fails the row stays in the dataset.
    runWrite(m_update.deleteSql, m_rows[size_t(m_current)]);
    m_rows.erase(m_rows.begin() + m_current);
    m_current = qMin(m_current, int(m_rows.size()) - 1);
    m_eof = m_rows.empty();
    Q_EMIT rowsReset();
    if (afterDelete)
        afterDelete(*this);
    scrolled();
}

// ---------------------------------------------------------------------------------------------

DataSource::DataSource(QObject *parent, Dataset *dataset) : QObject(parent)
{
    setDataset(dataset);
}

void DataSource::setDataset(Dataset *dataset)
{
    // The same dataset again changes nothing and emits nothing.
    if (dataset == m_dataset)
        return;
    // Only the connections made for the old dataset are removed.
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_dataset = dataset;
    // When the dataset is destroyed the source clears its pointer through setDataset(nullptr).
    if (dataset) {
        m_connections << connect(dataset, &Dataset::stateChanged, this, &DataSource::stateChanged)
                      << connect(dataset, &Dataset::recordChanged, this, &DataSource::recordChanged)
                      << connect(dataset, &Dataset::fieldChanged, this, &DataSource::fieldChanged)
                      << connect(dataset, &Dataset::rowsReset, this, &DataSource::rowsReset)
                      << connect(dataset, &QObject::destroyed, this,
                                 [this] { setDataset(nullptr); });
    }
    // Views learn of the new dataset and then re-read the current record.
    Q_EMIT datasetChanged();
    Q_EMIT recordChanged();
}
