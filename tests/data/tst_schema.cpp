/*
 * Checks the database that the schema code creates and the SQL the rest of the program relies on,
 * mostly by opening a fresh TestDatabase and querying it. The table tests read the engine's own
 * catalogue (rdb$relation_fields, rdb$fields, rdb$relation_constraints) and compare column names,
 * types, nullability and primary keys with rows of expected text. Other tests check the reference
 * data, the numbers the database fills in for each month, and the sums of VIEW_UNION. The
 * kill-point test runs this same executable as a creator under strace, through the MEDRA_CREATE_DB
 * branch of main, and kills it at chosen system calls.
 */
#include "TestDatabase.h"

#include "data/Database.h"
#include "data/DbErrorText.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"

#include <QtTest>

// The created database checked against the engine's own catalogue, and the SQL the windows
// rely on.
class TestSchema : public QObject {
    Q_OBJECT

    QVariantList column(Database &db, const QString &sql, const QVariantMap &params = {})
    {
        // Runs the query in its own read-only transaction, binds every named parameter, and
        // returns the first column of each row in order. With no rows the list is empty, so a
        // caller's value(0) gives an invalid QVariant and toInt() gives 0.
        Transaction tx(db, Transaction::ReadOnly);
        Statement st(db, sql);
        st.bindAll(params);
        st.execute(tx);
        QVariantList values;
        while (st.next())
            values << st.value(0);
        return values;
    }

private Q_SLOTS:
    void tablesMatchCatalogue_data()
    {
        QTest::addColumn<QString>("table");
        // Each entry is "NAME type", with " nn" added when the column is NOT NULL. Order matters,
        // because the actual list is read in field-position order.
        QTest::addColumn<QStringList>("columns"); // name type [nn]
        // The primary key columns in the order of their index segments. An empty list means the
        // table must have no primary key.
        QTest::addColumn<QStringList>("key");
        QTest::newRow("TB_UNIDADE_FEDERACAO")
            << "TB_UNIDADE_FEDERACAO" << QStringList {"CO_UF varchar(2) nn", "NO_UF varchar(50) nn"}
            << QStringList {"CO_UF"};
        QTest::newRow("TB_CIDADE")
            << "TB_CIDADE"
            << QStringList {"CO_SEQ_CIDADE integer nn", "NO_CIDADE varchar(50) nn",
                            "CO_UF varchar(2)", "CO_MUNICIPIO_IBGE varchar(6)"}
            << QStringList {"CO_SEQ_CIDADE"};
        QTest::newRow("RL_CIDADE_ITEMCENSOIBGE")
            << "RL_CIDADE_ITEMCENSOIBGE"
            << QStringList {"CO_CIDADE integer", "NU_ANO_CENSO varchar(4) nn",
                            "CO_ITEM_CENSO smallint", "QT_POPULACAO double nn"}
            << QStringList {};
        QTest::newRow("TB_ELENCO_MINIMO")
            << "TB_ELENCO_MINIMO"
            << QStringList {"CO_SEQ_MEDICAMENTO smallint nn", "DS_MEDICAMENTO varchar(100)",
                            "PACTUADA varchar(1)", "ST_ELENCO_MINIMO varchar(1)"}
            << QStringList {"CO_SEQ_MEDICAMENTO"};
        QTest::newRow("RL_ELENCOMINIMO_UF")
            << "RL_ELENCOMINIMO_UF"
            << QStringList {"CO_UF varchar(2)", "CO_MEDICAMENTO smallint", "DT_VALIDADE date"}
            << QStringList {};
        QTest::newRow("TB_FORMA_PACTUACAO")
            << "TB_FORMA_PACTUACAO"
            << QStringList {"CO_FORMA_PACTUACAO varchar(3) nn", "DS_FORMA_PACTUACAO varchar(50)"}
            << QStringList {"CO_FORMA_PACTUACAO"};
        // Shared leading columns and key of the tables keyed by year, state and city. The extra
        // columns are appended after them, in their position order.
        const QStringList yearStateCity {"NU_ANO_COMPET varchar(4) nn", "CO_UF varchar(2) nn",
                                         "CO_CIDADE integer nn"};
        const QStringList yearStateCityKey {"NU_ANO_COMPET", "CO_UF", "CO_CIDADE"};
        QTest::newRow("TB_CIDADE_PACTUACAO") << "TB_CIDADE_PACTUACAO"
                                             << yearStateCity
                + QStringList {"CO_FORMA_PACTUACAO varchar(3)", "QT_POPULACAO double",
                               "NU_ANO_CENSO varchar(4)"}
                                             << yearStateCityKey;
        QTest::newRow("TB_REPASSE_MESTRE")
            << "TB_REPASSE_MESTRE"
            << QStringList {"NU_ANO_COMPET varchar(4) nn", "VL_REPASSE_MUNICIPAL_MESTRE double",
                            "VL_REPASSE_ESTADUAL_MESTRE double", "VL_REPASSE_FEDERAL_MESTRE double"}
            << QStringList {"NU_ANO_COMPET"};
        QTest::newRow("TB_REPASSE_ESTADUAL_EXCESSAO")
            << "TB_REPASSE_ESTADUAL_EXCESSAO"
            << QStringList {"NU_ANO_COMPET varchar(4) nn", "CO_UF varchar(2) nn",
                            "VL_REPASSE_ESTADUAL_EXCESSAO double"}
            << QStringList {"NU_ANO_COMPET", "CO_UF"};
        QTest::newRow("TB_REPASSE_MUNICIPAL_EXCESSAO")
            << "TB_REPASSE_MUNICIPAL_EXCESSAO"
            << yearStateCity + QStringList {"VL_REPASSE_MUNICIPAL_EXCESSAO double"}
            << yearStateCityKey;
        QTest::newRow("TB_TOTAL_INCENTIVO_ANUAL") << "TB_TOTAL_INCENTIVO_ANUAL"
                                                  << yearStateCity
                + QStringList {"VL_FEDERAL double", "VL_ESTADUAL double", "VL_MUNICIPAL double"}
                                                  << yearStateCityKey;
        QTest::newRow("TB_PARAMETRO_MEDRA")
            << "TB_PARAMETRO_MEDRA" << QStringList {"SG_SISTEMA varchar(15) nn",
                                                    "NO_SISTEMA varchar(100)",
                                                    "DS_CABECALHO1 varchar(100)",
                                                    "DS_CABECALHO2 varchar(100)",
                                                    "DS_CABECALHO3 varchar(100)",
                                                    "DS_PATH_ATUALIZACAO_SISTEMA varchar(200)",
                                                    "NU_ANO_COMPET varchar(4)",
                                                    "CO_UF varchar(2)",
                                                    "CO_CIDADE integer"}
            << QStringList {"SG_SISTEMA"};
        // Month tables add NU_MES_COMPET after the year/state/city columns and also add it to
        // their key.
        const QStringList month = yearStateCity + QStringList {"NU_MES_COMPET varchar(2) nn"};
        const QStringList monthKey = yearStateCityKey + QStringList {"NU_MES_COMPET"};
        QTest::newRow("TB_MOVIMENTO_MUNICIPIO") << "TB_MOVIMENTO_MUNICIPIO"
                                                << month
                + QStringList {"VL_SALDO_ANTERIOR double",
                               "VL_ALOC_FEDERAL double",
                               "VL_ALOC_ESTADUAL double",
                               "VL_ALOC_MUNICIPAL double",
                               "VL_REC_GASTOS double",
                               "SITUACAO varchar(1)",
                               "VL_TOT_OUTROS_PACTUADA double",
                               "VL_ALOC_MED double",
                               "DT_FECHAMENTO date",
                               "DT_ENVIO date",
                               "VL_RENDIMENTOS_APLICADOS double"}
                                                << monthKey;
        QTest::newRow("TB_SALDO_INICIAL_MUNICIPIO")
            << "TB_SALDO_INICIAL_MUNICIPIO"
            << yearStateCity + QStringList {"VL_SALDO_MUNICIPIO double", "NU_MES_COMPET varchar(2)"}
            << yearStateCityKey;
        QTest::newRow("TB_EXECUCAO_FISICA_MUNICIPIO")
            << "TB_EXECUCAO_FISICA_MUNICIPIO"
            << month + QStringList {"CO_SEQ_MED smallint nn", "CO_SEQ_MEDICAMENTO smallint nn",
                                    "QT_MEDICAMENTO integer", "VL_UNITARIO double",
                                    "VL_TOTAL double",        "ST_ORIGEM varchar(1)"}
            << monthKey + QStringList {"CO_SEQ_MED"};
        QTest::newRow("TB_FONTE_COMPROVACAO_MUNICIPIO") << "TB_FONTE_COMPROVACAO_MUNICIPIO"
                                                        << month
                + QStringList {"CO_SEQ_DOC smallint nn",
                               "ST_TIPO_DOC varchar(1)",
                               "NU_FAVORECIDO varchar(14)",
                               "NR_NUMERO_DOC varchar(20)",
                               "ST_TIPO_FAVORECIDO varchar(1)",
                               "DT_DOC date",
                               "VL_DOC double"} << monthKey + QStringList {"CO_SEQ_DOC"};
    }

