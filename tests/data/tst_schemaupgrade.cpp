/*
 * Checks that Schema::open brings a database built from the first version's frozen statements up
 * to the current version and keeps its rows. It also checks that a freshly made test database
 * already reports the current version, and that a database marked newer makes open throw, stay
 * detached and keep its stored version. The helpers count and column run single-value and
 * single-column queries. firstVersionDatabase must create, fill and finish the file before any
 * test opens it through Schema.
 */
#include "TestDatabase.h"

#include "data/Schema.h"
#include "data/SchemaUpgrade.h"

#include <QTemporaryDir>
#include <QtTest>

// Databases already in use are brought to the program's schema step by step, and one made
// by a newer program is left alone.
class TestSchemaUpgrade : public QObject {
    Q_OBJECT

    static int count(Database &db, const QString &sql)
    {
        // A null result becomes -1, so a query that finds nothing fails the comparison instead of
        // reading as zero.
        const QVariant value = db.selectValue(sql);
        return value.isNull() ? -1 : value.toInt();
    }

    static QStringList column(Database &db, const QString &sql)
    {
        // Reads the first column of every row as text, inside a read-only transaction, in the
        // order the query gives.
        Transaction tx(db, Transaction::ReadOnly);
        Statement st(db, sql);
        st.execute(tx);
        QStringList values;
        while (st.next())
            values << st.value(0).toString();
        return values;
    }

    // A database as the first version made it, from a frozen copy of its statements and a
    // few reference rows; no version.
    static ConnectionSettings firstVersionDatabase(const QTemporaryDir &dir)
    {
        // ESQUEMA_V1 is a path given at build time; without that file no test here could run, so
        // the whole run stops.
        QFile file(QStringLiteral(ESQUEMA_V1));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", ESQUEMA_V1);
        ConnectionSettings settings;
        settings.database = dir.filePath(QStringLiteral("V1.FDB"));
        Database db;
        db.create(settings);
        // Statements in the file are separated by a semicolon alone on its line; blank pieces and
        // pieces that begin with "--" are skipped.
        const QStringList statements = QString::fromUtf8(file.readAll()).split("\n;\n");
        for (const QString &sql : statements)
            if (!sql.trimmed().isEmpty() && !sql.startsWith("--"))
                db.execute(sql);
        // These rows must survive the upgrade: a parameter row, a month with a federal allocation
        // and situation '2', and one item row that gives no CO_SEQ_MED.
        db.execute("insert into TB_PARAMETRO_MEDRA (SG_SISTEMA, NU_ANO_COMPET, CO_UF, CO_CIDADE) "
                   "values ('MEDRA', '2005', 'SE', 2800308)");
        db.execute("insert into TB_MOVIMENTO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                   "NU_MES_COMPET, VL_ALOC_FEDERAL, SITUACAO) values ('2005', 'SE', 2800308, "
                   "'3', 1234.56, '2')");
        db.execute("insert into TB_EXECUCAO_FISICA_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                   "NU_MES_COMPET, CO_SEQ_MEDICAMENTO, QT_MEDICAMENTO) values ('2005', 'SE', "
                   "2800308, '3', 1, 10)");
        // Called after the inserts, so the rows are part of the file that the upgrade sees.
        db.finishCreation(settings);
        return settings;
    }

private Q_SLOTS:
    void firstVersionUpgradedKeepsItsRows()
    {
        QTemporaryDir dir;
        const ConnectionSettings settings = firstVersionDatabase(dir);
        Database db;
        // Attaches and runs whatever upgrade steps the stored version needs before the checks
        // below.
        Schema::open(db, settings);
        QCOMPARE(Schema::databaseVersion(db), Schema::currentVersion());
        QCOMPARE(count(db, "select count(*) from TB_CIDADE"), 4);
        QCOMPARE(count(db, "select count(*) from TB_PARAMETRO_MEDRA where CO_CIDADE = 2800308"), 1);
        QCOMPARE(count(db,
                       "select count(*) from TB_MOVIMENTO_MUNICIPIO where VL_ALOC_FEDERAL = "
                       "1234.56 and SITUACAO = '2'"),
                 1);
        // Here count returns the selected value itself rather than a count: the single item row
        // must read CO_SEQ_MED = 1 after the upgrade.
        QCOMPARE(count(db, "select CO_SEQ_MED from TB_EXECUCAO_FISICA_MUNICIPIO"), 1);
        // The names already stored sort and compare as Portuguese readers expect.
        QCOMPARE(
            column(db, "select DS_MEDICAMENTO from TB_ELENCO_MINIMO order by 1"),
            (QStringList {"Acetato de dexametasona 1 mg/g creme", "Ácido fólico 5 mg comprimido",
                          "Albendazol 400 mg comprimido mastigável"}));
        QCOMPARE(column(db, "select NO_CIDADE from TB_CIDADE order by 1"),
                 (QStringList {"Aquidabã", "Aracaju", "Estância", "Nossa Senhora do Socorro"}));
        // An unaccented, upper-case name finds the accented row, so name comparison ignores case
        // and accents; count again returns the selected code.
        QCOMPARE(count(db, "select CO_SEQ_CIDADE from TB_CIDADE where NO_CIDADE = 'ESTANCIA'"),
                 2802106);
        // Detached so that the second open goes through the whole open path again, this time
        // against a file that is already current.
        db.detach();

        // Opening an up-to-date database again changes nothing.
        Schema::open(db, settings);
        QCOMPARE(Schema::databaseVersion(db), Schema::currentVersion());
        // Only one version row exists, so reopening did not add another.
        QCOMPARE(count(db, "select count(*) from TB_VERSAO_ESQUEMA"), 1);
    }

    void newDatabaseIsCurrent()
    {
        // TestDatabase builds the file through the current creation path, so it must report the
        // current version with no upgrade at all.
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        QCOMPARE(Schema::databaseVersion(db), Schema::currentVersion());
    }

    void newerDatabaseRefusedUnchanged()
    {
        TestDatabase tdb;
        const int newer = Schema::currentVersion() + 1;
        {
            Database db;
            db.attach(tdb.settings());
            // In its own scope so this connection is released before Schema::open tries the file.
            db.execute("update TB_VERSAO_ESQUEMA set VERSAO = :V", {{"V", newer}});
        }
        Database db;
        try {
            Schema::open(db, tdb.settings());
            QFAIL("a newer database was opened");
        } catch (const DbError &e) {
            // Only the phrase about a newer database is checked in the Portuguese message.
            QVERIFY2(e.message().contains(QStringLiteral("mais nova")), qPrintable(e.message()));
        }
        // A refused open must leave the Database detached.
        QVERIFY(!db.isAttached());
        db.attach(tdb.settings());
        // Attaching directly, without Schema::open, shows that the stored version was not
        // rewritten.
        QCOMPARE(Schema::databaseVersion(db), newer);
    }
};

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
