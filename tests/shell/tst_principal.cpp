/*
 * Tests the main window TfrmPrincipal over a fresh TestDatabase, connected by conectaBanco into a
 * TDMPrincipal that the global DMPrincipal points at during each test. The checks cover several
 * things: an empty or a municipal parameter row changes menu labels and visibility, guarded
 * entries only warn while no parameters exist, and the first start leads into the parameters
 * window. They also check that every way of closing hides the window and detaches the database,
 * and that Qt strings and number and date formats come out Portuguese. Q_CONSTRUCTOR_FUNCTION runs
 * bloqueiaTermino while the program loads, before QTEST_MAIN's main creates the application.
 */
#include "MessageRecorder.h"
#include "TestDatabase.h"

#include "data/AnosCompetencia.h"
#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"
#include "masterdata/uParametros.h"
#include "shell/Inicializacao.h"
#include "shell/uPrincipal.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <csignal>

#include <unistd.h>

// The main window over a real database: menu adaptation, guarded entries, closing, formats.
class TestPrincipal : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    // Created in init after the database and reset in cleanup before it, so the module never
    // outlives the database it is attached to.
    std::unique_ptr<TDMPrincipal> dm;

    // Binds cidade to :C. With 'SE', 2800308 makes the row a municipal one, as
    // municipalRowAdaptsTheMenu shows.
    void writeParameters(int cidade)
    {
        dm->IBDatabaseGeral.execute("insert into TB_PARAMETRO_MEDRA (SG_SISTEMA, NU_ANO_COMPET, "
                                    "CO_UF, CO_CIDADE) values ('MEDRA', '2001', 'SE', :C)",
                                    {{"C", cidade}});
    }

    // Reads visibility through the window's action lookup by object name.
    bool visible(TfrmPrincipal &w, const char *name) { return w.action(name)->isVisible(); }

