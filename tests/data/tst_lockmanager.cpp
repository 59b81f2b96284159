#include "TestDatabase.h"

#include "data/Database.h"
#include "data/DbErrorText.h"

#include <QProcess>
#include <QtTest>

#include <memory>
#include <unistd.h>

// Several processes on one database file: those that share the engine's lock manager write
// together and the file stays sound; one with a lock manager of its own is refused before it
// changes anything.
class TestLockManager : public QObject {
    Q_OBJECT

private:
    struct Writer {
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        QTemporaryDir home;
        int first = 0;
    };

    // A writer process with a HOME of its own and the engine's settings left to it.
    static void start(Writer &w, const QString &database, int first,
                      const QProcessEnvironment &extra = {}, const QStringList &asOtherUser = {})
    {
        w.first = first;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("FIREBIRD");
        env.remove("FIREBIRD_LOCK");
        env.insert("HOME", w.home.path());
        env.insert("XDG_CACHE_HOME", w.home.path() + "/.cache");
        env.insert("MEDRA_WRITER_DB", database);
        env.insert("MEDRA_WRITER_FIRST", QString::number(first));
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        w.process->setProcessEnvironment(env);
        if (asOtherUser.isEmpty())
            w.process->start(QCoreApplication::applicationFilePath(), {});
        else
            w.process->start("setpriv",
                             asOtherUser + QStringList {QCoreApplication::applicationFilePath()});
        QVERIFY(w.process->waitForStarted());
    }

    static QByteArray firstLine(Writer &w)
    {
        if (!w.process->canReadLine() && !w.process->waitForReadyRead(60000))
            return {};
        return w.process->readLine().trimmed();
    }

    // Rows each writer reported as committed, checked against the file.
    static void verifyReported(Writer &w, Database &db, int &rows)
    {
        QVERIFY(w.process->state() == QProcess::NotRunning || w.process->waitForFinished(300000));
        const QByteArray err = w.process->readAllStandardError();
        QVERIFY2(w.process->exitCode() == 0, err.constData());
        int reported = 0;
        for (const QByteArray &line : w.process->readAllStandardOutput().split('\n'))
            if (line.startsWith("committed "))
                reported = line.mid(10).toInt();
        QCOMPARE(reported, writerRows);
        Transaction tx(db, Transaction::ReadOnly);
        Statement st(db,
                     "select count(*) from TB_CIDADE_PACTUACAO where CO_CIDADE >= :A and "
                     "CO_CIDADE < :B");
        st.bind("A", w.first);
        st.bind("B", w.first + reported);
        st.execute(tx);
        QVERIFY(st.next());
        QCOMPARE(st.value(0).toInt(), reported);
        rows += reported;
    }

    static void verifyFile(const TestDatabase &tdb, int rows)
    {
        {
            Database db;
            db.attach(tdb.settings());
            Transaction tx(db, Transaction::ReadOnly);
            Statement st(db, "select count(*) from TB_CIDADE_PACTUACAO");
            st.execute(tx);
            QVERIFY(st.next());
            QCOMPARE(st.value(0).toInt(), rows);
        }
        QProcess gfix;
        gfix.start("gfix", {"-v", "-full", "-user", "SYSDBA", tdb.path()});
        QVERIFY(gfix.waitForFinished(120000));
        const QByteArray report = gfix.readAllStandardOutput() + gfix.readAllStandardError();
        QVERIFY2(gfix.exitCode() == 0 && report.trimmed().isEmpty(), report.constData());
    }

