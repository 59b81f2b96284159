/*
 * Runs the connection-level classes (Database, Statement, Transaction and RowStatement) against an
 * embedded database, with each test slot building its own TestDatabase and attaching to it. A test
 * executes SQL with named parameters, then checks either the values read back or the DbError
 * raised when the engine refuses the input. The slots cover dialect-1 arithmetic and dates,
 * parameter-name parsing, conversion of bound values, time-zone handling, UTF-8 text, per-column
 * type and length checks, error codes, whole-transaction rollback and exclusive file locking. For
 * the last slot the executable relaunches itself as a writer child, which main selects through an
 * environment variable, so the parent can see the lock and then kill the child.
 */
#include "TestDatabase.h"

#include "data/Database.h"
#include "data/DbErrorText.h"
#include "data/FirebirdApi.h"
#include "data/RowStatement.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <ctime>

// Statements through the connection level against a real embedded database.
class TestConnection : public QObject {
    Q_OBJECT

    static constexpr const char *documento
        = "insert into TB_FONTE_COMPROVACAO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
          "NU_MES_COMPET, CO_SEQ_DOC, ST_TIPO_DOC, NR_NUMERO_DOC, DT_DOC, VL_DOC) values (:A, "
          ":U, :C, :M, :S, :T, :N, :D, :V)";

private:
    // Fills all nine parameters of documento in placeholder order, :A at 0 through :V at 8, with
    // values the columns accept. A refusal test can then overwrite one position with a bad value,
    // knowing that value alone can cause the failure. Position 5 stays null so the write test can
    // check that null reaches the column.
    static void preencheDocumento(RowStatement &st)
    {
        // Each column gets the setter a caller would use for it: text setters for the year, state
        // and month, and setInteger for the city code.
        st.setText(0, "2001");
        st.setText(1, "SP");
        st.setInteger(2, 3550308);
        st.setText(3, "12");
        // 32767 is the largest 16-bit small integer; the refusal data raises this position to
        // 32768, one past it.
        st.setInteger(4, 32767);
        st.setNull(5);
        // setText takes bytes, so text with accents and the ordinal sign is passed as UTF-8; it
        // must read back as the same QString.
        st.setText(6, QString("Nº 12 série B").toUtf8());
        // A QDate given to setMoment must read back as that date at 00:00.
        st.setMoment(7, QDate(2001, 12, 31));
        st.setDouble(8, 1234.56);
    }

