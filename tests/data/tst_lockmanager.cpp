#include "TestDatabase.h"
#include "WriterProcess.h"

#include <QtTest>

#include <functional>

#include <pwd.h>
#include <unistd.h>

// Several processes on one database file: the first one holds it, any other is refused before
// it changes anything, and the file stays sound.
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
        QVERIFY(w.finish());
        Database db;
        db.attach(tdb.settings());
        w.verifyReported(db, rows);
    }

    // An environment for the intruder and, when given, one for the first writer.
    using Prepare = std::function<void(const QTemporaryDir &, QProcessEnvironment &first,
                                       QProcessEnvironment &intruder)>;

private Q_SLOTS:
    // Whatever lock folder each side uses, the engine holds the file for one process: the
    // other one is refused, told who holds the file, and let in once the file is free.
    void secondProcessIsRefused_data()
    {
        QTest::addColumn<Prepare>("prepare");
        QTest::addColumn<bool>("otherAccount");

        QTest::newRow("same account, another HOME")
            << Prepare([](const QTemporaryDir &, QProcessEnvironment &, QProcessEnvironment &) {})
            << false;
        QTest::newRow("another lock folder") << Prepare(
            [](const QTemporaryDir &dir, QProcessEnvironment &, QProcessEnvironment &intruder) {
                intruder.insert("FIREBIRD_LOCK", dir.filePath("outra"));
                QDir().mkpath(dir.filePath("outra"));
            }) << false;
        QTest::newRow("lock folders that do not exist")
            << Prepare([](const QTemporaryDir &dir, QProcessEnvironment &first,
                          QProcessEnvironment &intruder) {
                   first.insert("FIREBIRD_LOCK", dir.filePath("C"));
                   intruder.insert("FIREBIRD_LOCK", dir.filePath("D"));
               })
            << false;
        QTest::newRow("lock files removed while the file is open")
            << Prepare([](const QTemporaryDir &dir, QProcessEnvironment &first,
                          QProcessEnvironment &intruder) {
                   first.insert("TMPDIR", dir.path());
                   intruder.insert("TMPDIR", dir.path());
               })
            << false;
        QTest::newRow("another account")
            << Prepare([](const QTemporaryDir &, QProcessEnvironment &, QProcessEnvironment &) {})
            << true;
    }

    void secondProcessIsRefused()
    {
        QFETCH(Prepare, prepare);
        QFETCH(bool, otherAccount);
        QStringList asOther;
        if (otherAccount) {
            if (::geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty())
                QSKIP("needs root and setpriv to run a writer as another account");
            asOther = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
        }
        TestDatabase tdb;
        QTemporaryDir dir;
        QProcessEnvironment firstEnv, intruderEnv;
        prepare(dir, firstEnv, intruderEnv);
        writer::Process a, intruder, later;
        if (otherAccount) {
            for (const QString &path : {tdb.directory(), intruder.home.path(), later.home.path()})
                QFile::setPermissions(path, QFile::Permissions(0x7777));
            QFile::setPermissions(tdb.path(), QFile::Permissions(0x6666));
        }
        a.start(tdb.settings(), 1000000, firstEnv);
        QCOMPARE(a.line(), QByteArray("attached"));
        // As a cleaner of temporary files would do.
        QDir locks(dir.filePath(QStringLiteral("medra-firebird-lock-%1").arg(::getuid())));
        for (const QString &name : locks.entryList(QDir::Files))
            QVERIFY(locks.remove(name));
        intruder.start(tdb.settings(), 3000000, intruderEnv, asOther);
        intruder.verifyRefused(inUse,
                               QStringLiteral("(processo %1, usuário %2)")
                                   .arg(a.process->processId())
                                   .arg(QString::fromUtf8(::getpwuid(::getuid())->pw_name)));
        a.go();
        int rows = 0;
        verifyWritten(tdb, a, rows);
        later.start(tdb.settings(), 4000000, intruderEnv, asOther);
        QCOMPARE(later.line(), QByteArray("attached"));
        later.go();
        verifyWritten(tdb, later, rows);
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