    static void refusedBeforeWriting(Writer &intruder)
    {
        QCOMPARE(firstLine(intruder), QByteArray("refused"));
        QVERIFY(intruder.process->waitForFinished(60000));
        const QString told = QString::fromUtf8(intruder.process->readAllStandardOutput());
        QVERIFY2(told.contains("está em uso por outro programa"), qPrintable(told));
        QCOMPARE(intruder.process->exitCode(), 3);
    }

public:
    static constexpr int writerRows = 3000;

private Q_SLOTS:
    // Two accounts' worth of environment but one user: both write at once.
    void twoHomesWriteTogether()
    {
        TestDatabase tdb;
        Writer a, b;
        start(a, tdb.path(), 1000000);
        start(b, tdb.path(), 2000000);
        QCOMPARE(firstLine(a), QByteArray("attached"));
        QCOMPARE(firstLine(b), QByteArray("attached"));
        a.process->write("go\n");
        b.process->write("go\n");
        int rows = 0;
        {
            Database db;
            db.attach(tdb.settings());
            verifyReported(a, db, rows);
            verifyReported(b, db, rows);
        }
        verifyFile(tdb, rows);
    }

    // Another lock directory means another lock manager: refused while the file is in use,
    // and let in once it is free.
    void otherLockManagerIsRefused()
    {
        TestDatabase tdb;
        QTemporaryDir otherLocks;
        QProcessEnvironment other;
        other.insert("FIREBIRD_LOCK", otherLocks.path());
        Writer a, intruder, later;
        start(a, tdb.path(), 1000000);
        QCOMPARE(firstLine(a), QByteArray("attached"));
        start(intruder, tdb.path(), 3000000, other);
        refusedBeforeWriting(intruder);
        a.process->write("go\n");
        int rows = 0;
        {
            Database db;
            db.attach(tdb.settings());
            verifyReported(a, db, rows);
        }
        start(later, tdb.path(), 4000000, other);
        QCOMPARE(firstLine(later), QByteArray("attached"));
        later.process->write("go\n");
        QVERIFY(later.process->waitForFinished(300000));
        QCOMPARE(later.process->exitCode(), 0);
        {
            Database db;
            db.attach(tdb.settings());
            verifyReported(later, db, rows);
        }
        verifyFile(tdb, rows);
    }

    // A real second account, as a run under sudo beside the user's window.
    void otherAccountIsRefused()
    {
        if (::geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
            QSKIP("needs root and setpriv to run a writer as another account");
        TestDatabase tdb;
        Writer a, intruder;
        for (const QString &path : {tdb.directory(), intruder.home.path()})
            QFile::setPermissions(path, QFile::Permissions(0x7777));
        QFile::setPermissions(tdb.path(), QFile::Permissions(0x6666));
        start(a, tdb.path(), 1000000);
        QCOMPARE(firstLine(a), QByteArray("attached"));
        start(intruder, tdb.path(), 3000000, {},
              {"--reuid=nobody", "--regid=nogroup", "--clear-groups"});
        refusedBeforeWriting(intruder);
        a.process->write("go\n");
        int rows = 0;
        {
            Database db;
            db.attach(tdb.settings());
            verifyReported(a, db, rows);
        }
        verifyFile(tdb, rows);
    }
};

// Inserts its rows in transactions of 50, saying after each commit how many are in.
static int runWriter(const QString &path, int first)
{
    QTextStream out(stdout);
    Database db;
    ConnectionSettings settings;
    settings.database = path;
    try {
        db.attach(settings);
    } catch (const DbError &e) {
        out << "refused\n" << dbErrorText(e) << "\n";
        return 3;
    }
    out << "attached\n";
    out.flush();
    QTextStream in(stdin);
    if (in.readLine() != "go")
        return 2;
    Statement insert(db,
                     "insert into TB_CIDADE_PACTUACAO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                     "QT_POPULACAO, NU_ANO_CENSO) values ('2001', 'SP', :C, :P, '2000')");
    for (int done = 0; done < TestLockManager::writerRows;) {
        Transaction tx(db);
        for (int i = 0; i < 50; ++i, ++done) {
            insert.bind("C", first + done);
            insert.bind("P", double(done));
            insert.execute(tx);
        }
        tx.commit();
        out << "committed " << done << "\n";
        out.flush();
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("MEDRA_WRITER_DB"))
        return runWriter(qEnvironmentVariable("MEDRA_WRITER_DB"),
                         qEnvironmentVariableIntValue("MEDRA_WRITER_FIRST"));
    QCoreApplication app(argc, argv);
    TestLockManager test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lockmanager.moc"
