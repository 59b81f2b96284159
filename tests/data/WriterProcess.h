#pragma once

// Other processes on the same database, for the tests of several writers: the test program
// runs itself with MEDRA_WRITER_DB set. A writer attaches and says "attached" (or "refused",
// the reason, and ends with 3), waits for "go", then inserts rows of TB_CIDADE_PACTUACAO from
// the municipality code MEDRA_WRITER_FIRST on, 50 to a transaction, saying "committed N"
// after each commit. With MEDRA_WRITER_REPLACE it deletes those rows instead, as an import of
// the same municipality does, and says "replaced" or "refused" and the reason.

#include "data/Database.h"
#include "data/DbErrorText.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <memory>

namespace writer {

constexpr int rows = 3000;

inline int write(Database &db, int first, QTextStream &out)
{
    Statement insert(db,
                     "insert into TB_CIDADE_PACTUACAO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                     "QT_POPULACAO, NU_ANO_CENSO) values ('2001', 'SP', :C, :P, '2000')");
    for (int done = 0; done < rows;) {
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

inline int replace(Database &db, int first, QTextStream &out)
{
    try {
        db.execute("delete from TB_CIDADE_PACTUACAO where CO_CIDADE >= :A and CO_CIDADE < :B",
                   {{"A", first}, {"B", first + rows}});
    } catch (const DbError &e) {
        out << "refused\n" << dbErrorText(e) << "\n";
        return 3;
    }
    out << "replaced\n";
    return 0;
}

// In main(), before anything else; -1 when this process is not a writer.
inline int runIfAsked()
{
    if (!qEnvironmentVariableIsSet("MEDRA_WRITER_DB"))
        return -1;
    QTextStream out(stdout);
    ConnectionSettings settings;
    settings.database = qEnvironmentVariable("MEDRA_WRITER_DB");
    settings.password = qEnvironmentVariable("MEDRA_WRITER_PASSWORD");
    Database db;
    try {
        db.attach(settings);
    } catch (const DbError &e) {
        out << "refused\n" << dbErrorText(e) << "\n";
        return 3;
    }
    out << "attached\n";
    out.flush();
    if (QTextStream(stdin).readLine() != "go")
        return 2;
    const int first = qEnvironmentVariableIntValue("MEDRA_WRITER_FIRST");
    return qEnvironmentVariableIsSet("MEDRA_WRITER_REPLACE") ? replace(db, first, out)
                                                             : write(db, first, out);
}

// A writer with a HOME of its own and the engine's settings left to it.
struct Process {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QTemporaryDir home;
    int first = 0;

    void start(const ConnectionSettings &settings, int firstCode,
               const QProcessEnvironment &extra = {}, const QStringList &prefix = {})
    {
        first = firstCode;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("FIREBIRD");
        env.remove("FIREBIRD_LOCK");
        env.insert("HOME", home.path());
        env.insert("XDG_CACHE_HOME", home.path() + "/.cache");
        env.insert("MEDRA_WRITER_DB", settings.database);
        env.insert("MEDRA_WRITER_PASSWORD", settings.password);
        env.insert("MEDRA_WRITER_FIRST", QString::number(first));
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        process->setProcessEnvironment(env);
        const QString self = QCoreApplication::applicationFilePath();
        if (prefix.isEmpty())
            process->start(self, {});
        else
            process->start(prefix.first(), prefix.mid(1) + QStringList {self});
        QVERIFY(process->waitForStarted());
    }

    QByteArray line()
    {
        if (!process->canReadLine() && !process->waitForReadyRead(60000))
            return {};
        return process->readLine().trimmed();
    }

    void go() { process->write("go\n"); }

    bool finish()
    {
        return process->state() == QProcess::NotRunning || process->waitForFinished(300000);
    }

    // The rows it said it committed, each looked for in the database.
    void verifyReported(Database &db, int &total)
    {
        QVERIFY(finish());
        const QByteArray err = process->readAllStandardError();
        QVERIFY2(process->exitCode() == 0, err.constData());
        int reported = 0;
        for (const QByteArray &l : process->readAllStandardOutput().split('\n'))
            if (l.startsWith("committed "))
                reported = l.mid(10).toInt();
        QCOMPARE(reported, rows);
        Transaction tx(db, Transaction::ReadOnly);
        Statement st(db,
                     "select count(*) from TB_CIDADE_PACTUACAO where CO_CIDADE >= :A and "
                     "CO_CIDADE < :B");
        st.bind("A", first);
        st.bind("B", first + reported);
        st.execute(tx);
        QVERIFY(st.next());
        QCOMPARE(st.value(0).toInt(), reported);
        total += reported;
    }

    // Refused with its reason, before it changed anything. One let in instead is sent away
    // at once, without its "go", so that the test fails without waiting for it.
    void verifyRefused(const QString &reason, const QString &alsoTold = {})
    {
        const QByteArray first = line();
        if (first == "attached") {
            process->closeWriteChannel();
            QVERIFY(finish());
            QFAIL("let in beside another program that holds the file");
        }
        QVERIFY(finish());
        const QString told = QString::fromUtf8(first + '\n' + process->readAllStandardOutput());
        QVERIFY2(told.startsWith("refused\n") && told.contains(reason) && told.contains(alsoTold),
                 qPrintable(told));
        QCOMPARE(process->exitCode(), 3);
    }
};

} // namespace writer
