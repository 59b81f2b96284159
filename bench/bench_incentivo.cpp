// The annual incentive of all 5570 municipalities of the 27 states, pactuated, with state
// exceptions for a few states and municipal exceptions for a few municipalities: the
// calculation against the year replaced by its rows directly on the client interface in one
// transaction (the ceiling), in the same run.
#include "data/Database.h"
#include "data/FirebirdApi.h"
#include "data/Schema.h"
#include "masterdata/IncentivoAnual.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace Firebird;

namespace {

const QString year = QStringLiteral("2003");

struct Row {
    QByteArray uf;
    qint64 city = 0;
    double federal = 0, state = 0, municipal = 0;
};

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
        const QVariantMap row = {{"A", year},
                                 {"U", cities.value(0)},
                                 {"C", cities.value(1)},
                                 {"P", 1000.0 + (n * 7919) % 500000}};
        pact.bindAll(row);
        pact.execute(tx);
        if (++n % 100 == 0) {
            cityException.bindAll(row);
            cityException.execute(tx);
        }
    }
    Statement standard(db, "insert into TB_REPASSE_MESTRE values (:A, 0.5, 0.5, 1.0)");
    standard.bind("A", year);
    standard.execute(tx);
    for (const char *uf : {"SE", "BA", "SP"}) {
        Statement stateException(db,
                                 "insert into TB_REPASSE_ESTADUAL_EXCESSAO values (:A, :U, "
                                 "0.8)");
        stateException.bindAll({{"A", year}, {"U", uf}});
        stateException.execute(tx);
    }
    tx.commit();
}

// The rows the calculation wrote, to be written again directly.
QVector<Row> storedRows(Database &db)
{
    Transaction tx(db, Transaction::ReadOnly);
    Statement st(db,
                 "select CO_UF, CO_CIDADE, VL_FEDERAL, VL_ESTADUAL, VL_MUNICIPAL from "
                 "TB_TOTAL_INCENTIVO_ANUAL where NU_ANO_COMPET = :A");
    st.bind("A", year);
    st.execute(tx);
    QVector<Row> rows;
    while (st.next())
        rows.append({st.value(0).toString().toUtf8(), st.value(1).toLongLong(),
                     st.value(2).toDouble(), st.value(3).toDouble(), st.value(4).toDouble()});
    return rows;
}

double calculation(Database &db)
{
    QElapsedTimer timer;
    timer.start();
    IncentivoAnual::calcula(db, year);
    return timer.nsecsElapsed() / 1e9;
}

// The year replaced by the same rows on the client interface without our layer: its delete
// and the inserts in one transaction, as the calculation replaces it.
double directly(Database &db, const QVector<Row> &rows)
{
    const char *sql = "insert into TB_TOTAL_INCENTIVO_ANUAL (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                      "VL_FEDERAL, VL_ESTADUAL, VL_MUNICIPAL) values (?, ?, ?, ?, ?, ?)";
    QElapsedTimer timer;
    timer.start();
    ThrowStatusWrapper st(fb::master()->getStatus());
    ITransaction *tra = db.handle()->startTransaction(&st, 0, nullptr);
    const QByteArray erase
        = "delete from TB_TOTAL_INCENTIVO_ANUAL where NU_ANO_COMPET = '" + year.toUtf8() + "'";
    db.handle()->execute(&st, tra, 0, erase.constData(), 1, nullptr, nullptr, nullptr, nullptr);
    IStatement *stmt = db.handle()->prepare(&st, tra, 0, sql, 1, 0);
    IMetadataBuilder *b = fb::master()->getMetadataBuilder(&st, 6);
    for (unsigned i : {0u, 1u}) {
        b->setType(&st, i, SQL_VARYING + 1);
        b->setCharSet(&st, i, 4);
        b->setLength(&st, i, 16);
    }
    b->setType(&st, 2, SQL_INT64 + 1);
    b->setLength(&st, 2, 8);
    for (unsigned i : {3u, 4u, 5u}) {
        b->setType(&st, i, SQL_DOUBLE + 1);
        b->setLength(&st, i, 8);
    }
    IMessageMetadata *meta = b->getMetadata(&st);
    b->release();
    QByteArray buffer(int(meta->getMessageLength(&st)), 0);
    auto put = [&](unsigned i, const void *data, size_t size) {
        std::memcpy(buffer.data() + meta->getOffset(&st, i), data, size);
    };
    auto putText = [&](unsigned i, const QByteArray &s) {
        const auto n = static_cast<unsigned short>(s.size());
        put(i, &n, 2);
        std::memcpy(buffer.data() + meta->getOffset(&st, i) + 2, s.constData(), n);
    };
    for (unsigned i = 0; i < 6; ++i)
        *reinterpret_cast<short *>(buffer.data() + meta->getNullOffset(&st, i)) = 0;
    const QByteArray yearText = year.toUtf8();
    for (const Row &r : rows) {
        putText(0, yearText);
        putText(1, r.uf);
        put(2, &r.city, 8);
        put(3, &r.federal, 8);
        put(4, &r.state, 8);
        put(5, &r.municipal, 8);
        stmt->execute(&st, tra, meta, buffer.data(), nullptr, nullptr);
    }
    tra->commit(&st);
    stmt->free(&st);
    meta->release();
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
    Schema::createDatabase(settings);
    Database db;
    db.attach(settings);
    pactuate(db);
    const TotaisIncentivo totals = IncentivoAnual::calcula(db, year);
    const QVector<Row> rows = storedRows(db);

    // Alternating rounds, best of each: another process on the machine only ever slows a
    // round down.
    double ceiling = 1e9, calculated = 1e9;
    for (int round = 0; round < 7; ++round) {
        ceiling = std::min(ceiling, directly(db, rows));
        calculated = std::min(calculated, calculation(db));
    }
    std::printf("municipalities: %d (%d rows written)\n", totals.municipios, int(rows.size()));
    std::printf(
        "delete and inserts directly, one transaction: %7.1f ms  %8.0f rows/s (best of 7)\n",
        ceiling * 1000, rows.size() / ceiling);
    std::printf("annual incentive calculation:                 %7.1f ms  %8.0f rows/s (%.2f of the "
                "ceiling)\n",
                calculated * 1000, rows.size() / calculated, ceiling / calculated);
    return 0;
}
