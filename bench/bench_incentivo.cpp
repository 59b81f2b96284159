// The annual incentive of all 5570 municipalities of the 27 states, pactuated, with state
// exceptions for a few states and municipal exceptions for a few municipalities: the
// calculation against its delete and three passes (select, then insert or update each row)
// done directly on the client interface in one transaction (the ceiling), in the same run.
#include "data/Database.h"
#include "data/FirebirdApi.h"
#include "data/Schema.h"
#include "masterdata/IncentivoAnual.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Firebird;

namespace {

// The competence year every row of the bench carries. The direct passes send it as text, both as
// the cursor's one parameter and in each insert and update.
const QString year = QStringLiteral("2003");

// One stored row of the year's totals. The defaulted == compares state, city and all three shares
// exactly, so the direct passes must store the very same doubles as the calculation.
struct Row {
    QByteArray uf;
    qint64 city = 0;
    double federal = 0, state = 0, municipal = 0;
    bool operator==(const Row &) const = default;
};

// Fills the year's inputs in one transaction: a pactuation for each city of TB_CIDADE, one
// standard split, an exception for three states and one for every hundredth city.
void pactuate(Database &db)
{
    Transaction tx(db);
    Statement cities(db, "select CO_UF, CO_SEQ_CIDADE from TB_CIDADE");
    Statement pact(db, "insert into TB_CIDADE_PACTUACAO values (:A, :U, :C, '1', :P, :A)");
    Statement cityException(db,
                            "insert into TB_REPASSE_MUNICIPAL_EXCESSAO values (:A, :U, :C, "
                            "0.75)");
    cities.execute(tx);
    int n = 0;
    while (cities.next()) {
        // The population comes from n, the number of cities already pactuated. For example, n=0
        // gives 1000, n=1 gives 1000 + 7919 = 8919, and n=100 gives 1000 + 791900 % 500000 =
        // 292900.
        const QVariantMap row = {{"A", year},
                                 {"U", cities.value(0)},
                                 {"C", cities.value(1)},
                                 {"P", 1000.0 + (n * 7919) % 500000}};
        pact.bindAll(row);
        pact.execute(tx);
        // n is raised before the test, so the 100th, 200th and later cities get the 0.75 municipal
        // exception, with year, state and city taken from the same map.
        if (++n % 100 == 0) {
            cityException.bindAll(row);
            cityException.execute(tx);
        }
    }
    // The year's standard split, which the first pass joins to every pactuated city of the year.
    Statement standard(db, "insert into TB_REPASSE_MESTRE values (:A, 0.5, 0.5, 1.0)");
    standard.bind("A", year);
    standard.execute(tx);
    // Each of the three states gets 0.8 as its state share; the statement is prepared anew on each
    // turn of the loop.
    for (const char *uf : {"SE", "BA", "SP"}) {
        Statement stateException(db,
                                 "insert into TB_REPASSE_ESTADUAL_EXCESSAO values (:A, :U, "
                                 "0.8)");
        stateException.bindAll({{"A", year}, {"U", uf}});
        stateException.execute(tx);
    }
    tx.commit();
}

// The year's rows, to check that the direct passes write what the calculation writes.
QVector<Row> storedRows(Database &db)
{
    // Read-only. Ordering by state and city makes the vector independent of the order the rows
    // were inserted in, so two results compare element by element.
    Transaction tx(db, Transaction::ReadOnly);
    Statement st(db,
                 "select CO_UF, CO_CIDADE, VL_FEDERAL, VL_ESTADUAL, VL_MUNICIPAL from "
                 "TB_TOTAL_INCENTIVO_ANUAL where NU_ANO_COMPET = :A order by CO_UF, CO_CIDADE");
    st.bind("A", year);
    st.execute(tx);
    QVector<Row> rows;
    while (st.next())
        rows.append({st.value(0).toString().toUtf8(), st.value(1).toLongLong(),
                     st.value(2).toDouble(), st.value(3).toDouble(), st.value(4).toDouble()});
    return rows;
}

// Wall time in seconds of one full calculation through the application's own layer.
double calculation(Database &db)
{
    QElapsedTimer timer;
    timer.start();
    IncentivoAnual::calcula(db, year);
    return timer.nsecsElapsed() / 1e9;
}

// A message of text (the year, the state), integer and double fields on the client interface,
// for a statement's parameters or a cursor's columns (the engine converts to it).
class Message {
public:
    // The three field kinds. Each becomes a Firebird SQL type plus 1, the nullable form, whose
    // null flag the constructor clears.
    enum Type { Text, Integer, Double };

