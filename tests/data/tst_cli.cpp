/*
 * Runs the medra-cli executable (its path comes from MEDRA_CLI) as a child process inside a
 * throwaway home directory. Each test checks the exit code, the standard output, the standard
 * error and the files left on disk. Every test goes through run, which builds the child's
 * environment and collects its output. init empties and recreates that home before each test, so
 * no configuration or database carries over from one test to the next. The cases cover database
 * creation, leaving the configuration untouched when a database is named, refusing unreadable
 * configurations, running without any display, database errors, and refusing ambiguous options
 * with exit code 2.
 */
#include "TestDatabase.h"

#include <QtTest>

// medra-cli as a user runs it: in a fresh home, with a broken configuration, on bad files.
class TestCli : public QObject {
    Q_OBJECT

private:
    // Shared by every run: HOME and the XDG config and cache folders all point inside it, so
    // configPath and any default medra folder land here.
    QTemporaryDir m_home;

    // Result of one child process; code is -1 when the child did not finish within the timeout.
    struct Run {
        int code;
        QString out;
        QString err;
    };

    // changes: variables to set, or to remove when their value is empty.
    Run run(const QStringList &args, const QMap<QString, QString> &changes = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The caller's changes are applied first, so the HOME and XDG values inserted afterwards
        // override any change naming those variables.
        for (auto change = changes.begin(); change != changes.end(); ++change) {
            if (change.value().isEmpty())
                env.remove(change.key());
            else
                env.insert(change.key(), change.value());
        }
        env.insert("HOME", m_home.path());
        env.insert("XDG_CONFIG_HOME", m_home.path() + "/.config");
        env.insert("XDG_CACHE_HOME", m_home.path() + "/.cache");
        process.setProcessEnvironment(env);
        process.start(MEDRA_CLI, args);
        // The timeout is 120000 ms (two minutes). On timeout the result carries code -1 and empty
        // output, which fails any comparison with 0, 1 or 2.
        if (!process.waitForFinished(120000))
            return {-1, {}, {}};
        // Qt's own warnings about the environment are not the program's messages.
        QStringList err = QString::fromUtf8(process.readAllStandardError()).split('\n');
        // Only lines starting with "QStandardPaths:" are dropped; the rest keep their order and
        // are joined again with newlines.
        err.removeIf([](const QString &line) { return line.startsWith("QStandardPaths:"); });
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                err.join('\n')};
    }

    // Built from the XDG_CONFIG_HOME that run sets, so it is the file the child reads.
    QString configPath() const { return m_home.path() + "/.config/medra/medra.conf"; }

