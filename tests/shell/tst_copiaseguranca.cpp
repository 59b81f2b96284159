/*
 * Drives the backup and restore windows over the database of a ProgramFixture that init sets up
 * and cleanup tears down for each test. Each test types a path into EdtCaminho, presses F7, and
 * checks the result label, the files on disk and the messages the fixture recorded.
 * copiaAntesDeUmaMudanca takes a backup and then inserts one row into TB_PARAMETRO_MEDRA. After
 * that, movimentos reads 1 while the database is untouched and 0 once the backup has replaced it.
 * Answers to the confirmation are queued before the window is built, because F7 asks the question.
 */
#include "JanelaAtiva.h"
#include "ProgramFixture.h"

#include "data/UDMPrincipal.h"
#include "shell/uCopiaSeguranca.h"
#include "shell/uRestauraCopia.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QtTest>

// The backup and restore windows driven as a user does: a folder or file typed, F7, the answer
// to the confirmation.
class TestCopiaSeguranca : public QObject {
    Q_OBJECT

    ProgramFixture program;

    // Points the backup directory at the "copias" folder inside the fixture's files directory. The
    // other fields keep their Backup::Settings defaults.
    Backup::Settings copias() const
    {
        Backup::Settings s;
        s.directory = program.m_files->directory() + "/copias";
        return s;
    }

    // Counts the rows of TB_PARAMETRO_MEDRA. The backup made by copiaAntesDeUmaMudanca holds 0
    // rows, and the live database holds 1 after the insert.
    qint64 movimentos()
    {
        return program.valor("select count(*) from TB_PARAMETRO_MEDRA").toLongLong();
    }

    // Screenshots on a real display: MEDRA_PAUSA=ms keeps the window up after its work.
    static void pausa()
    {
        if (qEnvironmentVariableIsSet("MEDRA_PAUSA"))
            QTest::qWait(qEnvironmentVariableIntValue("MEDRA_PAUSA"));
    }