    // Builds the metadata of types.size() fields, then a zero-filled buffer of the message's
    // length. Errors throw through the wrapper, and m_st is kept by reference for later offset
    // lookups, so the wrapper must outlive the message.
    Message(ThrowStatusWrapper &st, const std::vector<Type> &types) : m_st(st)
    {
        IMetadataBuilder *b = fb::master()->getMetadataBuilder(&st, unsigned(types.size()));
        for (unsigned i = 0; i < types.size(); ++i) {
            switch (types[i]) {
            case Text:
                b->setType(&st, i, SQL_VARYING + 1);
                b->setCharSet(&st, i, 4);
                // A text field holds up to 16 bytes after its 2-byte length.
                b->setLength(&st, i, 16);
                break;
            case Integer:
                b->setType(&st, i, SQL_INT64 + 1);
                b->setLength(&st, i, 8);
                break;
            case Double:
                b->setType(&st, i, SQL_DOUBLE + 1);
                b->setLength(&st, i, 8);
                break;
            }
        }
        meta = b->getMetadata(&st);
        b->release();
        buffer = QByteArray(int(meta->getMessageLength(&st)), 0);
        // Every null flag is cleared once here. The setters never touch them, so each field stays
        // non-null for every execute and fetch.
        for (unsigned i = 0; i < types.size(); ++i)
            *reinterpret_cast<short *>(at(meta->getNullOffset(&st, i))) = 0;
    }
    // Only the metadata needs releasing; the buffer is a value member.
    ~Message() { meta->release(); }

    // VARCHAR layout: a 2-byte length, then the bytes. For example, "SE" writes 2, then 'S' and
    // 'E', at the field's offset.
    void setText(unsigned i, const QByteArray &text)
    {
        const auto n = static_cast<unsigned short>(text.size());
        std::memcpy(at(meta->getOffset(&m_st, i)), &n, 2);
        std::memcpy(at(meta->getOffset(&m_st, i)) + 2, text.constData(), n);
    }
    // The value is copied raw, in the machine's byte order, into the field's 8-byte slot.
    void set(unsigned i, qint64 value) { std::memcpy(at(meta->getOffset(&m_st, i)), &value, 8); }
    void set(unsigned i, double value) { std::memcpy(at(meta->getOffset(&m_st, i)), &value, 8); }
    // Reads the length prefix the engine wrote on the last fetch and returns that many bytes.
    QByteArray text(unsigned i)
    {
        unsigned short n = 0;
        std::memcpy(&n, at(meta->getOffset(&m_st, i)), 2);
        return QByteArray(at(meta->getOffset(&m_st, i)) + 2, n);
    }
    // Copies exactly 8 bytes, which matches the Integer and Double fields.
    template<class T> T get(unsigned i)
    {
        T value;
        std::memcpy(&value, at(meta->getOffset(&m_st, i)), 8);
        return value;
    }

