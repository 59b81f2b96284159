#include "TestDatabase.h"
#include "WriterProcess.h"

#include <QtTest>

#include <unistd.h>

// Several processes on one database file: those that share the engine's lock manager write
// together and the file stays sound; one with a lock manager of its own is refused before it
// changes anything.
class TestLockManager : public QObject {
    Q_OBJECT

private:
    static constexpr auto inUse = "está em uso por outro programa";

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

    static void verifyWritten(const TestDatabase &tdb, writer::Process &w, int &rows)
    {
        Database db;
        db.attach(tdb.settings());
        w.verifyReported(db, rows);
    }

private Q_SLOTS:
    // Two HOME directories, as a scheduled job beside the user's window: both write at once.
    void twoHomesWriteTogether()
    {
        TestDatabase tdb;
        writer::Process a, b;
        a.start(tdb.settings(), 1000000);
        b.start(tdb.settings(), 2000000);
        QCOMPARE(a.line(), QByteArray("attached"));
        QCOMPARE(b.line(), QByteArray("attached"));
        a.go();
        b.go();
        int rows = 0;
        verifyWritten(tdb, a, rows);
        verifyWritten(tdb, b, rows);
        verifyFile(tdb, rows);
    }

    // Another lock directory is another lock manager: refused while the file is in use, let
    // in once it is free.
    void otherLockManagerIsRefused()
    {
        TestDatabase tdb;
        QTemporaryDir otherLocks;
        QProcessEnvironment other;
        other.insert("FIREBIRD_LOCK", otherLocks.path());
        writer::Process a, intruder, later;
        a.start(tdb.settings(), 1000000);
        QCOMPARE(a.line(), QByteArray("attached"));
        intruder.start(tdb.settings(), 3000000, other);
        intruder.verifyRefused(inUse);
        a.go();
        int rows = 0;
        verifyWritten(tdb, a, rows);
        later.start(tdb.settings(), 4000000, other);
        QCOMPARE(later.line(), QByteArray("attached"));
        later.go();
        QVERIFY(later.finish());
        verifyWritten(tdb, later, rows);
        verifyFile(tdb, rows);
    }

    // A real second account, as a run under sudo beside the user's window.
    void otherAccountIsRefused()
    {
        if (::geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
            QSKIP("needs root and setpriv to run a writer as another account");
        TestDatabase tdb;
        writer::Process a, intruder;
        for (const QString &path : {tdb.directory(), intruder.home.path()})
            QFile::setPermissions(path, QFile::Permissions(0x7777));
        QFile::setPermissions(tdb.path(), QFile::Permissions(0x6666));
        a.start(tdb.settings(), 1000000);
        QCOMPARE(a.line(), QByteArray("attached"));
        intruder.start(tdb.settings(), 3000000, {},
                       {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
        intruder.verifyRefused(inUse);
        a.go();
        int rows = 0;
        verifyWritten(tdb, a, rows);
        verifyFile(tdb, rows);
    }
};

int main(int argc, char **argv)
{
    if (const int writer = writer::runIfAsked(); writer >= 0)
        return writer;
    QCoreApplication app(argc, argv);
    TestLockManager test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lockmanager.moc"
