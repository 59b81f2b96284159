#include "TestDatabase.h"

#include "data/Backup.h"
#include "data/ReferenceData.h"
#include "data/SampleData.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "masterdata/SampleIncentive.h"

#include <QtTest>

#include <csignal>

// Backups through the engine's backup service: restored equal row by row, verified before
// they count, refused when damaged, and safe from a run killed half-way.
class TestBackup : public QObject {
    Q_OBJECT

    // Every row of every table, as text, in the order of all its columns.
    static QStringList allRows(const ConnectionSettings &settings)
    {
        Database db;
        db.attach(settings);
        QStringList rows;
        for (const QString &table : Backup::rowCounts(db).keys()) {
            Transaction tx(db, Transaction::ReadOnly);
            Statement st(db, "select * from " + table);
            st.execute(tx);
            QStringList tableRows;
            while (st.next()) {
                QStringList values;
                for (int i = 0; i < st.columnCount(); ++i)
                    values << (st.value(i).isNull() ? "<null>" : st.value(i).toString());
                tableRows << table + ": " + values.join('|');
            }
            tableRows.sort();
            rows << tableRows;
        }
        return rows;
    }

    // A database with rows in every table: the example data and its incentives.
    static void fillEveryTable(const ConnectionSettings &settings)
    {
        Database db;
        Schema::open(db, settings);
        Transaction tx(db);
        SampleData::load(db);
        SampleIncentive::load(db);
        tx.commit();
        const Backup::RowCounts counts = Backup::rowCounts(db);
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            QVERIFY2(it.value() > 0, qPrintable(it.key() + " is empty"));
    }

    static QString gbak() { return QStandardPaths::findExecutable("gbak"); }

    static Backup::Settings settingsIn(const QString &directory, int keep = 10)
    {
        Backup::Settings s;
        s.directory = directory;
        s.keep = keep;
        return s;
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void roundTripIsEqualRowByRow()
    {
        TestDatabase source;
        fillEveryTable(source.settings());
        const QString dir = source.directory() + "/copias";
        const Backup::Made made = Backup::make(source.settings(), settingsIn(dir));
        QVERIFY(QFileInfo(made.file).isFile());
        QCOMPARE(QFileInfo(made.file).size(), made.size);
        QVERIFY(QRegularExpression("/MEDRA-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.fbk$")
                    .match(made.file)
                    .hasMatch());

        const QString restoredPath = source.directory() + "/restaurado/NOVO.FDB";
        const Backup::Restored restored
            = Backup::restore(made.file, restoredPath, source.settings());
        QVERIFY(restored.countsChecked);
        QCOMPARE(restored.schemaVersion, Schema::currentVersion());
        QCOMPARE(restored.rows, made.rows);
        ConnectionSettings copy = source.settings();
        copy.database = restoredPath;
        QCOMPARE(allRows(copy), allRows(source.settings()));
        QCOMPARE(QDir(dir).entryList(QDir::Files),
                 QStringList(
                     {QFileInfo(made.file).fileName(), QFileInfo(made.file).fileName() + ".json"}));
    }

    void damagedBackupIsRefusedAndNothingIsLeft_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("keepRecord");
        QTest::newRow("cut short") << "truncate" << true;
        QTest::newRow("cut short, no record") << "truncate" << false;
        QTest::newRow("one byte changed") << "flip" << true;
        QTest::newRow("not a backup") << "text" << false;
    }

