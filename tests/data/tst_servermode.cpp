#include "WriterProcess.h"

#include "data/Backup.h"
#include "data/Schema.h"

#include "ServidorFirebird.h"

#include <QtTest>

#include <pwd.h>
#include <unistd.h>

// Through a real Firebird server that the test starts on a free loopback port, with its own
// configuration and security database, in the mode where engines share files: creating a
// database, two writers at once, the same rows refused to a second writer after the lock wait,
// the embedded engine and the server never on one file at once, a wrong password, a server
// gone.
class TestServerMode : public QObject {
    Q_OBJECT

private:
    ServidorFirebird m_servidor;

    ConnectionSettings settings(const QString &name = "MEDRA.FDB") const
    {
        return m_servidor.settings(name);
    }

    static int count(Database &db, const QString &sql)
    {
        const QVariant value = db.selectValue(sql);
        return value.isNull() ? -1 : value.toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString ausente = ServidorFirebird::ausente(); !ausente.isEmpty())
            QSKIP(qPrintable(ausente));
        const QString erro = m_servidor.inicia();
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        Schema::createDatabase(settings());
    }

    void cleanupTestCase() { m_servidor.para(); }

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
        const QString path = m_servidor.arquivo("LOCAL.FDB");
        ConnectionSettings local;
        local.database = path;
        Schema::createDatabase(local);
        local.password = settings().password;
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
            QStringLiteral("firebird (processo %1,").arg(m_servidor.processo()));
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
        m_servidor.para();
        QTRY_VERIFY_WITH_TIMEOUT(!m_servidor.atende(), 30000);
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