    // Selects everything before typing so that the text replaces what the edit already shows, such
    // as the default copias folder, instead of being appended to it.
    static void digita(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // A backup of the program's database before a change, and the change.
    QString copiaAntesDeUmaMudanca()
    {
        // The backup is taken before the insert, so the restored database must lack the inserted
        // row.
        const QString file = Backup::make(program.m_files->settings(), copias()).file;
        program.db().execute("insert into TB_PARAMETRO_MEDRA (SG_SISTEMA, NU_ANO_COMPET, CO_UF, "
                             "CO_CIDADE) values ('MEDRA', '2005', 'SE', 2800308)");
        return file;
    }

    void restaura(TfrmRestauraCopia &w, const QString &file)
    {
        mostraAtiva(&w);
        digita(w.EdtCaminho, file);
        QTest::keyClick(&w, Qt::Key_F7);
    }

private Q_SLOTS:
    void init() { program.setUp(); }
    void cleanup() { program.tearDown(); }

    void backupIntoTheTypedFolderShowsItsSizeAndTime()
    {
        // The window opens on the copias folder, as the next check confirms. The typed folder name
        // contains a space.
        TfrmCopiaSeguranca w(program.m_files->settings(), copias());
        mostraAtiva(&w);
        QCOMPARE(w.EdtCaminho->text(), copias().directory);
        const QString folder = program.m_files->directory() + "/outra pasta";
        digita(w.EdtCaminho, folder);
        QTest::keyClick(&w, Qt::Key_F7);
        QVERIFY2(w.LblResultado->text().startsWith("Cópia verificada: " + folder + "/MEDRA-"),
                 qPrintable(w.LblResultado->text()));
        // Size and time use a comma decimal separator, e.g. "12,3 MB em 0,8 s".
        QVERIFY(QRegularExpression("\\d+,\\d MB em \\d+,\\d s")
                    .match(w.LblResultado->text())
                    .hasMatch());
        QCOMPARE(w.Progresso->value(), 100);
        // Exactly one .fbk file is written into the typed folder.
        QCOMPARE(QDir(folder).entryList({"*.fbk"}).size(), 1);
        QVERIFY(program.m_messages->messages().isEmpty());
        pausa();
    }

    void restoreReplacesTheDatabaseAfterConfirmation()
    {
        const QString file = copiaAntesDeUmaMudanca();
        QCOMPARE(movimentos(), 1);
        // One Yes is queued, for the single confirmation that restoring asks.
        program.m_messages->answer({true});
        TfrmRestauraCopia w(program.db(), program.m_files->settings(), copias().directory);
        restaura(w, file);
        const QStringList texts = program.m_messages->texts();
        QCOMPARE(texts.size(), 1);
        // The expected date is formatted with the default locale, the same way the message shows
        // it.
        const QString data = QLocale().toString(Backup::backupDate(file), "dd/MM/yyyy 'às' HH:mm");
        QVERIFY2(texts[0].contains("alterado pela última vez em ")
                     && texts[0].contains("pela cópia de " + data),
                 qPrintable(texts[0]));
        QVERIFY2(w.LblResultado->text().startsWith("Banco de dados restaurado"),
                 qPrintable(w.LblResultado->text()));
        // The program goes on with the restored database, and the replaced one is kept.
        QCOMPARE(movimentos(), 0);
        // The replaced database is kept next to MEDRA.FDB under a "substituido-" name. Attaching
        // to that file shows it still holds the inserted row.
        const QStringList kept = QDir(program.m_files->directory())
                                     .entryList({"MEDRA.FDB.substituido-*"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        ConnectionSettings old = program.m_files->settings();
        old.database = program.m_files->directory() + "/" + kept[0];
        Database replaced;
        replaced.attach(old);
        QCOMPARE(replaced.selectValue("select count(*) from TB_PARAMETRO_MEDRA").toInt(), 1);
        replaced.detach();
        pausa();

        // The next verified backup lets the kept file go.
        Backup::make(program.m_files->settings(), copias());
        QVERIFY(!QFileInfo::exists(old.database));
    }

    void restoreAnsweredNoOrRefusedChangesNothing_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("answered no") << "nao";
        QTest::newRow("another workstation attached") << "outra";
        QTest::newRow("damaged backup") << "danificada";
    }

    void restoreAnsweredNoOrRefusedChangesNothing()
    {
        QFETCH(QString, caso);
        const QString file = copiaAntesDeUmaMudanca();
        // Declared outside the if so that, in the "outra" case, this second connection stays
        // attached throughout the restore.
        Database outra;
        if (caso == "outra")
            outra.attach(program.m_files->settings());
        if (caso == "danificada") {
            // Cutting the backup file to half its size makes it damaged.
            QFile damaged(file);
            QVERIFY(damaged.resize(damaged.size() / 2));
        }
        // In the "nao" case this No declines the confirmation. In all three cases exactly one
        // message is expected.
        program.m_messages->answer({false});
        TfrmRestauraCopia w(program.db(), program.m_files->settings(), copias().directory);
        restaura(w, file);
        const QStringList texts = program.m_messages->texts();
        QCOMPARE(texts.size(), 1);
        if (caso == "outra")
            QVERIFY2(texts[0].startsWith("O banco de dados está aberto em outra estação"),
                     qPrintable(texts[0]));
        if (caso == "danificada")
            QVERIFY2(texts[0].contains("danificada"), qPrintable(texts[0]));
        QCOMPARE(w.LblResultado->text(), "Nada foi alterado.");
        QCOMPARE(movimentos(), 1);
        // Nothing was kept or left behind: MEDRA.FDB is the only file in the folder.
        QCOMPARE(QDir(program.m_files->directory()).entryList(QDir::Files),
                 QStringList {"MEDRA.FDB"});
        pausa();
    }
};

QTEST_MAIN(TestCopiaSeguranca)
#include "tst_copiaseguranca.moc"
