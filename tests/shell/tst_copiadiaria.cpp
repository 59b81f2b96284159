#include "Captura.h"
#include "ProgramFixture.h"

#include "data/UDMPrincipal.h"
#include "shell/Inicializacao.h"
#include "shell/uPrincipal.h"

#include <QLabel>
#include <QtTest>

// The day's backup made by the open main window, on a clock of the test's own: at the first
// start of the day or at the configured hour, at the end when none was made that day, with
// its line in the status bar.
class TestCopiaDiaria : public QObject {
    Q_OBJECT

    ProgramFixture program;
    QDateTime agora;

    QString pasta() const { return program.m_files->directory() + "/copias"; }

    Config config(QTime hora = {}) const
    {
        Config c;
        c.database = program.m_files->settings();
        c.backup.directory = pasta();
        c.backup.dailyAt = hora;
        return c;
    }

    QStringList copias() const { return QDir(pasta()).entryList({"*.fbk"}, QDir::Files); }

    CopiaDiaria::Relogio relogio()
    {
        return [this] { return agora; };
    }

    // Looks again at the window's clock, as its timer does every minute, and waits for the
    // backup begun.
    static void passaOTempo(TfrmPrincipal &w)
    {
        w.copiaDiaria->verifica();
        QTRY_VERIFY_WITH_TIMEOUT(!w.copiaDiaria->emAndamento(), 120000);
    }

    static QString linha(const TfrmPrincipal &w) { return w.LblCopiaDiaria->text(); }

private Q_SLOTS:
    void init() { program.setUp(); }
    void cleanup() { program.tearDown(); }

    void madeAtTheFirstStartOfEachDayAndVerified()
    {
        agora = QDateTime(QDate(2026, 12, 18), QTime(8, 0));
        TfrmPrincipal w(config(), nullptr, relogio());
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(linha(w).startsWith("Cópia de segurança do dia feita e "
                                                     "verificada em 18/12/2026 às 08:00: MEDRA-"),
                                 120000);
        captura(&w, "copia-diaria");
        QCOMPARE(copias().size(), 1);
        const Backup::Restored restored = Backup::restore(
            pasta() + "/" + copias()[0], program.m_files->directory() + "/NOVO.FDB",
            program.m_files->settings());
        QVERIFY(restored.countsChecked);

        agora = agora.addSecs(10 * 3600);
        passaOTempo(w);
        QCOMPARE(copias().size(), 1);

        agora = QDateTime(QDate(2026, 12, 19), QTime(7, 30));
        passaOTempo(w);
        QCOMPARE(copias().size(), 2);
        QVERIFY2(linha(w).contains("19/12/2026 às 07:30"), qPrintable(linha(w)));

        // One was made today: none at the end.
        w.close();
        QCOMPARE(copias().size(), 2);
        QVERIFY(program.m_messages->messages().isEmpty());
    }

    void madeAtTheConfiguredHourOrAtTheEnd()
    {
        agora = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
        TfrmPrincipal w(config(QTime(17, 0)), nullptr, relogio());
        w.show();
        QCOMPARE(linha(w), "A cópia de segurança do dia é feita às 17:00.");
        passaOTempo(w);
        QCOMPARE(copias().size(), 0);
        agora.setTime(QTime(17, 0));
        passaOTempo(w);
        QCOMPARE(copias().size(), 1);

        // The next day the program ends before the hour: the day's backup is made then.
        agora = QDateTime(QDate(2026, 12, 21), QTime(10, 0));
        passaOTempo(w);
        QCOMPARE(copias().size(), 1);
        w.close();
        QCOMPARE(copias().size(), 2);
        QVERIFY(program.m_messages->messages().isEmpty());
    }

    // A backup of the database made today by other means counts; closing while the day's
    // backup is under way waits for it.
    void anotherBackupOfTheDayCountsAndTheEndWaits()
    {
        agora = QDateTime::currentDateTime();
        Backup::make(program.m_files->settings(), config().backup);
        {
            TfrmPrincipal w(config(), nullptr, relogio());
            w.show();
            passaOTempo(w);
            QCOMPARE(copias().size(), 1);
        }
        agora = agora.addDays(1);
        TfrmPrincipal w(config(), nullptr, relogio());
        w.show();
        QTRY_VERIFY(w.copiaDiaria->emAndamento());
        w.close();
        QVERIFY(!w.copiaDiaria->emAndamento());
        QCOMPARE(copias().size(), 2);
        QVERIFY(program.m_messages->messages().isEmpty());
    }

    // Where the backup cannot be made the line says why, it is tried again an hour later,
    // and at the end the user is told.
    void aFailureIsToldAndTriedAgain()
    {
        QFile blocker(pasta());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        agora = QDateTime(QDate(2026, 12, 22), QTime(8, 0));
        TfrmPrincipal w(config(), nullptr, relogio());
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(linha(w).startsWith("A cópia de segurança do dia falhou"), 60000);
        QVERIFY2(linha(w).contains(pasta() + " não é uma pasta"), qPrintable(linha(w)));
        agora = agora.addSecs(30 * 60);
        w.copiaDiaria->verifica();
        QVERIFY(!w.copiaDiaria->emAndamento());
        QVERIFY(QFile::remove(pasta()));
        agora = agora.addSecs(31 * 60);
        passaOTempo(w);
        QCOMPARE(copias().size(), 1);
        QVERIFY(program.m_messages->messages().isEmpty());

        QVERIFY(QDir(pasta()).removeRecursively());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        agora = agora.addDays(1);
        w.close();
        const QStringList texts = program.m_messages->texts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith("A cópia de segurança do dia falhou"), qPrintable(texts[0]));
    }
};

// As the program does first in main, before any thread.
Q_CONSTRUCTOR_FUNCTION(bloqueiaTermino)

QTEST_MAIN(TestCopiaDiaria)
#include "tst_copiadiaria.moc"
