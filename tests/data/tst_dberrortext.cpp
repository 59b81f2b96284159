/*
 * Checks dbErrorText, which turns a DbError into a Portuguese sentence followed by the engine's
 * message as detail. Each data row holds a function that provokes one real failure against a
 * TestDatabase, together with the sentence expected. The failures include a missing or damaged
 * file, a permission, a file or row held elsewhere, a value too big for its column, a duplicate
 * key and a read-only database. The test function runs the row, expects a DbError and checks both
 * parts of its text. A last test covers messages already in Portuguese and codes with no sentence
 * of their own.
 */
#include "TestDatabase.h"

#include "data/Database.h"
#include "data/DbErrorText.h"
#include "data/EmbeddedEngine.h"

#include <QScopeGuard>
#include <QtTest>

#include <functional>
#include <unistd.h>

// Real failures of the engine, each told by a Portuguese sentence with the engine's text kept.
class TestDbErrorText : public QObject {
    Q_OBJECT

private:
    using Failure = std::function<void(const TestDatabase &)>;

    // Connection settings naming only the database path, with everything else left at its default.
    static ConnectionSettings at(const QString &path)
    {
        ConnectionSettings settings;
        settings.database = path;
        return settings;
    }

    // Only a throwing attach matters here; the Database goes out of scope right after.
    static void attachTo(const QString &path)
    {
        Database db;
        db.attach(at(path));
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Opens a connection of its own, separate from any connection a row holds open.
    static void execute(const TestDatabase &tdb, const QString &sql)
    {
        Database db;
        db.attach(tdb.settings());
        db.execute(sql);
    }

private Q_SLOTS:
    void engineFailuresInPortuguese_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("needsOtherUser");

        QTest::newRow("missing file")
            << Failure([](const TestDatabase &t) { attachTo(t.directory() + "/NADA.FDB"); })
            << "O arquivo do banco de dados não foi encontrado" << false;
        QTest::newRow("wrong path") << Failure(
            [](const TestDatabase &t) { attachTo(t.directory() + "/sem/pasta/MEDRA.FDB"); })
                                    << "O arquivo do banco de dados não foi encontrado" << false;
        QTest::newRow("folder in place of the file")
            << Failure([](const TestDatabase &t) { attachTo(t.directory()); })
            << "O caminho do banco de dados é uma pasta" << false;
        QTest::newRow("not a database") << Failure([](const TestDatabase &t) {
            const QString path = t.directory() + "/texto.fdb";
            writeFile(path, QByteArray(20000, 'x'));
            attachTo(path);
        }) << "O arquivo não é um banco de dados do MEDRA"
                                        << false;
        QTest::newRow("truncated file") << Failure([](const TestDatabase &t) {
            // Cuts the real database file to 40000 bytes, so it ends before its data does.
            QFile::resize(t.path(), 40000);
            attachTo(t.path());
        }) << "pode estar incompleto ou danificado"
                                        << false;
        // Rows flagged true depend on file permissions, which root bypasses, so the test skips
        // them when run as root.
        QTest::newRow("file without read permission") << Failure([](const TestDatabase &t) {
            QFile::setPermissions(t.path(), QFile::WriteOwner);
            attachTo(t.path());
        }) << "Sem permissão para abrir o arquivo do banco de dados."
                                                      << true;
        QTest::newRow("file without write permission") << Failure([](const TestDatabase &t) {
            QFile::setPermissions(t.path(), QFile::ReadOwner);
            attachTo(t.path());
        }) << "O arquivo do banco de dados é somente para leitura"
                                                       << true;
        QTest::newRow("file held by another program") << Failure([](const TestDatabase &t) {
            QProcess holder;
            // isql-fb keeps the file open until its input is closed, which the guard below does
            // before waiting for it to end.
            holder.start("isql-fb", {"-q", "-user", "SYSDBA", t.path()});
            QVERIFY(holder.waitForStarted());
            // Waits up to 30 seconds until the engine reports another user of the file, so the
            // attach runs only once the file is held.
            QTRY_VERIFY_WITH_TIMEOUT(!EmbeddedEngine::otherUserOf(t.path()).isEmpty(), 30000);
            const auto end = qScopeGuard([&] {
                holder.closeWriteChannel();
                holder.waitForFinished();
            });
            attachTo(t.path());
        }) << "O banco de dados está em uso por outro programa, que o mantém aberto só para si"
                                                      << false;
        QTest::newRow("text longer than its column") << Failure([](const TestDatabase &t) {
            execute(t, "insert into TB_FORMA_PACTUACAO values ('X', '" + QString(300, 'a') + "')");
        }) << "Um texto é mais longo do que o campo" << false;
        QTest::newRow("number beyond its column") << Failure([](const TestDatabase &t) {
            execute(t,
                    "insert into TB_CIDADE_PACTUACAO (NU_ANO_COMPET, CO_UF, CO_CIDADE) "
                    "values ('2001', 'SP', 99999999999999)");
        }) << "Um valor numérico está fora do limite"
                                                  << false;
        QTest::newRow("duplicate key") << Failure([](const TestDatabase &t) {
            execute(t, "insert into TB_UNIDADE_FEDERACAO (CO_UF, NO_UF) values ('SP', 'X')");
        }) << "Já existe um registro com esta identificação."
                                       << false;
        QTest::newRow("row locked by another connection") << Failure([](const TestDatabase &t) {
            Database first;
            first.attach(t.settings());
            // holding keeps the first update uncommitted, so the second connection's update of the
            // same row is refused.
            Transaction holding(first);
            first.execute("update TB_UNIDADE_FEDERACAO set NO_UF = 'um' where CO_UF = "
                          "'SP'");
            execute(t,
                    "update TB_UNIDADE_FEDERACAO set NO_UF = 'dois' where CO_UF = "
                    "'SP'");
        }) << "O registro está sendo alterado por outro usuário"
                                                          << false;
        QTest::newRow("read-only database") << Failure([](const TestDatabase &t) {
            QProcess gfix;
            // gfix switches the database to read-only and must exit with 0 before the insert is
            // tried.
            gfix.start("gfix", {"-mode", "read_only", "-user", "SYSDBA", t.path()});
            QVERIFY(gfix.waitForFinished(30000));
            QCOMPARE(gfix.exitCode(), 0);
            execute(t, "insert into TB_FORMA_PACTUACAO values ('X', 'x')");
        }) << "O banco de dados está aberto somente para leitura"
                                            << false;
    }

