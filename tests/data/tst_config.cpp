/*
 * Tests Config::load and Config::filePath, with XDG_CONFIG_HOME pointed at a fresh temporary
 * directory in each test. The cases check that a missing file is created with defaults and
 * owner-only permissions, and that values written in an existing file are read back. They also
 * check that unreadable content or special files (a dangling link, a link to a device, a FIFO, an
 * oversized file) make load throw a ConfigError whose message names the path and the reason, and
 * that nothing is overwritten or added. filePath depends on the environment, so each test calls it
 * only after qputenv.
 */
#include "data/Config.h"

#include <QtTest>

#include <functional>

#include <sys/stat.h>

class TestConfig : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createdPrivateWithDefaults()
    {
        QTemporaryDir dir;
        // qputenv changes the whole process's environment; each test sets it again to its own
        // directory, which is removed when QTemporaryDir goes out of scope.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        qputenv("HOME", QFile::encodeName(dir.path()));
        const Config config = Config::load();
        // HOME and XDG_CONFIG_HOME both point at dir here, so the defaults fall under dir/medra.
        QCOMPARE(config.database.database, dir.path() + "/medra/MEDRA.FDB");
        QCOMPARE(config.database.user, QString("SYSDBA"));
        QVERIFY(config.database.password.isEmpty());
        QCOMPARE(config.exportDirectory, dir.path() + "/medra/export");
        QVERIFY(!config.showMaintenance);
        const QFileInfo file(Config::filePath());
        QVERIFY(file.exists());
        // Every group and other bit. Masking must leave nothing, so the file can be read and
        // written only by its owner, as with mode 0600.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QVERIFY(file.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(file.permissions() & others, QFile::Permissions());
    }

    void readsWhatTheOfficeConfigured()
    {
        QTemporaryDir dir;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        QDir().mkpath(dir.path() + "/medra");
        QFile file(dir.path() + "/medra/medra.conf");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The [menu] section sets showMaintenance, which is false by default as the previous test
        // shows.
        file.write("[database]\npath=servidor:/dados/MEDRA.FDB\npassword=segredo\n"
                   "[menu]\nshowMaintenance=true\n");
        file.close();
        const Config config = Config::load();
        QCOMPARE(config.database.database, QString("servidor:/dados/MEDRA.FDB"));
        QCOMPARE(config.database.password, QString("segredo"));
        QVERIFY(config.showMaintenance);
    }

    // A file that is there but cannot be read names itself and stays as it is.
    void unreadableFileIsRefusedAndKept()
    {
        QTemporaryDir dir;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        QDir().mkpath(dir.path() + "/medra");
        QFile file(Config::filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The \x01 control character inside the path value is what load must refuse.
        const QByteArray text("[database]\npath=/dados/\x01MEDRA.FDB\n");
        file.write(text);
        file.close();
        try {
            Config::load();
            // Reached only if load returns instead of throwing.
            QFAIL("read");
        } catch (const ConfigError &e) {
            QVERIFY2(e.message().contains(Config::filePath()), qPrintable(e.message()));
            QVERIFY2(e.message().contains("caracteres de controle"), qPrintable(e.message()));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), text);
    }

    // What a bad day puts in place of the file: each refused at once, naming it, and no
    // configuration made in its place.
    void specialFilesAreRefused_data()
    {
        // Each row gives a function that creates the special file at the given path.
        QTest::addColumn<std::function<void(const QString &)>>("make");
        QTest::addColumn<QString>("told");
        using Make = std::function<void(const QString &)>;
        QTest::newRow("link to nothing")
            << Make([](const QString &p) { QVERIFY(QFile::link(p + ".sumiu", p)); })
            << "que não existe";
        QTest::newRow("link to /dev/zero")
            << Make([](const QString &p) { QVERIFY(QFile::link("/dev/zero", p)); })
            << "não é um arquivo comum: é um dispositivo";
        QTest::newRow("FIFO") << Make([](const QString &p) {
            // mkfifo returns 0 on success; 0600 keeps the FIFO owner-only.
            QCOMPARE(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
        }) << "não é um arquivo comum: é um FIFO";
        QTest::newRow("far too large") << Make([](const QString &p) {
            QFile file(p);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[database]\npath=/dados/MEDRA.FDB\n");
            // The 100000 newlines push the size past what load accepts, while the text stays
            // valid.
            file.write(QByteArray(100000, '\n'));
        }) << "bytes, mais que os";
    }

    void specialFilesAreRefused()
    {
        QFETCH(std::function<void(const QString &)>, make);
        QFETCH(QString, told);
        QTemporaryDir dir;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        QDir().mkpath(dir.path() + "/medra");
        make(Config::filePath());
        try {
            Config::load();
            QFAIL("read");
        } catch (const ConfigError &e) {
            QVERIFY2(e.message().contains(Config::filePath()) && e.message().contains(told),
                     qPrintable(e.message()));
        }
        // Files together with System also lists dangling links, FIFOs and devices, so a count of
        // exactly one means load added no file next to the special one.
        QCOMPARE(QDir(dir.path() + "/medra").entryList(QDir::Files | QDir::System).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