    // Shorthand for Database::selectValue with named parameters, used wherever a query yields the
    // single value a test compares.
    QVariant selectOne(Database &db, const QString &sql, const QVariantMap &params = {})
    {
        return db.selectValue(sql, params);
    }

private Q_SLOTS:
    void dialectOneDividesAsFloat()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        // In dialect 1 integer division gives a float, so 1/12 comes back as about 0.0833 and not
        // as the 0 of integer division.
        QCOMPARE(selectOne(db, "select 1/12 from rdb$database").toDouble(), 1.0 / 12);
        // Dialect-1 DATE holds a time of day.
        QCOMPARE(selectOne(db, "select cast('2001-03-04 10:20:30' as date) from rdb$database"),
                 QVariant(QDateTime(QDate(2001, 3, 4), QTime(10, 20, 30))));
    }

    void namedParametersRepeatedAndMapped()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        Statement st(db,
                     "select count(*) from TB_UNIDADE_FEDERACAO where CO_UF = :uf or "
                     "NO_UF = :NOME or CO_UF = :UF -- :ignored\n and ':x' = ':x'");
        // Names are upper-cased, so :uf and :UF are one name. Each occurrence is listed in order,
        // which is why UF appears twice. A :name after -- or inside quotes is no parameter.
        QCOMPARE(st.paramNames(), QStringList({"UF", "NOME", "UF"}));
        // Binding "uf" in lower case fills both UF occurrences.
        st.bind("uf", "SP");
        st.bind("NOME", "Bahia");
        Transaction tx(db, Transaction::ReadOnly);
        st.execute(tx);
        QVERIFY(st.next());
        // Two rows match: one by CO_UF = 'SP', bound once but used twice, and one by NO_UF =
        // 'Bahia'.
        QCOMPARE(st.value(0).toInt(), 2);
    }

    // Each row binds one QVariant to the population column and gives what must be read back; an
    // invalid stored QVariant means NULL.
    void boundValues_data()
    {
        QTest::addColumn<QVariant>("population");
        QTest::addColumn<QVariant>("stored");
        // An empty QString cannot be a number, so it is stored as NULL, neither refused nor stored
        // as zero.
        QTest::newRow("empty text to float is null") << QVariant(QString()) << QVariant();
        // Text that parses as a number is converted: "1234" is stored as 1234.0.
        QTest::newRow("number as text is converted") << QVariant("1234") << QVariant(1234.0);
        QTest::newRow("integer") << QVariant(77) << QVariant(77.0);
        QTest::newRow("float") << QVariant(0.5) << QVariant(0.5);
        QTest::newRow("null") << QVariant() << QVariant();
    }

    void boundValues()
    {
        QFETCH(QVariant, population);
        QFETCH(QVariant, stored);
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        db.execute("insert into TB_CIDADE_PACTUACAO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                   "QT_POPULACAO) values ('2001', 'SP', :C, :P)",
                   {{"C", 3550308}, {"P", population}});
        const QVariant read = selectOne(db, "select QT_POPULACAO from TB_CIDADE_PACTUACAO");
        QCOMPARE(read.isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(read.toDouble(), stored.toDouble());
    }

    // A date is midnight even where local midnight did not exist: Brazil's clocks went from
    // 00:00 to 01:00 on 4 November 2018.
    void dateIsMidnightOnAClockChangeDay()
    {
        // Skips where the zone's data is not installed, since setting TZ to an unknown zone would
        // not reproduce the missing midnight.
        if (!QFile::exists("/usr/share/zoneinfo/America/Sao_Paulo"))
            QSKIP("no time zone data");
        // TZ is saved first so the guard can restore it. A null QByteArray means TZ was unset, so
        // it is restored as unset and not as an empty value.
        const QByteArray oldTz = qgetenv("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        // tzset makes the C library reread TZ; without it the new zone would not reach local-time
        // conversions in this process.
        tzset();
        // Restores the zone on every exit, including a failed QCOMPARE returning early, so later
        // slots run in the original zone.
        const auto restore = qScopeGuard([&] {
            oldTz.isNull() ? qunsetenv("TZ") : qputenv("TZ", oldTz);
            tzset();
        });
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        // Read back as numbers: 00:00 of that day is no valid local time for QDateTime.
        const QString sql = "select extract(day from T) * 100 + extract(hour from T) from "
                            "(select cast(:D as timestamp) T from rdb$database)";
        // Day times 100 plus hour packs both into one integer: day 4 at hour 0 gives 400, while a
        // date moved to 01:00 would give 401.
        QCOMPARE(selectOne(db, sql, {{"D", QDate(2018, 11, 4)}}).toInt(), 400);
        // Read as a moment, it is still that day at 00:00, not an invalid date shown blank.
        const QDateTime read = selectOne(db,
                                         "select cast('2018-11-04' as timestamp) from "
                                         "rdb$database")
                                   .toDateTime();
        QCOMPARE(read.date(), QDate(2018, 11, 4));
        QCOMPARE(read.time(), QTime(0, 0));
    }

    // Bytes are UTF-8 text as they stand.
    void bytesAreSentAsUtf8()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        // The QByteArray holds the UTF-8 encoding of the accented text and the euro sign. It must
        // be taken as those characters and read back as the equal QString, not as one character
        // per byte.
        QCOMPARE(selectOne(db, "select cast(:T as varchar(10)) from rdb$database",
                           {{"T", QString("Açaí €").toUtf8()}}),
                 QVariant(QString("Açaí €")));
    }

    // A row written value by value in the columns' own types reads back as written.
    void rowStatementWritesTheDeclaredTypes()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        {
            // The writing transaction lives in its own block, so it is committed and destroyed
            // before the read-only transaction starts.
            Transaction tx(db);
            // The RowStatement is prepared on the transaction before any value is set.
            RowStatement st(tx, documento);
            preencheDocumento(st);
            st.execute(tx);
            tx.commit();
        }
        Transaction tx(db, Transaction::ReadOnly);
        Statement read(db,
                       "select CO_SEQ_DOC, ST_TIPO_DOC, NR_NUMERO_DOC, DT_DOC, VL_DOC "
                       "from TB_FONTE_COMPROVACAO_MUNICIPIO");
        read.execute(tx);
        QVERIFY(read.next());
        QCOMPARE(read.value(0).toInt(), 32767);
        // ST_TIPO_DOC was left null by preencheDocumento and must come back null.
        QVERIFY(read.value(1).isNull());
        QCOMPARE(read.value(2).toString(), QString("Nº 12 série B"));
        // DT_DOC comes back as a QDateTime holding the date at 00:00.
        QCOMPARE(read.value(3).toDateTime(), QDateTime(QDate(2001, 12, 31), QTime(0, 0)));
        QCOMPARE(read.value(4).toDouble(), 1234.56);
    }

    // What the column cannot hold is refused, never cut.
    void rowStatementRefusesWhatTheColumnCannotHold_data()
    {
        // position is the parameter index in documento and value is its one replacement. code is
        // the engine status the error must carry; 0 means any DbError will do, and hasCode(0) must
        // then be false.
        QTest::addColumn<int>("position");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<long>("code");
        // Position 4 is CO_SEQ_DOC: 32768 is one past the small-integer maximum of 32767.
        QTest::newRow("number above a small integer")
            << 4 << QVariant(32768) << long(isc_numeric_out_of_range);
        // Position 2 is CO_CIDADE. -2147483649 is one below the 32-bit minimum of -2147483648, so
        // the 64-bit value must be checked against the column and not cut to 32 bits.
        QTest::newRow("number below an integer")
            << 2 << QVariant(-2147483649LL) << long(isc_numeric_out_of_range);
        // Position 6 is NR_NUMERO_DOC, 20 characters wide by this row's name, so 21 bytes must
        // raise string truncation.
        QTest::newRow("21 characters in 20")
            << 6 << QVariant(QByteArray(21, 'x')) << long(isc_string_truncation);
        // Position 7 is DT_DOC; text in this form must be refused, though no particular code is
        // required.
        QTest::newRow("text for a date") << 7 << QVariant(QByteArray("31/12/2001")) << 0L;
        // Position 1 is CO_UF; a number given through setInteger to this text column must be
        // refused and not turned into text.
        QTest::newRow("number for a text") << 1 << QVariant(35) << 0L;
    }

    void rowStatementRefusesWhatTheColumnCannotHold()
    {
        QFETCH(int, position);
        QFETCH(QVariant, value);
        QFETCH(long, code);
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        Transaction tx(db);
        RowStatement st(tx, documento);
        preencheDocumento(st);
        try {
            // Byte arrays go through setText and every other value through setInteger as a 64-bit
            // integer.
            if (value.typeId() == QMetaType::QByteArray)
                st.setText(position, value.toByteArray());
            else
                st.setInteger(position, value.toLongLong());
            st.execute(tx);
            // Reaching this line means the bad value was written; the expected path is the catch
            // below.
            QFAIL("accepted");
        } catch (const DbError &e) {
            QCOMPARE(e.hasCode(code), code != 0);
        }
    }

    void textLongerThanColumnIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fits");
        QTest::newRow("two ascii") << "AB" << true;
        QTest::newRow("two accented") << "ÁÉ" << true;
        QTest::newRow("three ascii") << "ABC" << false;
        QTest::newRow("three accented") << "ÁÉÍ" << false;
        QTest::newRow("far too long") << QString(300, QChar(0x00C7)) << false;
        // A message holds a text's length in 16 bits: none of these may arrive cut.
        for (const int length : {32765, 32766, 65535, 65536, 65537, 1 << 20})
            QTest::addRow("%d bytes", length) << QString(length, 'A') << false;
    }

    // The insert must fail exactly when the row says the name does not fit, and then nothing may
    // be stored. If lengths were cut to 16 bits, 65537 characters would arrive as 1 and 65536 as
    // 0, both of which would fit and be stored.
    void textLongerThanColumnIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, fits);
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        bool refused = false;
        try {
            db.execute("insert into TB_UNIDADE_FEDERACAO (CO_UF, NO_UF) values (:U, 'X')",
                       {{"U", name}});
        } catch (const DbError &e) {
            refused = true;
            // Both the engine's own text and the Portuguese sentence from dbErrorText are checked
            // for the same refusal.
            QVERIFY2(e.message().contains("truncation"), qPrintable(e.message()));
            QVERIFY2(dbErrorText(e).startsWith("Um texto é mais longo do que o campo"),
                     qPrintable(dbErrorText(e)));
        }
        QCOMPARE(refused, !fits);
        // NO_UF 'X' marks this slot's insert: the stored code must be the whole name when it fits,
        // and there must be no row when it was refused.
        const QVariant stored = selectOne(db,
                                          "select CO_UF from TB_UNIDADE_FEDERACAO where "
                                          "NO_UF = 'X'");
        QCOMPARE(stored, fits ? QVariant(name) : QVariant());
    }

    void duplicateKeyCarriesTextAndCode()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        try {
            // 'SP' is already a key in the test data, so the insert must clash.
            db.execute("insert into TB_UNIDADE_FEDERACAO (CO_UF, NO_UF) values ('SP', 'X')");
            QFAIL("duplicate accepted");
        } catch (const DbError &e) {
            QVERIFY(e.message().contains("violation of PRIMARY or UNIQUE KEY"));
            // The numeric code is compared too, so DbError must carry the engine's status code,
            // not only its text.
            QCOMPARE(e.code(), 335544665L);
            QVERIFY(e.isUniqueViolation());
        }
    }

    // Both inserts run under one Transaction. The second repeats the first's key and throws, and
    // tx leaves scope uncommitted. The expected count of 0 shows that db.execute runs inside the
    // open transaction, so the first insert is undone with it.
    void operationRollsBackWhole()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        bool duplicateRefused = false;
        try {
            Transaction tx(db);
            db.execute("insert into TB_FORMA_PACTUACAO values ('X1', 'um')");
            db.execute("insert into TB_FORMA_PACTUACAO values ('X1', 'dois')");
            tx.commit();
        } catch (const DbError &e) {
            duplicateRefused = e.isUniqueViolation();
        }
        QVERIFY(duplicateRefused);
        QCOMPARE(selectOne(db,
                           "select count(*) from TB_FORMA_PACTUACAO where "
                           "CO_FORMA_PACTUACAO = 'X1'")
                     .toInt(),
                 0);
    }

    // A process writes and is killed: while it lives the file is its alone; once it is gone
    // its committed row is there.
    void killedWriterLosesNothingCommitted()
    {
        TestDatabase tdb;
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child reads the database path from this variable; main sees it set and runs
        // runWriter instead of the tests.
        env.insert("MEDRA_WRITER_DB", tdb.path());
        writer.setProcessEnvironment(env);
        // Starts this same test executable, with no arguments, as the writer.
        writer.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(writer.waitForStarted());
        // Waits up to 30 seconds for the child's line, which it prints only after its insert has
        // returned.
        QVERIFY(writer.waitForReadyRead(30000));
        QCOMPARE(writer.readLine().trimmed(), QByteArray("saved"));
        Database reader;
        try {
            // Attaching beside the living writer must fail, with a message naming the writer's
            // process id.
            reader.attach(tdb.settings());
            QFAIL("attached beside the writer");
        } catch (const DbError &e) {
            QVERIFY2(dbErrorText(e).contains(
                         QStringLiteral("(processo %1, usuário").arg(writer.processId())),
                     qPrintable(dbErrorText(e)));
        }
        QVERIFY(writer.processId() > 0); // kill(0) would end the whole process group
        ::kill(pid_t(writer.processId()), SIGKILL);
        writer.waitForFinished();
        // With the process gone the file can be attached again, and the row must be there although
        // the writer never detached.
        reader.attach(tdb.settings());
        QCOMPARE(selectOne(reader,
                           "select DS_FORMA_PACTUACAO from TB_FORMA_PACTUACAO where "
                           "CO_FORMA_PACTUACAO = 'K'"),
                 QVariant("kill"));
    }
};

// Body of the writer child. It attaches by path alone, inserts one row and prints "saved", then
// sleeps forever, holding the database open until the parent kills it. The flush is needed because
// stdout to a pipe is buffered and the parent is waiting for that line.
static int runWriter(const QString &path)
{
    Database db;
    ConnectionSettings settings;
    settings.database = path;
    db.attach(settings);
    // Runs without a Transaction; the parent expects the row to outlive the kill, so this insert
    // must be committed on its own.
    db.execute("insert into TB_FORMA_PACTUACAO values ('K', 'kill')");
    std::fputs("saved\n", stdout);
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

int main(int argc, char **argv)
{
    // Checked before any QCoreApplication exists, so the writer child runs none of the test
    // machinery.
    if (qEnvironmentVariableIsSet("MEDRA_WRITER_DB"))
        return runWriter(qEnvironmentVariable("MEDRA_WRITER_DB"));
    QCoreApplication app(argc, argv);
    TestConnection test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_connection.moc"