    void engineFailuresInPortuguese()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, sentence);
        QFETCH(bool, needsOtherUser);
        if (needsOtherUser && ::geteuid() == 0)
            QSKIP("root opens any file; run as another user to see this failure");
        TestDatabase tdb;
        try {
            failure(tdb);
            // A failed QVERIFY inside a row's function only returns from that function; returning
            // here keeps it from also being reported as "no failure".
            if (QTest::currentTestFailed())
                return;
            QFAIL("no failure");
        } catch (const DbError &e) {
            const QString text = dbErrorText(e);
            // Some sentences sit inside a longer text, as in the truncated-file row, so containing
            // the sentence is enough.
            QVERIFY2(text.startsWith(sentence) || text.contains(sentence), qPrintable(text));
            // The engine's own text follows as detail, whole.
            QVERIFY2(text.endsWith("\n\nDetalhe: " + e.message()), qPrintable(text));
        }
    }

    void ownMessagesStayAsTheyAre()
    {
        // A DbError built from text alone passes through unchanged, with no detail added.
        const DbError own(QStringLiteral("Banco de dados não conectado"));
        QCOMPARE(dbErrorText(own), QString("Banco de dados não conectado"));
        // A code with no sentence of its own gives the general sentence, followed by the message
        // as detail.
        const DbError unknown(QStringLiteral("something new"), 335544999L);
        QCOMPARE(dbErrorText(unknown),
                 QString("Erro no banco de dados.\n\nDetalhe: something new"));
    }
};

QTEST_GUILESS_MAIN(TestDbErrorText)
#include "tst_dberrortext.moc"