    // Kept public so the cursor and execute calls can hand metadata and buffer straight to the
    // client interface.
    IMessageMetadata *meta = nullptr;
    QByteArray buffer;

private:
    char *at(unsigned offset) { return buffer.data() + offset; }
    ThrowStatusWrapper &m_st;
};

// One of the calculation's three passes: its select, an insert of a new municipality's shares
// and an update of those of a municipality an earlier pass wrote.
struct Pass {
    // The pass's cursor, with the year as its single parameter.
    const char *select;
    const char *insert;
    // Null for the first pass. It runs first on an empty set of written cities, so it only
    // inserts.
    const char *update;
    // The number of share columns after state, city and population in the select, and after year,
    // state and city in the insert.
    int shares;
};

// The order matters. The standard pass writes all three shares of each pactuated city; the state
// exception pass then replaces vl_estadual, and the municipal exception pass replaces
// vl_municipal.
const Pass passes[] = {
    {"select a.co_uf, a.co_cidade, a.qt_populacao, b.vl_repasse_federal_mestre, "
     "b.vl_repasse_estadual_mestre, b.vl_repasse_municipal_mestre "
     "from TB_CIDADE_PACTUACAO a, TB_REPASSE_MESTRE b "
     "where a.nu_ano_compet = ? and a.nu_ano_compet = b.nu_ano_compet",
     "insert into TB_TOTAL_INCENTIVO_ANUAL (nu_ano_compet, co_uf, co_cidade, vl_federal, "
     "vl_estadual, vl_municipal) values (?, ?, ?, ?, ?, ?)",
     nullptr, 3},
    {"select a.co_uf, a.co_cidade, a.qt_populacao, b.vl_repasse_estadual_excessao "
     "from TB_CIDADE_PACTUACAO a, TB_REPASSE_ESTADUAL_EXCESSAO b "
     "where a.nu_ano_compet = ? and b.nu_ano_compet = a.nu_ano_compet and b.co_uf = a.co_uf",
     "insert into TB_TOTAL_INCENTIVO_ANUAL (nu_ano_compet, co_uf, co_cidade, vl_estadual) "
     "values (?, ?, ?, ?)",
     "update TB_TOTAL_INCENTIVO_ANUAL set vl_estadual = ? "
     "where nu_ano_compet = ? and co_uf = ? and co_cidade = ?",
     1},
    {"select a.co_uf, a.co_cidade, a.qt_populacao, b.vl_repasse_municipal_excessao "
     "from TB_CIDADE_PACTUACAO a, TB_REPASSE_MUNICIPAL_EXCESSAO b "
     "where a.nu_ano_compet = ? and b.co_uf = a.co_uf and b.co_cidade = a.co_cidade "
     "and b.nu_ano_compet = a.nu_ano_compet",
     "insert into TB_TOTAL_INCENTIVO_ANUAL (nu_ano_compet, co_uf, co_cidade, vl_municipal) "
     "values (?, ?, ?, ?)",
     "update TB_TOTAL_INCENTIVO_ANUAL set vl_municipal = ? "
     "where nu_ano_compet = ? and co_uf = ? and co_cidade = ?",
     1},
};

// One pass on the client interface without our layer: the select's rows, each share times
// the population, inserted or updated as the calculation does (the bench's data has no nulls).
void runPass(ThrowStatusWrapper &st, IAttachment *att, ITransaction *tra, const Pass &pass,
             QSet<QPair<QByteArray, qint64>> &written)
{
    using T = Message::Type;
    const QByteArray yearText = year.toUtf8();
    // The cursor's one parameter, set once for the whole fetch loop.
    Message key(st, {T::Text});
    key.setText(0, yearText);
    // State, city and population, then the shares; the engine converts the stored column types to
    // these.
    std::vector<T> columns {T::Text, T::Integer, T::Double};
    columns.insert(columns.end(), pass.shares, T::Double);
    Message row(st, columns);
    std::vector<T> insertTypes {T::Text, T::Text, T::Integer};
    insertTypes.insert(insertTypes.end(), pass.shares, T::Double);
    Message insertion(st, insertTypes);
    // Follows the update's parameter order: the new share, then year, state and city of the where
    // clause.
    Message update(st, {T::Double, T::Text, T::Text, T::Integer});
    IStatement *insert = att->prepare(&st, tra, 0, pass.insert, 1, 0);
    IStatement *change = pass.update ? att->prepare(&st, tra, 0, pass.update, 1, 0) : nullptr;
    // The row message is the output format. Each fetchNext overwrites row.buffer, so the values
    // read below are always those of the latest row.
    IResultSet *rows = att->openCursor(&st, tra, 0, pass.select, 1, key.meta, key.buffer.data(),
                                       row.meta, nullptr, 0);
    while (rows->fetchNext(&st, row.buffer.data()) == IStatus::RESULT_OK) {
        // written is keyed by (state, city) and is shared across the passes by directly.
        const QPair<QByteArray, qint64> city {row.text(0), row.get<qint64>(1)};
        const double population = row.get<double>(2);
        // A city an earlier pass wrote gets only this pass's share replaced. For example, a SE
        // city of population 8919 gets vl_estadual 8919 × 0.8 = 7135.2.
        if (written.contains(city)) {
            update.set(0, population * row.get<double>(3));
            update.setText(1, yearText);
            update.setText(2, city.first);
            update.set(3, city.second);
            change->execute(&st, tra, update.meta, update.buffer.data(), nullptr, nullptr);
            continue;
        }
        // Each field of the reused insertion buffer is rewritten for every row, so nothing carries
        // over from the previous city.
        insertion.setText(0, yearText);
        insertion.setText(1, city.first);
        insertion.set(2, city.second);
        // Share i is column 3+i of the row and parameter 3+i of the insert. With population 1000
        // and the 0.5/0.5/1.0 split, the first pass inserts 500, 500 and 1000.
        for (int i = 0; i < pass.shares; ++i)
            insertion.set(3 + i, population * row.get<double>(3 + i));
        insert->execute(&st, tra, insertion.meta, insertion.buffer.data(), nullptr, nullptr);
        // Recorded so that a later pass updates this city instead of inserting it again.
        written.insert(city);
    }
    // The cursor is closed before the statements are freed; the four messages release their
    // metadata when they leave scope.
    rows->close(&st);
    insert->free(&st);
    if (change)
        change->free(&st);
}

// The year computed again on the client interface without our layer: its delete and the
// same three passes in one transaction, as the calculation does it.
double directly(Database &db)
{
    // The time covers the whole recompute: transaction start, delete, the three passes and commit.
    QElapsedTimer timer;
    timer.start();
    // One throwing status serves every call below and is disposed at the end.
    ThrowStatusWrapper st(fb::master()->getStatus());
    ITransaction *tra = db.handle()->startTransaction(&st, 0, nullptr);
    // The year is spliced into the SQL text instead of bound; it comes from the constant above.
    const QByteArray erase
        = "delete from TB_TOTAL_INCENTIVO_ANUAL where NU_ANO_COMPET = '" + year.toUtf8() + "'";
    db.handle()->execute(&st, tra, 0, erase.constData(), 1, nullptr, nullptr, nullptr, nullptr);
    // Shared by the three passes, so the exception passes see the cities the standard pass
    // inserted.
    QSet<QPair<QByteArray, qint64>> written;
    for (const Pass &pass : passes)
        runPass(st, db.handle(), tra, pass, written);
    // Committed only after all three passes, so the delete and every write belong to one
    // transaction.
    tra->commit(&st);
    st.dispose();
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ConnectionSettings settings;
    settings.database = dir.filePath("BENCH.FDB");
    // A fresh database file in a temporary directory, which is removed with the directory on exit.
    Schema::createDatabase(settings);
    Database db;
    db.attach(settings);
    pactuate(db);
    // The first calculation gives the printed totals and the reference rows.
    const TotaisIncentivo totals = IncentivoAnual::calcula(db, year);
    const QVector<Row> rows = storedRows(db);
    // The direct recompute deletes and rewrites the year. The check below ensures it stored
    // exactly the calculation's rows, so the timings compare equal work.
    directly(db);
    if (storedRows(db) != rows)
        qFatal("the direct passes wrote other rows than the calculation");

    // Alternating rounds, best of each: another process on the machine only ever slows a
    // round down.
    double ceiling = 1e9, calculated = 1e9;
    // Seven alternating rounds, keeping the shortest time of each side.
    for (int round = 0; round < 7; ++round) {
        ceiling = std::min(ceiling, directly(db));
        calculated = std::min(calculated, calculation(db));
    }
    // rows.size() is the number of rows the calculation wrote for the year.
    std::printf("municipalities: %d (%d rows written)\n", totals.municipios, int(rows.size()));
    std::printf(
        "the same passes directly, one transaction:    %7.1f ms  %8.0f rows/s (best of 7)\n",
        ceiling * 1000, rows.size() / ceiling);
    // The last figure is ceiling over calculation: 40 ms directly and 50 ms calculated prints
    // 0.80. Rows per second is rows over seconds, so 5570 rows in 50 ms prints 111400.
    std::printf("annual incentive calculation:                 %7.1f ms  %8.0f rows/s (%.2f of the "
                "ceiling)\n",
                calculated * 1000, rows.size() / calculated, ceiling / calculated);
    return 0;
}
