/*
 * Exercises Dataset, Field and DataSource through the shared datasets of TDMPrincipal. Before each
 * test, init creates a new TestDatabase and data module, and cleanup tears both down afterwards.
 * Tests move the cursor, search with locate and bookmarks, and write through append, edit, post,
 * cancel and remove, checking the table with count, which queries IBDatabaseGeral directly. Others
 * cover a detail following its master, one dataset seen by two data sources, parsing and display
 * of amounts, forward-only reads compared with in-memory reads, field objects kept across a
 * refresh, and the retry of an insert whose row number clashes with another connection's.
 */
#include "TestDatabase.h"

#include "data/UDMPrincipal.h"

#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <thread>

// The dataset level over the data module's shared datasets and a real database.
class TestDataset : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    // The data module under test; its datasets are attached to the database held by tdb.
    std::unique_ptr<TDMPrincipal> dm;

    // Runs a query on the module's own connection, so it sees what reached the database and not
    // the dataset's rows in memory. It returns the first value as an int, which need not be a
    // count.
    int count(const QString &sql) { return dm->IBDatabaseGeral.selectValue(sql).toInt(); }

private Q_SLOTS:
    void init()
    {
        // A new database and data module for every test function, so one test's writes never reach
        // the next.
        tdb = std::make_unique<TestDatabase>();
        dm = std::make_unique<TDMPrincipal>();
        // Attaches the module to this database; each test opens the datasets it needs.
        dm->DataModuleCreate(tdb->settings());
    }

    void cleanup()
    {
        // The data module goes first, while the database it is attached to still exists.
        dm.reset();
        tdb.reset();
    }

    void navigation()
    {
        Dataset &ds = dm->TB_Forma_Pactuacao;
        ds.open();
        QVERIFY(!ds.isEmpty());
        // Right after open the cursor sits on the first row, with bof true.
        QVERIFY(ds.bof());
        QStringList codes;
        // Walking from first to eof visits each row once, so the list must be as long as
        // recordCount.
        for (ds.first(); !ds.eof(); ds.next())
            codes << ds.fieldByName("CO_FORMA_PACTUACAO")->asString();
        QCOMPARE(codes.size(), ds.recordCount());
        ds.last();
        // After last, eof is already true while the fields still read the last row.
        QVERIFY(ds.eof());
        QCOMPARE(ds.fieldByName("CO_FORMA_PACTUACAO")->asString(), codes.last());
        ds.prior();
        // recNo counts from zero: with 5 rows, last is at 4 and prior moves to 3, which is
        // recordCount - 2.
        QCOMPARE(ds.recNo(), ds.recordCount() - 2);
    }

    void locate_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        // options holds Dataset flags as an int, with 0 meaning an exact, case-sensitive match on
        // the whole value.
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("found"); // NO_UF, empty when not found
        QTest::newRow("exact") << "CO_UF" << QVariant("SE") << 0 << "Sergipe";
        QTest::newRow("exact is case sensitive") << "CO_UF" << QVariant("se") << 0 << "";
        QTest::newRow("case insensitive")
            << "CO_UF" << QVariant("se") << int(Dataset::CaseInsensitive) << "Sergipe";
        // PartialKey matches a prefix: "Mato Grosso d" reaches Mato Grosso do Sul, since plain
        // Mato Grosso lacks the " d".
        QTest::newRow("prefix") << "NO_UF" << QVariant("Mato Grosso d") << int(Dataset::PartialKey)
                                << "Mato Grosso do Sul";
        QTest::newRow("prefix without case")
            << "NO_UF" << QVariant("rio grande do s")
            << int(Dataset::PartialKey | Dataset::CaseInsensitive) << "Rio Grande do Sul";
        // Trailing blanks in the value are ignored, so "SE  " finds SE even with no flags.
        QTest::newRow("trailing blanks ignored") << "CO_UF" << QVariant("SE  ") << 0 << "Sergipe";
        QTest::newRow("missing") << "NO_UF" << QVariant("Atlântida") << 0 << "";
    }

    void locate()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, options);
        QFETCH(QString, found);
        Dataset &ds = dm->TB_Unidade_Federacao;
        ds.open();
        // Starts away from the first row, so a failed locate can be seen to leave the cursor where
        // it was.
        ds.moveTo(3);
        const int before = ds.recNo();
        // locate returns whether it found a row, and then stands on it.
        QCOMPARE(ds.locate(field, value, options), !found.isEmpty());
        if (found.isEmpty())
            QCOMPARE(ds.recNo(), before);
        else
            QCOMPARE(ds.fieldByName("NO_UF")->asString(), found);
    }

    void bookmarks()
    {
        Dataset &ds = dm->TB_Unidade_Federacao;
        ds.open();
        ds.locate("CO_UF", "BA");
        // A bookmark taken on BA must bring the cursor back there after a move to the last row.
        const Dataset::Bookmark mark = ds.bookmark();
        ds.last();
        QVERIFY(ds.gotoBookmark(mark));
        QCOMPARE(ds.fieldByName("CO_UF")->asString(), QString("BA"));
    }

    // Insert, edit with a key change, cancel and delete, each written at once.
    void writesThroughUpdateStatements()
    {
        Dataset &ds = dm->TB_Forma_Pactuacao;
        ds.open();
        ds.append();
        ds.fieldByName("CO_FORMA_PACTUACAO")->setValue("X");
        ds.fieldByName("DS_FORMA_PACTUACAO")->setValue("Nova");
        // post writes the row at once, which count sees through a separate query.
        ds.post();
        QCOMPARE(count("select count(*) from TB_FORMA_PACTUACAO where CO_FORMA_PACTUACAO = 'X'"),
                 1);

        ds.edit();
        // The key itself changes: the update must find the row by its old key, so after post X is
        // gone and Y exists.
        ds.fieldByName("CO_FORMA_PACTUACAO")->setValue("Y");
        ds.post();
        QCOMPARE(count("select count(*) from TB_FORMA_PACTUACAO where CO_FORMA_PACTUACAO = 'X'"),
                 0);
        QCOMPARE(count("select count(*) from TB_FORMA_PACTUACAO where CO_FORMA_PACTUACAO = 'Y'"),
                 1);

        ds.edit();
        ds.fieldByName("DS_FORMA_PACTUACAO")->setValue("Desistida");
        // cancel drops the unposted change and restores the value last posted.
        ds.cancel();
        QCOMPARE(ds.fieldByName("DS_FORMA_PACTUACAO")->asString(), QString("Nova"));

        const int rows = ds.recordCount();
        // remove deletes the row from the database as well as from the dataset's rows.
        ds.remove();
        QCOMPARE(ds.recordCount(), rows - 1);
        QCOMPARE(count("select count(*) from TB_FORMA_PACTUACAO where CO_FORMA_PACTUACAO = 'Y'"),
                 0);
    }

    void failedPostKeepsTheRecordInEditing()
    {
        Dataset &ds = dm->TB_Forma_Pactuacao;
        ds.open();
        // Copies the first row's key so the new record must raise a unique violation.
        const QString existing = ds.fieldByName("CO_FORMA_PACTUACAO")->asString();
        const int rows = ds.recordCount();
        ds.append();
        ds.fieldByName("CO_FORMA_PACTUACAO")->setValue(existing);
        ds.fieldByName("DS_FORMA_PACTUACAO")->setValue("Repetida");
        try {
            ds.post();
            QFAIL("duplicate posted");
        } catch (const DbError &e) {
            QVERIFY(e.isUniqueViolation());
        }
        // After the refused post the dataset is still in Insert with the typed values, so the user
        // can correct them and post again.
        QCOMPARE(ds.state(), Dataset::Insert);
        QCOMPARE(ds.fieldByName("DS_FORMA_PACTUACAO")->asString(), QString("Repetida"));
        // cancel drops the new record, leaving recordCount as it was before append.
        ds.cancel();
        QCOMPARE(ds.recordCount(), rows);
    }

    void insertedNewRecordHookAndRequiredFields()
    {
        Dataset &ds = dm->TB_Repasse_Mestre;
        // The hook runs when append creates the record, so the field already holds 1.5 before the
        // test sets anything.
        ds.onNewRecord
            = [](Dataset &d) { d.fieldByName("VL_REPASSE_FEDERAL_MESTRE")->setValue(1.5); };
        ds.open();
        ds.append();
        QCOMPARE(ds.fieldByName("VL_REPASSE_FEDERAL_MESTRE")->asFloat(), 1.5);
        QVERIFY_THROWS_EXCEPTION(DbError, ds.post()); // the year is required
        ds.fieldByName("NU_ANO_COMPET")->setValue("2003");
        ds.post();
        QCOMPARE(
            count("select count(*) from TB_REPASSE_MESTRE where VL_REPASSE_FEDERAL_MESTRE = 1.5"),
            1);
    }

    void refreshReadsAfreshAndKeepsTheRecord()
    {
        Dataset &ds = dm->TB_Forma_Pactuacao;
        ds.open();
        ds.last();
        const QString code = ds.fieldByName("CO_FORMA_PACTUACAO")->asString();
        // The update goes straight through the connection, so the dataset's rows in memory keep
        // the old text until refresh.
        dm->IBDatabaseGeral.execute("update TB_FORMA_PACTUACAO set DS_FORMA_PACTUACAO = 'Outra' "
                                    "where CO_FORMA_PACTUACAO = :C",
                                    {{"C", code}});
        // The cursor moves away and comes back by locate, so it stands on the changed row.
        ds.first();
        ds.locate("CO_FORMA_PACTUACAO", code);
        // refresh rereads from the database and keeps the cursor on the same record, which now
        // shows the new text.
        ds.refresh();
        QCOMPARE(ds.fieldByName("CO_FORMA_PACTUACAO")->asString(), code);
        QCOMPARE(ds.fieldByName("DS_FORMA_PACTUACAO")->asString(), QString("Outra"));
    }

    void detailFollowsMaster()
    {
        dm->TB_Unidade_Federacao.open();
        // TB_Cidade follows TB_Unidade_Federacao: moving the master to another state makes the
        // detail hold that state's cities, 15 for RR and 75 for SE in this data.
        dm->TB_Cidade.open();
        dm->TB_Unidade_Federacao.locate("CO_UF", "RR");
        QCOMPARE(dm->TB_Cidade.recordCount(), 15);
        QCOMPARE(dm->TB_Cidade.fieldByName("NO_CIDADE")->asString(), QString("Alto Alegre"));
        dm->TB_Unidade_Federacao.locate("CO_UF", "SE");
        QCOMPARE(dm->TB_Cidade.recordCount(), 75);
    }

    void sharedDatasetClosedForEveryone()
    {
        // Two data sources on the same dataset of the module: opening or closing through one is
        // seen through the other. The spy must count two stateChanged signals on the second, one
        // for the open and one for the close.
        DataSource first(nullptr, &dm->TB_Parametro_TOLVE);
        DataSource second(nullptr, &dm->TB_Parametro_TOLVE);
        QSignalSpy seen(&second, &DataSource::stateChanged);
        first.dataset()->open();
        QVERIFY(second.dataset()->isActive());
        first.dataset()->close();
        QVERIFY(!second.dataset()->isActive());
        QCOMPARE(seen.count(), 2);
    }

    void displayAndTypedFormats_data()
    {
        // Amounts are typed with a comma for decimals and may carry dot grouping. In these rows
        // the display always groups thousands and shows two decimals.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouped") << "1.234,5" << 1234.5 << "1.234,50";
        QTest::newRow("plain") << "1234,5" << 1234.5 << "1.234,50";
        QTest::newRow("millions") << "1234567,89" << 1234567.89 << "1.234.567,89";
    }

    void displayAndTypedFormats()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        Dataset &ds = dm->TB_Repasse_Mestre;
        ds.open();
        ds.append();
        Field *f = ds.fieldByName("VL_REPASSE_MUNICIPAL_MESTRE");
        // setText returns whether the text parsed.
        QVERIFY(f->setText(typed));
        QCOMPARE(f->asFloat(), stored);
        QCOMPARE(f->displayText(), shown);
        // Text that does not parse is refused and leaves the value as it was.
        QVERIFY(!f->setText("12a"));
        QCOMPARE(f->asFloat(), stored);
        // Empty text is accepted and sets the field to null.
        QVERIFY(f->setText(""));
        QVERIFY(f->isNull());
        // cancel drops the appended record, so nothing reaches the table.
        ds.cancel();
    }

    // Read forward only, each value is what the same query gives read into memory, through
    // every getter.
    void forwardOnlyReadsAsInMemory_data()
    {
        QTest::addColumn<QString>("expression");
        // For any value other than -1, a field of that FieldType and size 20 is added before open,
        // so the value is converted as it is read.
        QTest::addColumn<int>("declared"); // -1: the column's own type
        QTest::newRow("text with accents") << "cast('São João' as varchar(20))" << -1;
        QTest::newRow("fixed length, blanks after") << "cast('AB' as char(5))" << -1;
        QTest::newRow("empty text") << "cast('' as varchar(5))" << -1;
        QTest::newRow("integer") << "cast(-2147483648 as integer)" << -1;
        QTest::newRow("small integer") << "cast(32767 as smallint)" << -1;
        QTest::newRow("amount") << "cast(1234.56 as double precision)" << -1;
        QTest::newRow("exact decimals") << "cast(12.345 as numeric(9,3))" << -1;
        QTest::newRow("moment") << "cast('2004-11-02 10:20:30' as date)" << -1;
        QTest::newRow("midnight") << "cast('2004-11-02' as date)" << -1;
        QTest::newRow("null text") << "cast(null as varchar(5))" << -1;
        QTest::newRow("null amount") << "cast(null as double precision)" << -1;
        QTest::newRow("null moment") << "cast(null as date)" << -1;
        // "03" read through an integer field must give the same as in memory, 3.
        QTest::newRow("month text read as a number")
            << "cast('03' as varchar(2))" << int(FieldType::Integer);
        QTest::newRow("number read as text") << "cast(42 as integer)" << int(FieldType::String);
        QTest::newRow("moment read as a date")
            << "cast('2001-03-04 10:20:30' as date)" << int(FieldType::Date);
    }

    void forwardOnlyReadsAsInMemory()
    {
        QFETCH(QString, expression);
        QFETCH(int, declared);
        // Reads the same expression twice, once forward only and once into memory, collecting
        // every getter's result, so the two lists must match element by element.
        auto read = [&](bool forwardOnly) {
            Dataset ds(dm->IBDatabaseGeral, "Qry");
            ds.setForwardOnly(forwardOnly);
            ds.setSql({"select " + expression + " V from rdb$database"});
            if (declared >= 0)
                ds.addField("V", FieldType(declared), 20);
            ds.open();
            const Field &f = *ds.fieldByName("V");
            QByteArray utf8 = f.asUtf8();
            utf8.detach(); // read forward only, the bytes are the query's until it moves
            return QVariantList {f.value(),   f.isNull(), f.asString(), f.asInteger(),
                                 f.asFloat(), f.asDate(), f.asTime(),   utf8};
        };
        QCOMPARE(read(true), read(false));
    }

    void forwardOnlyMovesOnlyForward()
    {
        Database &db = dm->IBDatabaseGeral;
        Dataset ds(db, "Qry");
        ds.setForwardOnly(true);
        ds.setSql({"select CO_UF from TB_UNIDADE_FEDERACAO order by CO_UF"});
        ds.open();
        ds.first(); // still on the first row: nothing to go back to
        Field *uf = ds.fieldByName("CO_UF");
        QCOMPARE(uf->asString(), QString("AC"));
        // Forward only, recordCount counts the rows read so far: 1 while on the first row.
        QCOMPARE(ds.recordCount(), 1);
        ds.next();
        QCOMPARE(uf->asString(), QString("AL"));
        // Every backward move and every write throws, and the cursor stays on AL.
        QVERIFY_THROWS_EXCEPTION(DbError, ds.first());
        QVERIFY_THROWS_EXCEPTION(DbError, ds.prior());
        QVERIFY_THROWS_EXCEPTION(DbError, ds.last());
        QVERIFY_THROWS_EXCEPTION(DbError, ds.append());
        QVERIFY_THROWS_EXCEPTION(DbError, ds.edit());
        QVERIFY_THROWS_EXCEPTION(DbError, ds.remove());
        QCOMPARE(uf->asString(), QString("AL"));

        // A write made while it reads runs in a transaction of its own, not in its read-only one.
        db.execute("update TB_UNIDADE_FEDERACAO set NO_UF = NO_UF where CO_UF = 'AC'");
        QStringList rest;
        for (ds.next(); !ds.eof(); ds.next())
            rest << uf->asString();
        // AC and AL were read before the loop, whose first next moves to the third row, so it
        // collects rows 3 to 27: that is 25 codes, and recordCount reaches 27.
        QCOMPARE(rest.size(), 25);
        QCOMPARE(ds.recordCount(), 27);
        // Past the last row the field reads null, yet isEmpty stays false because rows were read.
        QVERIFY(uf->isNull());
        QVERIFY(!ds.isEmpty());

        ds.refresh(); // reads again from the first row
        QCOMPARE(uf->asString(), QString("AC"));
        ds.setSql({"select CO_UF from TB_UNIDADE_FEDERACAO where 1 = 0"});
        ds.open();
        // A query with no rows is both empty and at eof right after open.
        QVERIFY(ds.isEmpty() && ds.eof());
    }

    // A field taken before a refresh is the one read after it; another query has its own.
    void defaultFieldsOutliveARefresh()
    {
        // Both modes run in one test because the rule must hold for each.
        for (const bool forwardOnly : {false, true}) {
            Dataset ds(dm->IBDatabaseGeral, "Qry");
            ds.setForwardOnly(forwardOnly);
            ds.setSql({"select CO_UF from TB_UNIDADE_FEDERACAO order by CO_UF"});
            ds.open();
            Field *uf = ds.fieldByName("CO_UF");
            ds.refresh();
            // refresh keeps the very same Field object, so a pointer taken earlier still reads the
            // current row.
            QCOMPARE(ds.fieldByName("CO_UF"), uf);
            QCOMPARE(uf->asString(), QString("AC"));
            ds.setSql({"select NO_UF from TB_UNIDADE_FEDERACAO order by CO_UF"});
            ds.open();
            // Opening another query drops the old query's fields, so findField returns null for
            // CO_UF.
            QVERIFY(!ds.findField("CO_UF"));
            QCOMPARE(ds.fieldByName("NO_UF")->asString(), QString("Acre"));
        }
    }

    void clashingRowNumberIsRetried_data()
    {
        QTest::addColumn<bool>("tableNumbersRows");
        QTest::newRow("dataset of a numbering table") << true;
        QTest::newRow("any other dataset") << false;
    }

    // Two workstations numbering the same month at once: the other's row takes the number
    // this insert's trigger chose while it waited, and the insert is tried again; only where
    // the dataset says its table numbers the rows, any other duplicate is the user's to mend.
    void clashingRowNumberIsRetried()
    {
        QFETCH(bool, tableNumbersRows);
        const QString month = "insert into TB_EXECUCAO_FISICA_MUNICIPIO (NU_ANO_COMPET, CO_UF, "
                              "CO_CIDADE, NU_MES_COMPET, CO_SEQ_MED, CO_SEQ_MEDICAMENTO) values "
                              "('2001', 'SE', 1, '3', :N, 1)";
        Database other;
        other.attach(tdb->settings());
        Transaction otherTx(other);
        // The other connection inserts row number 1 for the month and keeps its transaction open,
        // so that row is not yet committed.
        other.execute(month, {{"N", 1}});

        Dataset ds(dm->IBDatabaseGeral);
        ds.setSql({"select NU_ANO_COMPET, CO_UF, CO_CIDADE, NU_MES_COMPET, CO_SEQ_MED, "
                   "CO_SEQ_MEDICAMENTO from TB_EXECUCAO_FISICA_MUNICIPIO"});
        ds.setUpdateSql(UpdateSql::forTable(
            "TB_EXECUCAO_FISICA_MUNICIPIO",
            {"NU_ANO_COMPET", "CO_UF", "CO_CIDADE", "NU_MES_COMPET", "CO_SEQ_MEDICAMENTO"},
            {"NU_ANO_COMPET", "CO_UF", "CO_CIDADE", "NU_MES_COMPET", "CO_SEQ_MED"}));
        // Only when this flag is set does post try again after a unique violation.
        ds.setTableNumbersRows(tableNumbersRows);
        ds.open();
        ds.append();
        ds.fieldByName("NU_ANO_COMPET")->setValue("2001");
        ds.fieldByName("CO_UF")->setValue("SE");
        ds.fieldByName("CO_CIDADE")->setValue(1);
        ds.fieldByName("NU_MES_COMPET")->setValue("3");
        ds.fieldByName("CO_SEQ_MEDICAMENTO")->setValue(2);
        // The other workstation commits while this insert waits for its row.
        std::jthread commitLater([&otherTx] {
            // The 300 ms give post time to start and wait on the other connection's uncommitted
            // row.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            otherTx.commit();
        });
        // Without the flag the violation reaches the caller, the dataset stays in Insert, and only
        // the other connection's row exists.
        if (!tableNumbersRows) {
            try {
                ds.post();
                QFAIL("a duplicate number was tried again");
            } catch (const DbError &e) {
                QVERIFY(e.isUniqueViolation());
            }
            QCOMPARE(ds.state(), Dataset::Insert);
            QCOMPARE(count("select count(*) from TB_EXECUCAO_FISICA_MUNICIPIO"), 1);
            return;
        }
        // With the flag, post tries again after the clash and succeeds.
        ds.post();

        QCOMPARE(count("select count(*) from TB_EXECUCAO_FISICA_MUNICIPIO"), 2);
        // This query returns CO_SEQ_MED of the row for medicine 2, read as an int by count. It
        // must be 2, the number after the other connection's 1.
        QCOMPARE(count("select CO_SEQ_MED from TB_EXECUCAO_FISICA_MUNICIPIO where "
                       "CO_SEQ_MEDICAMENTO = 2"),
                 2);
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
