#include "WriterProcess.h"

#include "data/Backup.h"
#include "data/Schema.h"

#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

// Through a real Firebird server that the test starts on a free loopback port, with its own
// configuration and security database, in the mode where engines share files: creating a
// database, two writers at once, the same rows refused to a second writer after the lock wait,
// the embedded engine and the server never on one file at once, a wrong password, a server
// gone.
class TestServerMode : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_root;
    QProcess m_server;
    quint16 m_port = 0;
    const QString m_password = QStringLiteral("s3nh4-teste");

    static QString serverProgram()
    {
        const QString chosen = qEnvironmentVariable("MEDRA_FIREBIRD_SERVER");
        return chosen.isEmpty() ? QStringLiteral("/usr/sbin/firebird") : chosen;
    }

    static quint16 freeLoopbackPort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        quint16 port = 0;
        if (::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(s);
        return port;
    }

    static bool accepting(quint16 port)
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(s);
        return ok;
    }

    // The engine's files from the system, our own configuration beside them.
    void makeRoot()
    {
        const QString system = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
        for (const char *entry : {"firebird.msg", "plugins", "intl", "lib", "UDF", "plugins.conf"})
            QVERIFY(QFile::link(system + '/' + entry, m_root.filePath(entry)));
        QFile conf(m_root.filePath("firebird.conf"));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("ServerMode = SuperClassic\nRemoteBindAddress = 127.0.0.1\n"
                                  "RemoteServicePort = %1\nSecurityDatabase = %2\n")
                       .arg(m_port)
                       .arg(m_root.filePath("security3.fdb"))
                       .toUtf8());
        QVERIFY(QDir().mkpath(m_root.filePath("lock")));
    }

    QProcessEnvironment serverEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FIREBIRD", m_root.path());
        env.insert("FIREBIRD_LOCK", m_root.filePath("lock"));
        env.insert("FIREBIRD_TMP", m_root.path());
        return env;
    }

    // The security database, made through the embedded engine with the server's settings.
    void makeSecurityDatabase()
    {
        QProcess isql;
        isql.setProcessEnvironment(serverEnvironment());
        isql.start("isql-fb", {"-q", "-user", "SYSDBA"});
        QVERIFY(isql.waitForStarted());
        isql.write(QStringLiteral("create database '%1';\n"
                                  "create user SYSDBA password '%2' using plugin Srp;\n"
                                  "commit;\n")
                       .arg(m_root.filePath("security3.fdb"), m_password)
                       .toUtf8());
        isql.closeWriteChannel();
        QVERIFY(isql.waitForFinished(60000));
        QVERIFY2(isql.exitCode() == 0, isql.readAllStandardError().constData());
    }

    ConnectionSettings settings(const QString &name = "MEDRA.FDB") const
    {
        ConnectionSettings s;
        s.database = QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(m_root.filePath(name));
        s.password = m_password;
        return s;
    }

    static int count(Database &db, const QString &sql)
    {
        const QVariant value = db.selectValue(sql);
        return value.isNull() ? -1 : value.toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QFileInfo(serverProgram()).isExecutable())
            QSKIP("No Firebird server at /usr/sbin/firebird (package firebird3.0-server); "
                  "MEDRA_FIREBIRD_SERVER may name another.");
        if (QStandardPaths::findExecutable("isql-fb").isEmpty())
            QSKIP("isql-fb (package firebird3.0-utils) is needed to make the server's "
                  "security database.");
        m_port = freeLoopbackPort();
        QVERIFY(m_port);
        makeRoot();
        makeSecurityDatabase();
        m_server.setProcessEnvironment(serverEnvironment());
        m_server.setProcessChannelMode(QProcess::ForwardedChannels);
        m_server.start(serverProgram(), {});
        QVERIFY(m_server.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(accepting(m_port), 30000);
        Schema::createDatabase(settings());
    }

    void cleanupTestCase()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(30000))
            m_server.kill();
    }

    void createdThroughTheServer()
    {
        Database db;
        db.attach(settings());
        QVERIFY(count(db, "select count(*) from TB_UNIDADE_FEDERACAO") > 0);
    }

    void twoWritersAtOnce()
    {
        writer::Process a, b;
        a.start(settings(), 1000000);
        b.start(settings(), 2000000);
        QCOMPARE(a.line(), QByteArray("attached"));
        QCOMPARE(b.line(), QByteArray("attached"));
        a.go();
        b.go();
        Database db;
        db.attach(settings());
        int rows = 0;
        a.verifyReported(db, rows);
        b.verifyReported(db, rows);
        QCOMPARE(count(db, "select count(*) from TB_CIDADE_PACTUACAO"), rows);
    }

    // The rows of one municipality held by a transaction: a second writer waits for the lock
    // and is refused, changing nothing.
    void sameRowsRefusedAfterTheLockWait()
    {
        Database db;
        db.attach(settings());
        const QString municipality = "select count(*) from TB_CIDADE_PACTUACAO where "
                                     "CO_CIDADE >= 1000000 and CO_CIDADE < 1003000";
        const int before = count(db, municipality);
        QCOMPARE(before, writer::rows);
        writer::Process second;
        QProcessEnvironment replace;
        replace.insert("MEDRA_WRITER_REPLACE", "1");
        {
            Transaction holding(db);
            db.execute("update TB_CIDADE_PACTUACAO set QT_POPULACAO = -1 where CO_CIDADE = "
                       "1000010");
            second.start(settings(), 1000000, replace);
            QCOMPARE(second.line(), QByteArray("attached"));
            QElapsedTimer waited;
            waited.start();
            second.go();
            second.verifyRefused("O registro está sendo alterado por outro usuário");
            qInfo("refused after %lld ms of lock wait", waited.elapsed());
        }
        QCOMPARE(count(db, municipality), before);
        QCOMPARE(count(db, "select count(*) from TB_CIDADE_PACTUACAO where QT_POPULACAO < 0"), 0);
    }

    // Whichever comes first keeps the file; the other one is refused before it changes
    // anything, either side told which program holds the file.
    void embeddedAndServerNeverShareAFile()
    {
        const QString path = m_root.filePath("LOCAL.FDB");
        ConnectionSettings local;
        local.database = path;
        Schema::createDatabase(local);
        local.password = m_password;
        int rows = 0;

        writer::Process embedded, throughServer;
        embedded.start(local, 1000000);
        QCOMPARE(embedded.line(), QByteArray("attached"));
        throughServer.start(settings("LOCAL.FDB"), 2000000);
        throughServer.verifyRefused(
            "O servidor do banco de dados não pôde abrir",
            QStringLiteral("(processo %1, usuário %2), neste computador, o mantém aberto só para "
                           "si, sem passar pelo servidor; nada foi alterado. Feche esse programa")
                .arg(embedded.process->processId())
                .arg(QString::fromUtf8(::getpwuid(::getuid())->pw_name)));
        embedded.go();
        QVERIFY(embedded.finish());
        {
            Database db;
            db.attach(settings("LOCAL.FDB"));
            embedded.verifyReported(db, rows);
        }

        writer::Process server, embeddedLater;
        server.start(settings("LOCAL.FDB"), 3000000);
        QCOMPARE(server.line(), QByteArray("attached"));
        embeddedLater.start(local, 4000000);
        embeddedLater.verifyRefused(
            "está em uso por outro programa",
            QStringLiteral("firebird (processo %1,").arg(m_server.processId()));
        server.go();
        Database db;
        db.attach(settings("LOCAL.FDB"));
        server.verifyReported(db, rows);
        QCOMPARE(count(db, "select count(*) from TB_CIDADE_PACTUACAO"), rows);
    }

    void wrongPasswordIsTold()
    {
        ConnectionSettings wrong = settings();
        wrong.password = "errada";
        Database db;
        try {
            db.attach(wrong);
            QFAIL("attached with a wrong password");
        } catch (const DbError &e) {
            QVERIFY2(dbErrorText(e).startsWith("Usuário ou senha do banco de dados incorretos."),
                     qPrintable(dbErrorText(e)));
        }
    }

    // The server sends its backup to this computer, where it is verified and kept.
    void backupOfTheServersDatabase()
    {
        QTemporaryDir here;
        Backup::Settings copias;
        copias.directory = here.filePath("copias");
        const Backup::Made made = Backup::make(settings(), copias);
        QVERIFY(QFileInfo(made.file).size() > 0);
        Database db;
        db.attach(settings());
        QCOMPARE(made.rows, Backup::rowCounts(db));
        ConnectionSettings local;
        local.database = here.filePath("LOCAL.FDB");
        QCOMPARE(Backup::restore(made.file, local.database, local).rows, made.rows);
    }

    void serverGoneIsTold()
    {
        cleanupTestCase();
        QTRY_VERIFY_WITH_TIMEOUT(!accepting(m_port), 30000);
        Database db;
        try {
            db.attach(settings());
            QFAIL("attached to a stopped server");
        } catch (const DbError &e) {
            QVERIFY2(dbErrorText(e).startsWith("Não foi possível falar com o servidor"),
                     qPrintable(dbErrorText(e)));
        }
    }
};

int main(int argc, char **argv)
{
    if (const int writer = writer::runIfAsked(); writer >= 0)
        return writer;
    QCoreApplication app(argc, argv);
    TestServerMode test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_servermode.moc"