    void tablesMatchCatalogue()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, key);
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        Transaction tx(db, Transaction::ReadOnly);
        // Joins each column to its field source to get the type code and character length. A null
        // rdb$null_flag means the column is nullable, so it is coalesced to 0.
        Statement st(db,
                     "select trim(rf.rdb$field_name), f.rdb$field_type, "
                     "f.rdb$character_length, coalesce(rf.rdb$null_flag, 0) "
                     "from rdb$relation_fields rf join rdb$fields f "
                     "on f.rdb$field_name = rf.rdb$field_source "
                     "where rf.rdb$relation_name = :T order by rf.rdb$field_position");
        st.bind("T", table);
        st.execute(tx);
        QStringList actual;
        while (st.next()) {
            // Firebird's rdb$field_type codes for the types used here. Any other code becomes "?",
            // so the comparison fails and shows the offending column. Example: code 37 with length
            // 2 gives "varchar(2)", and a null flag of 1 makes it "CO_UF varchar(2) nn".
            static const QMap<int, QString> types {
                {37, "varchar(%1)"}, {7, "smallint"}, {8, "integer"}, {27, "double"}, {35, "date"}};
            QString type = types.value(st.value(1).toInt(), "?");
            if (type.contains("%1"))
                type = type.arg(st.value(2).toInt());
            QString text = st.value(0).toString() + ' ' + type;
            if (st.value(3).toInt())
                text += " nn";
            actual << text;
        }
        QCOMPARE(actual, columns);
        // Takes the key columns from the index behind the PRIMARY KEY constraint, in segment
        // order. A table without that constraint yields an empty list, which matches an empty
        // expected key.
        const QVariantList pk
            = column(db,
                     "select trim(s.rdb$field_name) from rdb$relation_constraints rc join "
                     "rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name where "
                     "rc.rdb$relation_name = :T and rc.rdb$constraint_type = 'PRIMARY KEY' "
                     "order by s.rdb$field_position",
                     {{"T", table}});
        QStringList pkNames;
        for (const QVariant &v : pk)
            pkNames << v.toString();
        QCOMPARE(pkNames, key);
    }

    void referenceDataLoaded()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        // Expects 27 states and 5570 cities. For city 3550308 the stored code is "355030", the
        // first six of its seven digits.
        QCOMPARE(column(db, "select count(*) from TB_UNIDADE_FEDERACAO").value(0).toInt(), 27);
        QCOMPARE(column(db, "select count(*) from TB_CIDADE").value(0).toInt(), 5570);
        QCOMPARE(column(db,
                        "select CO_MUNICIPIO_IBGE from TB_CIDADE where CO_SEQ_CIDADE = "
                        "3550308"),
                 QVariantList {"355030"});
        QVERIFY(column(db, "select count(*) from TB_ELENCO_MINIMO where ST_ELENCO_MINIMO = 'S'")
                    .value(0)
                    .toInt()
                > 0);
        // Every one of the 27 states must have at least one row in the minimum list by state.
        QVERIFY(column(db, "select count(distinct CO_UF) from RL_ELENCOMINIMO_UF").value(0).toInt()
                == 27);
    }

    void rowNumbersGivenPerMonth()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        // Four rows for one city and year, with CO_SEQ_MED left null, in months 1, 1, 2 and 1.
        // CO_SEQ_MED is NOT NULL in the schema and the concatenation below would be null if it
        // stayed null, so the result shows the database numbered them: month 1 gets 1, 2, 3 and
        // month 2 starts again at 1.
        for (const char *month : {"1", "1", "2", "1"})
            db.execute("insert into TB_EXECUCAO_FISICA_MUNICIPIO (NU_ANO_COMPET, CO_UF, "
                       "CO_CIDADE, NU_MES_COMPET, CO_SEQ_MED, CO_SEQ_MEDICAMENTO) values "
                       "('2001', 'SE', 2800308, :M, null, 1)",
                       {{"M", month}});
        QCOMPARE(column(db,
                        "select NU_MES_COMPET || '-' || CO_SEQ_MED from "
                        "TB_EXECUCAO_FISICA_MUNICIPIO order by 1"),
                 (QVariantList {"1-1", "1-2", "1-3", "2-1"}));
        // CO_SEQ_DOC is left out entirely, and the first document of its month must get 1.
        db.execute("insert into TB_FONTE_COMPROVACAO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                   "NU_MES_COMPET) values ('2001', 'SE', 2800308, '1')");
        QCOMPARE(column(db, "select CO_SEQ_DOC from TB_FONTE_COMPROVACAO_MUNICIPIO"),
                 QVariantList {1});
    }

    void viewUnionSumsBothKinds()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        // Picks one medicine marked 'S' and one marked 'N' in TB_ELENCO_MINIMO to feed the view's
        // two kinds of sums.
        const int minimum = column(db,
                                   "select first 1 CO_SEQ_MEDICAMENTO from TB_ELENCO_MINIMO "
                                   "where ST_ELENCO_MINIMO = 'S'")
                                .value(0)
                                .toInt();
        const int other = column(db,
                                 "select first 1 CO_SEQ_MEDICAMENTO from TB_ELENCO_MINIMO "
                                 "where ST_ELENCO_MINIMO = 'N'")
                              .value(0)
                              .toInt();
        // Two equal purchases are two purchases.
        for (int medicine : {minimum, minimum, other})
            db.execute("insert into TB_EXECUCAO_FISICA_MUNICIPIO (NU_ANO_COMPET, CO_UF, "
                       "CO_CIDADE, NU_MES_COMPET, CO_SEQ_MEDICAMENTO, VL_TOTAL) values "
                       "('2001', 'SE', 1, '3', :M, 10.5)",
                       {{"M", medicine}});
        // All four rows share year 2001, state SE, city 1 and month 3, so the grouped query below
        // must return exactly one group. That group expects 21.0 for the minimum list (two
        // purchases of 10.5) and 10.5 for the other agreed total.
        db.execute("insert into TB_MOVIMENTO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                   "NU_MES_COMPET, VL_TOT_OUTROS_PACTUADA) values ('2001', 'SE', 1, '3', 10.5)");
        Transaction tx(db, Transaction::ReadOnly);
        Statement st(db,
                     "select SUM(ELENCO_MINIMO), SUM( TOT_OUTROS_PACTUADA ) from VIEW_UNION "
                     "group by NU_ANO_COMPET,CO_UF,CO_CIDADE,NU_MES_COMPET");
        st.execute(tx);
        QVERIFY(st.next());
        QCOMPARE(st.value(0).toDouble(), 21.0);
        QCOMPARE(st.value(1).toDouble(), 10.5);
        QVERIFY(!st.next());
    }

    // The creator killed at each of its syncs, size changes, links and unlinks, and at
    // sixteen of its page writes spread over the whole creation (each thread of the engine
    // counted on its own): the database's name then holds no file or a complete database, and
    // a creation afterwards succeeds and leaves no draft behind.
    void creationKilledAtItsWritesLeavesNothingOrAll()
    {
        // Without strace the creation cannot be stopped at a given call, so the test is skipped
        // instead of failing.
        if (QStandardPaths::findExecutable("strace").isEmpty())
            QSKIP("strace (package strace) is needed to stop the creation at its writes");
        // The calls that write data, change a file's size, flush to disk, or change names in the
        // folder: every step where a kill could leave a partial state.
        const QStringList calls
            = {"pwrite64", "write",     "ftruncate", "fallocate", "fsync",  "fdatasync", "rename",
               "renameat", "renameat2", "link",      "linkat",    "unlink", "unlinkat"};
        QTemporaryDir dir;
        const QString path = dir.filePath("MEDRA.FDB");
        // Runs this test executable under strace with MEDRA_CREATE_DB set, so main only creates
        // the database and exits. -f follows every thread of the engine. It returns the exit code,
        // or -1 when the creator was killed by a signal, which is how an injected KILL shows up.
        // The run waits at most 300 seconds.
        auto create = [&](const QStringList &straceArgs) {
            QProcess creator;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("MEDRA_CREATE_DB", path);
            creator.setProcessEnvironment(env);
            creator.start("strace",
                          QStringList {"-f", "-qq"} + straceArgs
                              + QStringList {QCoreApplication::applicationFilePath()});
            if (!creator.waitForFinished(300000))
                qFatal("the creator did not finish");
            return creator.exitStatus() == QProcess::NormalExit ? creator.exitCode() : -1;
        };

        // How often each thread makes each call in a whole creation.
        const QString log = dir.filePath("strace.log");
        // A full run that only logs the chosen calls, to learn how many of each happen. A nonzero
        // result means strace could not follow the process here.
        if (create({"-o", log, "-e", "trace=" + calls.join(',')}) != 0)
            QSKIP("strace cannot follow a process here");
        QFile logFile(log);
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        QHash<QByteArray, int> perThreadAndCall;
        // With -f, each log line starts with the thread id and then the call, e.g. "4711
        // pwrite64(5, ..." counts toward key "4711 pwrite64". Lines with "resumed>" finish a call
        // already counted when it started, so they are skipped.
        for (const QByteArray &line : logFile.readAll().split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() > 1 && !line.contains("resumed>"))
                ++perThreadAndCall[words[0] + ' ' + words[1].left(words[1].indexOf('('))];
        }
        // For each call, keeps the highest count made by any one thread, because the when=N of an
        // injection counts each thread on its own.
        QHash<QString, int> most;
        for (auto it = perThreadAndCall.cbegin(); it != perThreadAndCall.cend(); ++it) {
            const QString call = QString::fromLatin1(it.key().mid(it.key().indexOf(' ') + 1));
            most[call] = std::max(most.value(call), it.value());
        }
        // Checks that the logged run looks like a real creation: many page writes and exactly one
        // link. Its database is then removed so the kill runs start with no file.
        QVERIFY(most.value("pwrite64") > 100 && most.value("link") == 1);
        QVERIFY(QFile::remove(path));
        // Every occurrence of each call becomes a kill point, except pwrite64, which uses every
        // (count/16)th one. For example, 400 writes gives a step of 25, so n = 25, 50, ..., 400,
        // which is 16 points. max(1, ...) keeps the step from being zero when there are fewer than
        // 16 writes.
        QList<QPair<QString, int>> points;
        for (auto it = most.cbegin(); it != most.cend(); ++it)
            for (int n = 1; n <= it.value(); ++n)
                if (it.key() != "pwrite64" || n % std::max(1, it.value() / 16) == 0)
                    points.append({it.key(), n});

        int complete = 0;
        // Each point traces only that call and sends KILL at its nth occurrence. No file at the
        // name is an allowed outcome. A file there must open as a schema and hold all 5570 cities.
        // It is detached and removed so the next point starts from nothing.
        for (const auto &[call, n] : std::as_const(points)) {
            create({"-o", "/dev/null", "-e", "trace=" + call, "-e",
                    QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(n)});
            if (!QFileInfo::exists(path))
                continue;
            ++complete;
            Database db;
            ConnectionSettings settings;
            settings.database = path;
            try {
                Schema::open(db, settings);
            } catch (const DbError &e) {
                QFAIL(qPrintable(QStringLiteral("killed at %1 number %2: %3")
                                     .arg(call)
                                     .arg(n)
                                     .arg(dbErrorText(e))));
            }
            QCOMPARE(db.selectValue("select count(*) from TB_CIDADE").toInt(), 5570);
            db.detach();
            QVERIFY(QFile::remove(path));
        }
        qInfo("%lld kill points, %d of them after the database was complete", qint64(points.size()),
              complete);
        // Both outcomes must occur: some kills landed before the database reached its name and
        // some after. Otherwise the points did not span the creation.
        QVERIFY(complete > 0 && complete < points.size());
        // After all the kills, a normal creation at the same name must succeed. No leftover
        // "*.novo-*" draft may remain in the folder, hidden files included.
        ConnectionSettings settings;
        settings.database = path;
        try {
            Schema::createDatabase(settings);
        } catch (const DbError &e) {
            QFAIL(qPrintable("created afresh: " + dbErrorText(e)));
        }
        QCOMPARE(QDir(dir.path()).entryList({"*.novo-*"}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // Reads the whole file, then asks for a database to be created over it. The call must throw
    // DbError and leave the bytes exactly as they were.
    void existingFileIsNeverTouched()
    {
        TestDatabase tdb;
        QFile file(tdb.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QVERIFY_THROWS_EXCEPTION(DbError, Schema::createDatabase(tdb.settings()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll() == before, true);
    }
};

// With MEDRA_CREATE_DB set, the process acts only as the creator for the kill-point test. It does
// not build a QCoreApplication or run any test, and exits 0 once the database exists. An exception
// escaping here ends the process abnormally, which the profiling run treats as strace being unable
// to follow it.
int main(int argc, char **argv)
{
    // A creator for the kill-point test: makes the database it is given and ends.
    if (qEnvironmentVariableIsSet("MEDRA_CREATE_DB")) {
        ConnectionSettings settings;
        settings.database = qEnvironmentVariable("MEDRA_CREATE_DB");
        Schema::createDatabase(settings);
        return 0;
    }
    QCoreApplication app(argc, argv);
    // The kill points run one creation each.
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "1500000");
    TestSchema test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_schema.moc"