private Q_SLOTS:
    void init()
    {
        // Runs before each test function and each data row; if either the removal or the mkpath
        // fails, the test fails at once.
        QVERIFY(QDir(m_home.path()).removeRecursively() && QDir().mkpath(m_home.path()));
    }

    void createDbMakesTheMissingFolder()
    {
        // The medra folder does not exist in the fresh home, so create-db has to make it.
        const QString path = m_home.path() + "/medra/MEDRA.FDB";
        const Run r = run({"create-db", path});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, "Banco de dados criado: " + path + "\n");
        QVERIFY(QFileInfo(path).isFile());
        // Filling the new file with sample data shows it is a working database and not just an
        // empty file.
        QCOMPARE(run({"sample-data", path}).code, 0);
    }

    // Commands given a database leave the user's configuration alone: none is made, and one
    // that is there keeps pointing where it pointed.
    void namedDatabaseLeavesTheConfigurationAlone()
    {
        const QString db = m_home.path() + "/outro/municipio.fdb";
        const QString dir = m_home.path() + "/export";
        const QList<QStringList> commands {{"create-db", db},
                                           {"sample-data", db},
                                           {"export", "--db", db, "--dir", dir},
                                           {"incentivo", "--ano", "2005", "--db", db}};
        // First round: no configuration file exists yet, and none may appear afterwards.
        for (const QStringList &args : commands)
            QCOMPARE(run(args).code, 0);
        QVERIFY(!QFileInfo::exists(configPath()));

        // A configuration pointing somewhere else; after the second round it is compared byte for
        // byte.
        const QByteArray mine = "[database]\npath=/home/usuario/medra/MEDRA.FDB\n";
        QDir().mkpath(QFileInfo(configPath()).path());
        QFile file(configPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(mine);
        file.close();
        // Removing the database lets the second round repeat the first from no file, this time
        // with a configuration present.
        QVERIFY(QFile::remove(db));
        for (const QStringList &args : commands)
            QCOMPARE(run(args).code, 0);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), mine);
    }

    void createDbOnAFolderThatCannotBeMadeChangesNothing()
    {
        // A regular file called arquivo stands where a folder would be needed, so arquivo/sub
        // cannot be created.
        QFile blocker(m_home.path() + "/arquivo");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Run r = run({"create-db", m_home.path() + "/arquivo/sub/MEDRA.FDB"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("erro: Não foi possível criar a pasta"), qPrintable(r.err));
    }

    void unreadableConfigurationIsToldAndKept_data()
    {
        // Each row gives the file's bytes and a fragment the error message must contain.
        QTest::addColumn<QByteArray>("content"); // empty: a folder in the file's place
        QTest::addColumn<QString>("reason");
        // 300 bytes drawn at random, different on every run.
        QByteArray noise(300, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char(QRandomGenerator::global()->bounded(256));
        noise[7] = '\xff'; // never valid UTF-8, whatever the draw
        QTest::newRow("random bytes") << noise << "não é texto";
        const QString utf16 = "[database]\npath=/dados/MEDRA.FDB\n";
        // A little-endian byte-order mark followed by the string's raw code units, two bytes each,
        // hence utf16.size() * 2.
        QTest::newRow("UTF-16") << QByteArray("\xff\xfe")
                + QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2)
                                << "UTF-16";
        QTest::newRow("folder in its place") << QByteArray() << "há uma pasta";
    }

    void unreadableConfigurationIsToldAndKept()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QDir().mkpath(QFileInfo(configPath()).path());
        // An empty content means the test puts a folder at the configuration's path instead of a
        // file.
        if (content.isEmpty()) {
            QVERIFY(QDir().mkpath(configPath()));
        } else {
            QFile file(configPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Neither command is given --db, so both depend on the configuration and must stop when
        // reading it.
        for (const QStringList &args :
             {QStringList {"export"}, QStringList {"import", m_home.path() + "/SP2001.txt"}}) {
            const Run r = run(args);
            QCOMPARE(r.code, 1);
            QVERIFY2(
                r.err.startsWith("erro: A configuração " + configPath() + " não pôde ser lida"),
                qPrintable(r.err));
            QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        }
        if (content.isEmpty()) {
            // The folder is still there and the file's bytes are unchanged, so the failed read
            // replaced nothing.
            QVERIFY(QFileInfo(configPath()).isDir());
        } else {
            QFile file(configPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        }
        // No default medra folder was made, so the command stopped before falling back on
        // defaults.
        QVERIFY(!QFileInfo::exists(m_home.path() + "/medra"));
    }

    // The calculation draws nothing: it runs where no screen can be reached at all.
    void incentiveNeedsNoScreen()
    {
        TestDatabase tdb;
        QCOMPARE(run({"sample-data", tdb.path()}).code, 0);
        // Empty values make run remove DISPLAY and WAYLAND_DISPLAY while forcing the xcb platform,
        // so any attempt to open a window would find no display.
        const Run r = run({"incentivo", "--ano", "2005", "--db", tdb.path()},
                          {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
        QCOMPARE(r.code, 0);
        // On failure the message shows the standard error, which is where the reason would appear.
        QVERIFY2(r.out.startsWith("Incentivo anual de 2005 calculado:"), qPrintable(r.err));
    }

    void databaseFailuresInPortuguese()
    {
        TestDatabase tdb;
        // Setting the database file to 50000 bytes leaves it damaged, so reading it fails with an
        // I/O error reported as the detail.
        QFile::resize(tdb.path(), 50000);
        Run r = run({"sample-data", tdb.path()});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("erro: O arquivo do banco de dados não pôde ser lido ou "
                                  "gravado"),
                 qPrintable(r.err));
        // The detail comes after a blank line, below the main message.
        QVERIFY2(r.err.contains("\n\nDetalhe: I/O error during \"read\""), qPrintable(r.err));

        // OUTRO.FDB is never created, so the path named by --db does not exist.
        r = run({"export", "--db", tdb.directory() + "/OUTRO.FDB", "--dir", tdb.directory()});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("erro: O arquivo do banco de dados não foi encontrado"),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains("No such file or directory"), qPrintable(r.err));
        // The path came from the command line, not from the configuration.
        QVERIFY2(!r.err.contains("configurado"), qPrintable(r.err));
    }

    // Options that would quietly fall back on the configuration or drop a value: the command
    // does not run.
    void doubtfulOptionsAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("told");
        QTest::newRow("empty --db")
            << QStringList {"export", "--db", ""} << "a opção --db precisa de um valor";
        QTest::newRow("--db at the end") << QStringList {"incentivo", "--ano", "2005", "--db"}
                                         << "a opção --db precisa de um valor";
        QTest::newRow("--db twice")
            << QStringList {"import", "--db", "/a/MEDRA.FDB", "--db", "/b/MEDRA.FDB", "x.txt"}
            << "a opção --db foi dada mais de uma vez";
        QTest::newRow("--meses twice") << QStringList {"export", "--meses", "3", "--meses", "4"}
                                       << "a opção --meses foi dada mais de uma vez";
    }

    void doubtfulOptionsAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, told);
        const Run r = run(args);
        // Option errors exit with 2, apart from the 1 used for failures while running.
        QCOMPARE(r.code, 2);
        // The message is followed by a usage line naming the command given, args.first().
        QVERIFY2(r.err.startsWith("erro: " + told + "\nuso: medra-cli " + args.first()),
                 qPrintable(r.err));
        // Nothing was opened, so nothing was made from the defaults either.
        QVERIFY(!QFileInfo::exists(m_home.path() + "/medra"));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