    void damagedBackupIsRefusedAndNothingIsLeft()
    {
        QFETCH(QString, damage);
        QFETCH(bool, keepRecord);
        TestDatabase source;
        fillEveryTable(source.settings());
        const QStringList before = allRows(source.settings());
        const Backup::Made made
            = Backup::make(source.settings(), settingsIn(source.directory() + "/copias"));
        QByteArray bytes = contents(made.file);
        if (damage == "truncate")
            bytes.truncate(bytes.size() * 2 / 3);
        else if (damage == "flip")
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
        else
            bytes = "MEDRA não é uma cópia\n";
        QFile file(made.file);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        if (!keepRecord)
            QVERIFY(QFile::remove(made.file + ".json"));

        const QString target = source.directory() + "/novo/NOVO.FDB";
        try {
            Backup::restore(made.file, target, source.settings());
            QFAIL("a damaged backup was restored");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains("nada foi"), qPrintable(e.message()));
        }
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(QDir(source.directory() + "/novo").entryList(QDir::Files | QDir::Hidden),
                 QStringList());
        QCOMPARE(allRows(source.settings()), before);
    }

    void rotationKeepsExactlyTheNewestVerifiedCopies()
    {
        TestDatabase source;
        const QString dir = source.directory() + "/copias";
        QVERIFY(QDir().mkpath(dir));
        // Left by a run that was killed: a process number that no process has.
        QFile stray(dir + "/MEDRA-2026-01-01-000000.fbk.parcial-2147483646");
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        // Another database's backups in the same folder are not counted nor removed.
        QFile other(dir + "/OUTRO-2020-01-01-000000.fbk");
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();

        QStringList made;
        for (int i = 0; i < 5; ++i)
            made << QFileInfo(Backup::make(source.settings(), settingsIn(dir, 3)).file).fileName();
        QCOMPARE(made.size(), 5);
        QCOMPARE(QSet<QString>(made.cbegin(), made.cend()).size(), 5);
        QStringList expected {"OUTRO-2020-01-01-000000.fbk"};
        for (const QString &name : made.mid(2))
            expected << name << name + ".json";
        expected.sort();
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }

    void newerSchemaIsRefused()
    {
        TestDatabase source;
        {
            Database db;
            db.attach(source.settings());
            db.execute("update TB_VERSAO_ESQUEMA set VERSAO = 999");
        }
        const Backup::Made made
            = Backup::make(source.settings(), settingsIn(source.directory() + "/copias"));
        const QString target = source.directory() + "/NOVO.FDB";
        try {
            Backup::restore(made.file, target, source.settings());
            QFAIL("a newer schema was restored");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains("versão 999"), qPrintable(e.message()));
        }
        QVERIFY(!QFileInfo::exists(target));
    }

    // A support technician's tool reads our backups, and we read its.
    void gbakReadsOurBackupsAndWeReadItsOwn()
    {
        if (gbak().isEmpty())
            QSKIP("gbak is not installed");
        TestDatabase source;
        fillEveryTable(source.settings());
        const QStringList rows = allRows(source.settings());
        const Backup::Made made
            = Backup::make(source.settings(), settingsIn(source.directory() + "/copias"));

        ConnectionSettings byGbak = source.settings();
        byGbak.database = source.directory() + "/PELO_GBAK.FDB";
        QProcess restore;
        restore.start(gbak(), {"-c", made.file, byGbak.database, "-user", "SYSDBA"});
        QVERIFY(restore.waitForFinished(120000));
        QVERIFY2(restore.exitCode() == 0, restore.readAllStandardError().constData());
        QCOMPARE(allRows(byGbak), rows);

        const QString gbakFile = source.directory() + "/pelo_gbak.fbk";
        QProcess backup;
        backup.start(gbak(), {"-b", source.path(), gbakFile, "-user", "SYSDBA"});
        QVERIFY(backup.waitForFinished(120000));
        QVERIFY2(backup.exitCode() == 0, backup.readAllStandardError().constData());
        ConnectionSettings ours = source.settings();
        ours.database = source.directory() + "/NOSSO.FDB";
        const Backup::Restored restored = Backup::restore(gbakFile, ours.database, ours);
        QVERIFY(!restored.countsChecked);
        QCOMPARE(restored.schemaVersion, Schema::currentVersion());
        QCOMPARE(allRows(ours), rows);
    }

    void safetyCopyBeforeAnUpgradeWhenSwitchedOn_data()
    {
        QTest::addColumn<bool>("switchedOn");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void safetyCopyBeforeAnUpgradeWhenSwitchedOn()
    {
        QFETCH(bool, switchedOn);
        TestDatabase source;
        {
            // A database of the first version, as the upgrade finds it.
            QVERIFY(QFile::remove(source.path()));
            Database db;
            db.create(source.settings());
            for (const QString &sql : Schema::statements())
                db.execute(sql);
            ReferenceData::load(db);
            db.finishCreation(source.settings());
        }
        Backup::Settings settings = settingsIn(source.directory() + "/copias");
        settings.safetyCopies = switchedOn;
        Backup::configureSafetyCopies(source.settings(), settings);
        const auto unset = qScopeGuard([] { Backup::configureSafetyCopies({}, {}); });
        Database db;
        Schema::open(db, source.settings());
        QCOMPARE(Schema::databaseVersion(db), Schema::currentVersion());
        const QStringList copies = QDir(settings.directory).entryList({"*.fbk"}, QDir::Files);
        QCOMPARE(copies.size(), switchedOn ? 1 : 0);
        if (switchedOn) {
            const Backup::Restored restored
                = Backup::restore(settings.directory + "/" + copies[0],
                                  source.directory() + "/ANTES.FDB", source.settings());
            QCOMPARE(restored.schemaVersion, 1);
        }
    }

    void killedBackupOrRestoreLeavesEverythingIntact_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("backup") << "backup";
        QTest::newRow("restore") << "restore";
    }

    // Killed at many moments of its run, a backup or a restore leaves the database and the
    // older backups as they were, and a new file only when it is complete.
    void killedBackupOrRestoreLeavesEverythingIntact()
    {
        QFETCH(QString, command);
        TestDatabase source;
        fillEveryTable(source.settings());
        const QStringList rows = allRows(source.settings());
        const QString dir = source.directory() + "/copias";
        const Backup::Made older = Backup::make(source.settings(), settingsIn(dir));
        const QByteArray olderBytes = contents(older.file);
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path() + "/.config");

        int finished = 0;
        int killed = 0;
        QSet<QString> checked;
        for (int delay = 20; delay < 4000; delay = delay * 3 / 2) {
            const QString target = source.directory() + QString("/novo/N%1.FDB").arg(delay);
            QProcess process;
            process.setProcessEnvironment(env);
            process.start(MEDRA_CLI,
                          command == "backup"
                              ? QStringList {"backup", "--db", source.path(), "--dir", dir}
                              : QStringList {"restore", older.file, "--db", target});
            QVERIFY(process.waitForStarted());
            if (process.waitForFinished(delay)) {
                QCOMPARE(process.exitCode(), 0);
                ++finished;
            } else {
                ::kill(pid_t(process.processId()), SIGKILL);
                QVERIFY(process.waitForFinished());
                ++killed;
            }
            QCOMPARE(allRows(source.settings()), rows);
            QCOMPARE(contents(older.file), olderBytes);
            if (QFileInfo::exists(target)) {
                ConnectionSettings restored = source.settings();
                restored.database = target;
                QCOMPARE(allRows(restored), rows);
            }
            // Every backup that bears its final name restores with the rows of the database.
            for (const QString &name : QDir(dir).entryList({"*.fbk"}, QDir::Files)) {
                if (checked.contains(name))
                    continue;
                checked.insert(name);
                const QString copy = source.directory() + "/check.fdb";
                QFile::remove(copy);
                Backup::restore(dir + "/" + name, copy, source.settings());
            }
        }
        QVERIFY2(killed >= 3, qPrintable(QString("killed %1 times").arg(killed)));
        qInfo("%s: %d runs killed, %d finished", qPrintable(command), killed, finished);

        // The next run clears what the killed ones left.
        Backup::make(source.settings(), settingsIn(dir));
        Backup::restore(older.file, source.directory() + "/novo/FIM.FDB", source.settings());
        for (const QString &folder : {dir, source.directory() + "/novo"})
            QCOMPARE(QDir(folder).entryList({"*parcial*"}, QDir::Files | QDir::Hidden),
                     QStringList());
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
