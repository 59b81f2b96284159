// Insert throughput of the connection level against the same loop written directly on the
// client interface, in one run: 100k prepared inserts in one transaction each.
#include "data/Database.h"
#include "data/FirebirdApi.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace Firebird;

namespace {

// Rows inserted per round, each by its own execute, all in a single transaction.
constexpr int rows = 100000;
// Positional text for the direct loop. Its six parameters are year, state, city, form of
// pactuation, population and census year, in the order of the metadata built below.
const char *const insertSql = "insert into TB_CIDADE_PACTUACAO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                              "CO_FORMA_PACTUACAO, QT_POPULACAO, NU_ANO_CENSO) values "
                              "(?, ?, ?, ?, ?, ?)";

// Returns rows per second: 100000 rows in 2.5 s gives 40000. All six named parameters are bound
// again before each execute.
double throughLayer(Database &db, const QString &year)
{
    QElapsedTimer timer;
    timer.start();
    Transaction tx(db);
    Statement insert(db,
                     "insert into TB_CIDADE_PACTUACAO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                     "CO_FORMA_PACTUACAO, QT_POPULACAO, NU_ANO_CENSO) values "
                     "(:A, :U, :C, :F, :P, :S)");
    for (int i = 0; i < rows; ++i) {
        insert.bind("A", year);
        insert.bind("U", "SE");
        // The loop index as city keeps each row's city distinct within a round.
        insert.bind("C", i);
        insert.bind("F", "1");
        insert.bind("P", 1000.0 + i);
        insert.bind("S", "2000");
        insert.execute(tx);
    }
    tx.commit();
    return rows / (timer.nsecsElapsed() / 1e9);
}

// Inserts the same rows as throughLayer, through one hand-built message buffer reused for every
// row.
double directly(Database &db, const QByteArray &year)
{
    QElapsedTimer timer;
    timer.start();
    ThrowStatusWrapper st(fb::master()->getStatus());
    ITransaction *tra = db.handle()->startTransaction(&st, 0, nullptr);
    IStatement *stmt = db.handle()->prepare(&st, tra, 0, insertSql, 1, 0);
    IMetadataBuilder *b = fb::master()->getMetadataBuilder(&st, 6);
    // Fields 0, 1, 3 and 5 are text of up to 16 bytes; field 2 is the int64 city and field 4 the
    // double population.
    const unsigned text[] = {0, 1, 3, 5};
    for (unsigned i : text) {
        b->setType(&st, i, SQL_VARYING + 1);
        b->setCharSet(&st, i, 4);
        b->setLength(&st, i, 16);
    }
    b->setType(&st, 2, SQL_INT64 + 1);
    b->setLength(&st, 2, 8);
    b->setType(&st, 4, SQL_DOUBLE + 1);
    b->setLength(&st, 4, 8);
    IMessageMetadata *meta = b->getMetadata(&st);
    b->release();
    QByteArray buffer(int(meta->getMessageLength(&st)), 0);
    // Writes a VARCHAR at field i: a 2-byte length, then the bytes.
    auto putText = [&](unsigned i, const char *s) {
        const auto n = static_cast<unsigned short>(std::strlen(s));
        char *p = buffer.data() + meta->getOffset(&st, i);
        std::memcpy(p, &n, 2);
        std::memcpy(p + 2, s, n);
    };
    // Null flags are cleared once, since no field is ever null.
    for (unsigned i = 0; i < 6; ++i)
        *reinterpret_cast<short *>(buffer.data() + meta->getNullOffset(&st, i)) = 0;
    for (int i = 0; i < rows; ++i) {
        putText(0, year.constData());
        putText(1, "SE");
        const qint64 city = i;
        std::memcpy(buffer.data() + meta->getOffset(&st, 2), &city, 8);
        putText(3, "1");
        const double population = 1000.0 + i;
        std::memcpy(buffer.data() + meta->getOffset(&st, 4), &population, 8);
        putText(5, "2000");
        stmt->execute(&st, tra, meta, buffer.data(), nullptr, nullptr);
    }
    tra->commit(&st);
    stmt->free(&st);
    meta->release();
    st.dispose();
    return rows / (timer.nsecsElapsed() / 1e9);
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
    // Alternating rounds, best of each: another process on the machine only ever slows a
    // round down.
    double ceiling = 0, layer = 0;
    // Each round gets its own year, 2100 onwards directly and 2200 onwards through the layer, so
    // no round repeats another's year, state and city. The maximum is kept because a higher rate
    // is better.
    for (int round = 0; round < 3; ++round) {
        ceiling = std::max(ceiling, directly(db, QByteArray::number(2100 + round)));
        layer = std::max(layer, throughLayer(db, QString::number(2200 + round)));
    }
    std::printf("client interface directly: %.0f rows/s (best of 3 rounds of %d)\n", ceiling, rows);
    // The ratio is layer over ceiling: 36000 against 40000 rows/s prints 0.90.
    std::printf("connection level:          %.0f rows/s (%.2f of the ceiling)\n", layer,
                layer / ceiling);
    return 0;
}