private Q_SLOTS:
    void init()
    {
        tdb = std::make_unique<TestDatabase>();
        dm = std::make_unique<TDMPrincipal>();
        // Windows built in the test reach the data module through this global, so it must be set
        // before conectaBanco and before any TfrmPrincipal exists.
        DMPrincipal = dm.get();
        QVERIFY(conectaBanco(*dm, tdb->settings()));
    }

    void cleanup()
    {
        // The module is destroyed first and the global is cleared before the database goes,
        // leaving no dangling pointer for later code.
        dm.reset();
        DMPrincipal = nullptr;
        tdb.reset();
    }

    // Without a parameter row, the window reads as a state installation: the label is "Estadual",
    // import and consolidation are shown, and the defaulters entry is hidden.
    void emptyParameterRowReadsAsStateInstallation()
    {
        TfrmPrincipal w;
        QCOMPARE(w.action("Municipal1")->text(), QString("Estadual"));
        QCOMPARE(w.LblAcompanhamento->text(), QString("Acompanhamento Estadual"));
        QVERIFY(visible(w, "Importadados1"));
        QVERIFY(visible(w, "PainelConsolidacao1"));
        QVERIFY(!visible(w, "MunicpiosInadimplentes1"));
        // A fresh MessageRecorder for each entry makes the comparison hold per entry. Every
        // guarded entry must show only this notice and leave TB_Parametro_TOLVE closed.
        for (const char *guarded : {"Municipal1", "ConsultaAcompanhamento1",
                                    "GeraExcessoMunicipal1", "PainelConsolidacao1"}) {
            MessageRecorder messages;
            w.action(guarded)->trigger();
            QCOMPARE(messages.texts(),
                     QStringList {"Para Habilitar esta opção primeiro cadastre os parametros do "
                                  "sistema em Apoio › Parâmetros do Sistema"});
            QVERIFY(!dm->TB_Parametro_TOLVE.isActive());
        }
    }

    // A new database says what to do first and leads into the parameters window with a new
    // row begun; once it is saved the menu is the installation's, and no start asks again.
    void firstStartLeadsIntoTheParameters()
    {
        // Fixes the clock at 15/12/2026 so that "2026" can be typed into the year box. It is reset
        // after PrimeiroInicio so later tests see the real date.
        AnosCompetencia::defineRelogio([] { return QDate(2026, 12, 15); });
        TfrmPrincipal w;
        MessageRecorder messages;
        bool opened = false;
        // PrimeiroInicio runs the parameters window modally. The zero-delay timer runs this lambda
        // inside that window's event loop to fill it in.
        QTimer::singleShot(0, this, [&] {
            auto *p = qobject_cast<TfrmParametros *>(QApplication::activeModalWidget());
            QVERIFY(p);
            QVERIFY(QTest::qWaitForWindowExposed(p));
            // QTRY_VERIFY keeps processing events until the dataset has entered Insert, since the
            // window may begin the new row after being exposed.
            QTRY_VERIFY(dm->TB_Parametro_TOLVE.state() == Dataset::Insert);
            opened = true;
            QCOMPARE(p->DBEdit1->text(), QString("MEDRA"));
            for (const auto &[box, text] : {std::pair<QComboBox *, QString> {p->DBBoxAno, "2026"},
                                            {p->DBBoxEstado, "SE"},
                                            {p->DBBoxMunicipio, "Aracaju"}}) {
                box->setFocus();
                QTest::keyClicks(box, text);
            }
            // The Yes is queued before F5 and F10 are pressed, so the question they lead to is
            // answered. That question and the first-start notice make the two messages counted
            // below.
            messages.answer({true});
            QTest::keyClick(p->DBBoxMunicipio, Qt::Key_F5);
            QTest::keyClick(p, Qt::Key_F10);
        });
        w.PrimeiroInicio();
        AnosCompetencia::defineRelogio(nullptr);
        QVERIFY(opened);
        QCOMPARE(messages.texts().size(), 2);
        QVERIFY2(messages.texts()[0].contains("Apoio › Parâmetros do Sistema"),
                 qPrintable(messages.texts()[0]));
        QCOMPARE(dm->IBDatabaseGeral.selectValue(
                     "select NU_ANO_COMPET || CO_UF || CO_CIDADE from TB_PARAMETRO_MEDRA"),
                 QVariant("2026SE2800308"));
        QCOMPARE(w.action("Municipal1")->text(), QString("Municipal"));

        // Once the row is saved, a second first start shows nothing.
        messages.clear();
        w.PrimeiroInicio();
        QVERIFY(messages.texts().isEmpty());
    }

    void municipalRowAdaptsTheMenu()
    {
        writeParameters(2800308);
        TfrmPrincipal w;
        QCOMPARE(w.action("Municipal1")->text(), QString("Municipal"));
        QCOMPARE(w.LblAcompanhamento->text(), QString("Acompanhamento Municipal"));
        QVERIFY(visible(w, "MunicpiosInadimplentes1"));
        QVERIFY(!visible(w, "Importadados1"));
        QVERIFY(!visible(w, "PainelConsolidacao1"));
    }

    // Under the default Config, Incentivos1 and FormasdePactuao1 are hidden. showMaintenance shows
    // both. Each separator in the reports menu is listed as "-".
    void menuLayout()
    {
        TfrmPrincipal w;
        QVERIFY(!w.action("Incentivos1")->isVisible());
        QVERIFY(!w.action("FormasdePactuao1")->isVisible());
        QCOMPARE(w.action("Importardados1")->text(), QString("Exportar dados"));
        QCOMPARE(w.action("Importadados1")->text(), QString("Importa dados"));
        QMenu *relatorios = w.findChild<QAction *>("Relatrios1")->menu();
        QStringList entries;
        for (QAction *a : relatorios->actions())
            entries << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(entries,
                 (QStringList {"Consulta Acompanhamento", "Controle de Envio de Dados",
                               "Painel de Consolidação", "-", "Grafico Fonte Comprovação",
                               "Grafico Aplicação de Recursos", "-", "Recursos Anuais Pactuados",
                               "Recursos Alocados x Recursos Gastos", "Elencos Pactuados", "-",
                               "Inadimplentes", "-", "Compra de Medicamentos"}));
        Config config;
        config.showMaintenance = true;
        TfrmPrincipal maintenance(config);
        QVERIFY(maintenance.action("Incentivos1")->isVisible());
        QVERIFY(maintenance.action("FormasdePactuao1")->isVisible());
    }

    // An empty tag means the close box. The other tags either name the action to trigger or start
    // with "SIGTERM" to send the signal.
    void closingEndsTheRunTheSameWay_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close box") << "";
        QTest::newRow("Sair menu") << "Sair2";
        QTest::newRow("tool bar") << "ToolButton4";
        QTest::newRow("SIGTERM at log-out") << "SIGTERM";
        QTest::newRow("SIGTERM with a window open") << "SIGTERM over a window";
    }

    void closingEndsTheRunTheSameWay()
    {
        QFETCH(QString, how);
        TfrmPrincipal w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (how.isEmpty()) {
            w.close();
        } else if (how.startsWith("SIGTERM")) {
            // Connects the window to SIGTERM before the signal is sent.
            terminaAoSinal(&w);
            QDialog aberta(&w);
            bool fechou = false;
            if (how.endsWith("window")) {
                // The signal arrives while the dialog's own exec loop is running. fechou turns
                // true only if exec returns, so the comparison below proves the open dialog was
                // ended too.
                QTimer::singleShot(0, &aberta, [] { ::kill(::getpid(), SIGTERM); });
                aberta.exec();
                fechou = true;
            } else {
                ::kill(::getpid(), SIGTERM);
            }
            // Waits while processing events, as the window need not hide at the very moment of the
            // signal.
            QTRY_VERIFY(!w.isVisible());
            QCOMPARE(fechou, how.endsWith("window"));
        } else {
            w.action(how)->trigger();
        }
        QVERIFY(!w.isVisible());
        // Every way of closing must also detach the database.
        QVERIFY(!dm->IBDatabaseGeral.isAttached());
    }

    // Qt's own dialogs speak Portuguese too.
    void qtDialogsArePortuguese()
    {
        // Loads the translators into the application, then checks one string from the print
        // preview dialog and one from the file dialog.
        carregaTraducoes(*QCoreApplication::instance());
        QCOMPARE(QCoreApplication::translate("QPrintPreviewDialog", "Print"), QString("Imprimir"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Save"), QString("&Salvar"));
    }

    void formatsArePortugueseWhateverTheSystem()
    {
        // The C locale is set first, so the Portuguese formats below can only come from
        // constructing the window.
        QLocale::setDefault(QLocale::c());
        TfrmPrincipal w;
        // 1234567.5 with two decimals gives dots for thousands and a comma for decimals.
        QCOMPARE(QLocale().toString(1234567.5, 'f', 2), QString("1.234.567,50"));
        QCOMPARE(QLocale().toString(QDate(2002, 3, 4), QLocale::ShortFormat),
                 QString("04/03/2002"));
    }

    void unreadableDatabaseIsReportedAndTheWindowStillOpens()
    {
        // 64 KiB of 'x' is not a database, so the connection fails and the engine's message is
        // recorded.
        QTemporaryDir dir;
        const QString path = dir.filePath("LIXO.FDB");
        QFile garbage(path);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(64 * 1024, 'x'));
        garbage.close();
        ConnectionSettings settings;
        settings.database = path;
        TDMPrincipal broken;
        // DMPrincipal is pointed back at dm at the end, so that cleanup sees the module it owns.
        DMPrincipal = &broken;
        MessageRecorder messages;
        QVERIFY(!conectaBanco(broken, settings));
        QCOMPARE(messages.messages().size(), 1);
        QVERIFY2(messages.texts().first().contains("not a valid database"),
                 qPrintable(messages.texts().first()));
        TfrmPrincipal w;
        // Without a connection the window reads as a state installation, and the guarded entry
        // adds its notice as a second message.
        QCOMPARE(w.action("Municipal1")->text(), QString("Estadual"));
        w.action("Municipal1")->trigger();
        QCOMPARE(messages.messages().size(), 2);
        DMPrincipal = dm.get();
    }
};

// As the program does first in main, before any thread.
Q_CONSTRUCTOR_FUNCTION(bloqueiaTermino)

QTEST_MAIN(TestPrincipal)
#include "tst_principal.moc"
