#include "TestDatabase.h"
#include "WriterProcess.h"

#include <QtTest>

#include <algorithm>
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

    // Run by gdb on a writer: stops it inside the first lock of a mutex that lies in a file of
    // the engine's lock folders below MEDRA_DENTRO_DE, lets the lock be taken, then kills it.
    static constexpr auto dentroDoLock = R"py(
import gdb, os

pasta = os.environ["MEDRA_DENTRO_DE"]
primeiro = "$rdi" if "x86-64" in gdb.selected_inferior().architecture().name() else "$x0"

class Dentro(gdb.Breakpoint):
    def __init__(self):
        super().__init__("pthread_mutex_lock", internal=True)
        self.mapas, self.arquivo = [], None

    def onde(self, endereco):
        for inicio, fim, nome in self.mapas:
            if inicio <= endereco < fim:
                return nome
        return None

    def stop(self):
        endereco = int(gdb.parse_and_eval(primeiro)) & 0xFFFFFFFFFFFFFFFF
        if self.onde(endereco) is None:
            self.mapas = []
            with open("/proc/%d/maps" % gdb.selected_inferior().pid) as maps:
                for linha in maps:
                    campos = linha.split()
                    inicio, fim = (int(x, 16) for x in campos[0].split("-"))
                    nome = campos[5] if len(campos) > 5 else ""
                    self.mapas.append((inicio, fim, nome))
        nome = self.onde(endereco) or ""
        if nome.startswith(pasta + "/medra-firebird-lock-"):
            self.arquivo = nome
            return True
        return False

gdb.execute("set pagination off")
gdb.execute("break main")
gdb.execute("run")
dentro = Dentro()
gdb.execute("continue")
gdb.execute("finish")
print("morto dentro do lock de %s (processo %d)" % (dentro.arquivo, gdb.selected_inferior().pid))
gdb.execute("kill")
)py";

    // The account's lock folders below tmp, by the number of their process.
    static QMap<qint64, QString> lockFolders(const QString &tmp)
    {
        QMap<qint64, QString> folders;
        const QDir account(QStringLiteral("%1/medra-firebird-lock-%2").arg(tmp).arg(::getuid()));
        for (const QString &name : account.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            folders.insert(name.section(u'-', 1, 1).toLongLong(), account.filePath(name));
        return folders;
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
        QDirIterator locks(dir.filePath(QStringLiteral("medra-firebird-lock-%1").arg(::getuid())),
                           QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (locks.hasNext())
            QVERIFY(QFile::remove(locks.next()));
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

    // A program killed while it holds the engine's shared memory (a job stopped by a
    // shutdown, an out-of-memory kill) stops no other: the program left open goes on, one
    // started afterwards opens another database, and the dead one's lock folder is removed
    // while the living ones' and one not known to be MEDRA's stay.
    void killedInsideTheEngineStopsNoOther()
    {
        if (QStandardPaths::findExecutable("gdb").isEmpty())
            QSKIP("gdb (package gdb) is needed to kill a program inside the engine's lock");
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(
            "gdb",
            {"-batch", "-nx", "-ex", "python print('python')", "-ex", "run", "--args", "true"});
        const QByteArray probed = probe.waitForFinished(60000) ? probe.readAll() : QByteArray();
        if (!probed.startsWith("python\n") || !probed.contains("exited normally"))
            QSKIP("gdb cannot run a program with its Python here");
        QTemporaryDir tmp;
        QProcessEnvironment env;
        env.insert("TMPDIR", tmp.path());
        TestDatabase open, killed, later;
        writer::Process a, b, c;
        a.start(open.settings(), 1000000, env);
        QCOMPARE(a.line(), QByteArray("attached"));
        const QString alheia = QStringLiteral("%1/medra-firebird-lock-%2/processo-1-alheia")
                                   .arg(tmp.path())
                                   .arg(::getuid());
        QVERIFY(QDir().mkpath(alheia));

        const QString script = tmp.filePath("dentro.py");
        {
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(dentroDoLock);
        }
        QProcessEnvironment underGdb = env;
        underGdb.insert("MEDRA_DENTRO_DE", tmp.path());
        b.start(killed.settings(), 2000000, underGdb,
                {"gdb", "-batch", "-nx", "-x", script, "--args"});
        QVERIFY(b.finish());
        const QString told = QString::fromUtf8(b.process->readAllStandardOutput()
                                               + b.process->readAllStandardError());
        const QRegularExpressionMatch dead
            = QRegularExpression("morto dentro do lock de (\\S+) \\(processo (\\d+)\\)")
                  .match(told);
        QVERIFY2(dead.hasMatch(), qPrintable(told));
        qInfo("killed inside the lock of %s", qPrintable(dead.captured(1)));

        // With the lock folder of the open program, as a program it started would inherit it.
        QProcessEnvironment childOfA = env;
        childOfA.insert("FIREBIRD_LOCK", lockFolders(tmp.path()).value(a.process->processId()));
        c.start(later.settings(), 3000000, childOfA);
        QCOMPARE(c.line(), QByteArray("attached"));
        QList<qint64> living = {1, a.process->processId(), c.process->processId()};
        std::sort(living.begin(), living.end());
        QCOMPARE(lockFolders(tmp.path()).keys(), living);
        QVERIFY(!living.contains(dead.captured(2).toLongLong()));
        c.go();
        a.go();
        int rows = 0;
        verifyWritten(open, a, rows);
        rows = 0;
        verifyWritten(later, c, rows);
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
