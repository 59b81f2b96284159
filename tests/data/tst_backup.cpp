/*
 * Tests Backup's make, restore, replace, rotation and safety copies against throwaway TestDatabase
 * files. Every restore is compared row by row with its source through allRows, after
 * fillEveryTable has put rows in every table. The tests also damage backups and their JSON
 * records, fill a small mounted disk, and kill the command-line tool mid-run. After each case they
 * check that the database, older backups and target folders are left as they were. Permissions,
 * rotation across databases sharing a folder, and compatibility with gbak are each covered too.
 */
#include "DiscoPequeno.h"
#include "TestDatabase.h"

#include "data/Backup.h"
#include "data/ReferenceData.h"
#include "data/SampleData.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "masterdata/SampleIncentive.h"

#include <QtTest>

#include <csignal>

#include <sys/stat.h>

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
        // Tables come in the order of rowCounts' keys, and each table's rows are sorted, so
        // storage order never makes two equal databases differ.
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
        // What an import replaced, as if one had been made.
        for (const char *table :
             {"MOVIMENTO", "EXECUCAO_FISICA", "FONTE_COMPROVACAO", "SALDO_INICIAL"})
            db.execute(QString("insert into TB_ANTES_%1 select * from TB_%1_MUNICIPIO").arg(table));
        db.execute(
            "insert into TB_DESFAZ_IMPORTACAO (NO_TABELA, NU_ANO_COMPET, CO_UF, CO_CIDADE, "
            "NU_MES_COMPET, NO_ARQUIVO, DT_IMPORTACAO) values ('TB_MOVIMENTO_MUNICIPIO', "
            "'2005', 'SE', 2800308, '3', 'SE2005280030TB_MOVIMENTO.TXT', current_timestamp)");
        // A supplier's product learned as a medicine from an invoice.
        db.execute("insert into TB_NFE_PRODUTO (NU_CNPJ_EMITENTE, CO_PRODUTO, DS_PRODUTO, "
                   "CO_GTIN, CO_SEQ_MEDICAMENTO, QT_FATOR) select first 1 '11222333000181', "
                   "'AMOX500', 'AMOXICILINA 500MG C/ 500', '7891234567895', CO_SEQ_MEDICAMENTO, "
                   "500 from TB_ELENCO_MINIMO");
        tx.commit();
        const Backup::RowCounts counts = Backup::rowCounts(db);
        // Every table rowCounts knows must hold rows, or the round trip would not prove anything
        // about it.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            QVERIFY2(it.value() > 0, qPrintable(it.key() + " is empty"));
    }

    // Empty when gbak is not on the path, and the gbak test is then skipped.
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
        // A file that cannot be opened reads as empty.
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
        // True because make wrote the JSON record beside the backup.
        QVERIFY(restored.countsChecked);
        QCOMPARE(restored.schemaVersion, Schema::currentVersion());
        QCOMPARE(restored.rows, made.rows);
        ConnectionSettings copy = source.settings();
        copy.database = restoredPath;
        QCOMPARE(allRows(copy), allRows(source.settings()));
        // The folder holds only the backup and its record; nothing else from the run is left
        // behind.
        QCOMPARE(QDir(dir).entryList(QDir::Files),
                 QStringList(
                     {QFileInfo(made.file).fileName(), QFileInfo(made.file).fileName() + ".json"}));
    }

    // Under the usual umask a backup folder made for them and the files in it, also while they
    // are being made, are for the owner alone; so is a restored file until it takes the place
    // of the database, whose mode it then gets.
    void backupsAreTheOwnersAlone_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("new folder") << false;
        QTest::newRow("folder already open to all") << true;
    }

    void backupsAreTheOwnersAlone()
    {
        QFETCH(bool, folderExists);
        // A umask of 022 would leave new files readable by group and others, so any private mode
        // seen comes from Backup; the guard puts the old mask back.
        const mode_t previous = ::umask(022);
        const auto restoreMask = qScopeGuard([previous] { ::umask(previous); });
        TestDatabase source;
        // Gives the database a mode that replace must hand on to the restored file, checked as
        // 0640 at the end.
        QVERIFY(QFile::setPermissions(source.path(), QFile::Permissions(0x6640)));
        const QString dir = source.directory() + "/medra/copias";
        if (folderExists)
            QVERIFY(QDir().mkpath(dir));
        auto mode = [](const QString &path) {
            struct stat info;
            // -1 for a path that cannot be stat'ed.
            return ::stat(QFile::encodeName(path).constData(), &info) == 0
                ? int(info.st_mode & 07777)
                : -1;
        };
        // What is in the folder at each step of the run: what the engine makes inside a folder
        // of the run is as private as that folder.
        QMap<QString, int> seen;
        auto look = [&](const QString &folder) {
            for (const QString &name :
                 QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                seen[name] = std::max(seen.value(name), mode(folder + "/" + name));
        };
        auto onlyTheOwners = [&] {
            for (auto it = seen.cbegin(); it != seen.cend(); ++it)
                QVERIFY2((it.value() & 077) == 0,
                         qPrintable(QString("%1: %2").arg(it.key()).arg(it.value(), 0, 8)));
        };
        const Backup::Made made = Backup::make(source.settings(), settingsIn(dir),
                                               [&](int, const QString &) { look(dir); });
        look(dir);
        // The final file and its record make only two names, so a third proves that a file made
        // during the run was seen and checked.
        QVERIFY2(seen.size() >= 3, qPrintable(seen.keys().join(", ")));
        onlyTheOwners();
        QCOMPARE(mode(made.file), 0600);
        QCOMPARE(mode(made.file + ".json"), 0600);
        // A folder that already existed keeps its 0755, while one made for the backup, along with
        // its new parent, is 0700.
        QCOMPARE(mode(dir), folderExists ? 0755 : 0700);
        QCOMPARE(mode(source.directory() + "/medra"), folderExists ? 0755 : 0700);

        seen.clear();
        const QString target = Backup::restoreTarget(source.path());
        const Backup::Restored restored
            = Backup::restore(made.file, target, source.settings(),
                              [&](int, const QString &) { look(source.directory()); });
        // These were there before the restore; only what the restore made is checked.
        for (const char *before : {"MEDRA.FDB", "medra"})
            seen.remove(before);
        QVERIFY(!seen.isEmpty());
        onlyTheOwners();
        QCOMPARE(mode(restored.file), 0600);
        Backup::replace(source.path(), restored.file);
        // The restored file is 0600 until replace, which gives it the database's mode.
        QCOMPARE(mode(source.path()), 0640);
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
        // Hidden files count too, so a partial file left in the target folder fails the test.
        QCOMPARE(QDir(source.directory() + "/novo").entryList(QDir::Files | QDir::Hidden),
                 QStringList());
        QCOMPARE(allRows(source.settings()), before);
    }

    // A record that is there must be read and hold, or nothing is restored; only a backup
    // without one (made by gbak) restores unchecked, and says so.
    void damagedRecordRefusesTheRestore_data()
    {
        QTest::addColumn<QString>("record");
        QTest::newRow("empty") << "empty";
        QTest::newRow("blank lines") << "blank";
        QTest::newRow("not a record") << "text";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("without its SHA-256") << "no sha256";
        QTest::newRow("without its row counts") << "no tables";
        QTest::newRow("a count that is not a number") << "bad count";
        QTest::newRow("a folder in its place") << "folder";
        QTest::newRow("missing") << "missing";
    }

    void damagedRecordRefusesTheRestore()
    {
        QFETCH(QString, record);
        TestDatabase source;
        const Backup::Made made
            = Backup::make(source.settings(), settingsIn(source.directory() + "/copias"));
        const QString path = made.file + ".json";
        QByteArray json = contents(path);
        // The record is a JSON object; the cases below drop its sha256 or tabelas, or spoil one
        // count.
        QJsonObject root = QJsonDocument::fromJson(json).object();
        QVERIFY(!root.isEmpty());
        QVERIFY(QFile::remove(path));
        if (record == "folder")
            QVERIFY(QDir().mkdir(path));
        if (record == "no sha256")
            root.remove("sha256");
        if (record == "no tables")
            root.remove("tabelas");
        if (record == "bad count") {
            QJsonObject tables = root.value("tabelas").toObject();
            // The first table's count becomes a string, which cannot be read as a number.
            tables.insert(tables.begin().key(), "muitas");
            root.insert("tabelas", tables);
        }
        const QMap<QString, QByteArray> written {{"empty", ""},
                                                 {"blank", "\n\n"},
                                                 {"text", "cópia feita em 18/12\n"},
                                                 {"cut", json.left(json.size() / 2)},
                                                 {"no sha256", QJsonDocument(root).toJson()},
                                                 {"no tables", QJsonDocument(root).toJson()},
                                                 {"bad count", QJsonDocument(root).toJson()}};
        // The missing and folder cases write nothing, leaving no file or a directory at the
        // record's path.
        if (written.contains(record)) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(written[record]);
        }

        const QString target = source.directory() + "/novo/NOVO.FDB";
        if (record == "missing") {
            // Only with no record at all does the restore go ahead, reporting countsChecked false,
            // and the command-line tool must tell the user so.
            const Backup::Restored restored = Backup::restore(made.file, target, source.settings());
            QVERIFY(!restored.countsChecked);
            QVERIFY(QFileInfo(target).isFile());
            QProcess cli;
            cli.start(MEDRA_CLI, {"restore", made.file, "--db", target + "2"});
            QVERIFY(cli.waitForFinished(120000));
            QCOMPARE(cli.exitCode(), 0);
            QVERIFY2(cli.readAllStandardOutput().contains("a cópia não tem registro"),
                     "an unchecked restore does not say so");
            return;
        }
        try {
            Backup::restore(made.file, target, source.settings());
            QFAIL("restored with a damaged record");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains("não pode ser conferida")
                         && e.message().contains("Nada foi restaurado"),
                     qPrintable(e.message()));
            // The message names the record's path, so the user knows which file to look at.
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(QDir(source.directory() + "/novo").entryList(QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // Each database keeps its own newest backups, also beside another database's of the same
    // file name; what another program left in the folders is not touched.
    void rotationGoesByTheDatabaseNotItsFileName()
    {
        TestDatabase x, y;
        QTemporaryDir shared;
        const QString dir = shared.filePath("copias");
        QVERIFY(QDir().mkpath(dir));
        // The first name matches the backup pattern but has no record; the other two are partial
        // names whose process number no process has. None of them may be removed.
        const QStringList strangers {"MEDRA-2020-01-01-000000.fbk", "notas.txt.parcial-2147483646",
                                     "MEDRA.FDB.parcial-2147483646"};
        for (const QString &name : strangers) {
            QFile stranger(dir + "/" + name);
            QVERIFY(stranger.open(QIODevice::WriteOnly));
            stranger.write("de outro programa");
        }
        QFile alsoBesideTheRestore(x.directory() + "/outro.FDB.parcial-2147483646");
        QVERIFY(alsoBesideTheRestore.open(QIODevice::WriteOnly));
        alsoBesideTheRestore.close();

        QMap<QString, QStringList> made;
        // Three rounds each with keep 2 leave each database's two newest backups; mid(1) drops the
        // first of each three.
        for (int round = 0; round < 3; ++round)
            for (const TestDatabase *db : {&x, &y})
                made[db->path()]
                    << QFileInfo(Backup::make(db->settings(), settingsIn(dir, 2)).file).fileName();
        QStringList expected = strangers;
        for (const QStringList &names : std::as_const(made))
            for (const QString &name : names.mid(1))
                expected << name << name + ".json";
        expected.sort();
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        // The record's banco field holds the path of the database the backup came from, and it
        // must match the database that made it.
        for (auto it = made.cbegin(); it != made.cend(); ++it)
            for (const QString &name : it.value().mid(1))
                QCOMPARE(QJsonDocument::fromJson(contents(dir + "/" + name + ".json"))
                             .object()
                             .value("banco")
                             .toString(),
                         it.key());

        Backup::restore(dir + "/" + made[x.path()].last(), x.directory() + "/NOVO.FDB",
                        x.settings());
        // A partial file of another name beside the restore target survives the restore.
        QVERIFY(alsoBesideTheRestore.exists());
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
        // Each run has its own name, so no backup overwrote another.
        QCOMPARE(QSet<QString>(made.cbegin(), made.cend()).size(), 5);
        QStringList expected {"OUTRO-2020-01-01-000000.fbk"};
        for (const QString &name : made.mid(2))
            expected << name << name + ".json";
        expected.sort();
        // The stray partial file is gone and the other database's backup is still there.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }

    // A disk that fills up under the backup or the restore: told in the program's words with
    // the folder, nothing left behind, the older backup as it was.
    void aFullDiskIsToldAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("room"); // kilobytes
        QTest::newRow("backup, no room") << "backup" << 0;
        QTest::newRow("backup, room for part of it") << "backup" << 256;
        QTest::newRow("restore, room for part of it") << "restore" << 512;
    }

    void aFullDiskIsToldAndLeavesNothing()
    {
        QFETCH(QString, command);
        QFETCH(int, room);
        const DiscoPequeno disco("8m");
        // Skipped, not failed, where a small disk cannot be mounted.
        if (!disco.montado())
            QSKIP("needs root and mount to make a small disk");
        const QString dir = disco.path();
        TestDatabase source;
        fillEveryTable(source.settings());
        const Backup::Made older
            = Backup::make(source.settings(), settingsIn(source.directory() + "/copias"));
        // The older backup and its record are placed on the small disk, so the failing run has
        // something there to spoil.
        QVERIFY(QFile::copy(older.file, dir + "/" + QFileInfo(older.file).fileName()));
        QVERIFY(QFile::copy(older.file + ".json",
                            dir + "/" + QFileInfo(older.file).fileName() + ".json"));
        QVERIFY(disco.enche(room / 4));
        const QStringList before = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QByteArray olderBytes = contents(dir + "/" + QFileInfo(older.file).fileName());
        try {
            if (command == "backup")
                Backup::make(source.settings(), settingsIn(dir));
            else
                Backup::restore(older.file, dir + "/NOVO.FDB", source.settings());
            QFAIL("made on a full disk");
        } catch (const DbError &e) {
            // The message must state the full disk in the program's own words and name the folder,
            // not pass on the system's raw text.
            QVERIFY2(e.message().contains("O disco está cheio") && e.message().contains(dir)
                         && !e.message().contains("Unknown error"),
                     qPrintable(e.message()));
        }
        // The same entries as before the run, and the older backup byte for byte.
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(contents(dir + "/" + QFileInfo(older.file).fileName()), olderBytes);
    }

    void newerSchemaIsRefused()
    {
        TestDatabase source;
        {
            Database db;
            db.attach(source.settings());
            // The backup then carries schema version 999, which the restore must refuse by naming
            // it.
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
        // gbak's -c creates a database from our backup, and -b below makes a backup of its own.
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
        // A backup made by gbak has no record, so its counts go unchecked.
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
        // Safety-copy settings are global, so the guard clears them for the tests that follow.
        const auto unset = qScopeGuard([] { Backup::configureSafetyCopies({}, {}); });
        Database db;
        // Opening upgrades the schema, and the safety copy, when switched on, is made before the
        // upgrade.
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
        QStringList targets;
        // Each wait is half as long again as the one before: 20, 30, 45, 67, 100, …, 2553, 3829
        // ms, which gives 14 runs.
        for (int delay = 20; delay < 4000; delay = delay * 3 / 2) {
            const QString target = source.directory() + QString("/novo/N%1.FDB").arg(delay);
            targets << target;
            QProcess process;
            process.setProcessEnvironment(env);
            process.start(MEDRA_CLI,
                          command == "backup"
                              ? QStringList {"backup", "--db", source.path(), "--dir", dir}
                              : QStringList {"restore", older.file, "--db", target});
            QVERIFY(process.waitForStarted());
            // A run that ends within the wait must succeed; otherwise it is killed with SIGKILL,
            // which allows no cleanup.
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
            // A target that exists must be complete and hold every row.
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
        // At least three runs must have been killed mid-run, or the test proved nothing.
        QVERIFY2(killed >= 3, qPrintable(QString("killed %1 times").arg(killed)));
        qInfo("%s: %d runs killed, %d finished", qPrintable(command), killed, finished);

        // The next run clears what the killed ones left: a backup of the same database, a
        // restore into the same file.
        Backup::make(source.settings(), settingsIn(dir));
        for (const QString &target : std::as_const(targets))
            if (command == "restore" && !QFileInfo::exists(target))
                Backup::restore(older.file, target, source.settings());
        for (const QString &folder : {dir, source.directory() + "/novo"})
            QCOMPARE(QDir(folder).entryList({"*parcial*"},
                                            QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList());
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
