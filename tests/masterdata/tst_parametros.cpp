/*
 * Drives the parameters window with real key presses against a database that the fixture sets up
 * for each test, then reads TB_PARAMETRO_MEDRA back to see what was stored. Before each test, init
 * fixes the clock and sets up the program. A test opens the window through open, presses function
 * keys on the focused widget and picks list entries by typing. After each test, cleanup destroys
 * the window before tearing the program down. The row helper returns the stored row with the
 * table's row count appended, so a test sees both the values and whether a second row was written.
 */
#include "JanelaAtiva.h"
#include "ProgramFixture.h"

#include "data/AnosCompetencia.h"
#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"
#include "framework/FormAtivo.h"
#include "masterdata/uParametros.h"
#include "shell/Inicializacao.h"
#include "shell/uPrincipal.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The parameters window typed into as a user does, over a real database.
class TestParametros : public QObject {
    Q_OBJECT

    ProgramFixture program;
    // Kept as a member rather than on the stack, so the window outlives the test body and is
    // destroyed in cleanup before the program is torn down.
    std::unique_ptr<TfrmParametros> window;

    // Reads the first row in a read-only transaction. Indexes 0 to 4 are SG_SISTEMA through
    // DS_CABECALHO1, and index 5 is the number of rows in the table. An empty list means the table
    // has no row, because nothing is appended when next() finds none.
    QVariantList row()
    {
        Database &db = DMPrincipal->IBDatabaseGeral;
        Transaction tx(db, Transaction::ReadOnly);
        Statement st(db,
                     "select SG_SISTEMA, NU_ANO_COMPET, CO_UF, CO_CIDADE, DS_CABECALHO1, "
                     "(select count(*) from TB_PARAMETRO_MEDRA) from TB_PARAMETRO_MEDRA");
        st.execute(tx);
        QVariantList values;
        if (st.next())
            for (int i = 0; i < st.columnCount(); ++i)
                values << st.value(i);
        return values;
    }

    // Stores a complete row directly, with year 2001 and header Cabeçalho, for tests that start
    // from an existing installation; cidade 0 is how a state installation is stored, as
    // stateInstallationStoresCityZero shows.
    void writeRow(const QString &uf, int cidade)
    {
        DMPrincipal->IBDatabaseGeral.execute(
            "insert into TB_PARAMETRO_MEDRA (SG_SISTEMA, DS_CABECALHO1, NU_ANO_COMPET, CO_UF, "
            "CO_CIDADE) values ('MEDRA', 'Cabeçalho', '2001', :U, :C)",
            {{"U", uf}, {"C", cidade}});
    }

    // Registers cidade as pactuated in state SE for the year ano; the same city may be registered
    // for several years.
    void pactua(int cidade, const QString &ano)
    {
        DMPrincipal->IBDatabaseGeral.execute(
            "insert into TB_CIDADE_PACTUACAO (NU_ANO_COMPET, CO_UF, CO_CIDADE) "
            "values (:A, 'SE', :C)",
            {{"A", ano}, {"C", cidade}});
    }

    // Creates the window, makes it the form FormAtivo points to and shows it through mostraAtiva;
    // the assignment destroys the window of any earlier call.
    TfrmParametros &open()
    {
        window = std::make_unique<TfrmParametros>();
        FormAtivo = window.get();
        mostraAtiva(window.get());
        return *window;
    }

    // Sends one key to whatever widget has focus, the way the function-key shortcuts reach the
    // window; the test fails if nothing has focus.
    void key(int k)
    {
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, Qt::Key(k));
    }

    // Picks an entry of a list box by typing its beginning, as a user does.
    void choose(QComboBox *box, const QString &text)
    {
        // Focus comes first so the typed text goes to the box's keyboard search and not to another
        // widget.
        box->setFocus();
        QTest::keyClicks(box, text);
        QVERIFY(box->currentText().startsWith(text));
    }

private Q_SLOTS:

    void init()
    {
        // The clock is fixed before setUp so the year list is built from 15 December 2026; the
        // last year offered is then 2027.
        AnosCompetencia::defineRelogio([] { return QDate(2026, 12, 15); });
        program.setUp();
    }

    void cleanup()
    {
        // Order matters: the window goes before the fixture and its database, and the real clock
        // is restored last.
        window.reset();
        program.tearDown();
        AnosCompetencia::defineRelogio(nullptr);
    }

    void novoOnEmptyTableShowsDefaults()
    {
        TfrmParametros &w = open();
        QCOMPARE(w.PageControl1->currentWidget(), w.TabSheet2);
        // F2 starts a new row; on an empty table it is filled with the defaults checked below.
        key(Qt::Key_F2);
        QCOMPARE(w.DBEdit1->text(), QString("MEDRA"));
        QVERIFY(!w.DBEdit2->text().isEmpty());
        QVERIFY(!w.DBEdit3->text().isEmpty());
        // The default of this field begins with two backslashes.
        QVERIFY(w.DBEdit6->text().startsWith("\\\\"));
        QVERIFY(w.BbtGravar->isEnabled());
    }

    void yearMissingIsRefused()
    {
        TfrmParametros &w = open();
        key(Qt::Key_F2);
        // F5 with no year chosen shows the message, leaves the table in edit mode and writes
        // nothing to the database.
        key(Qt::Key_F5);
        QCOMPARE(program.m_messages->texts(), QStringList {"Informe o Ano de Competência"});
        QVERIFY(DMPrincipal->TB_Parametro_TOLVE.isEditing());
        QVERIFY(row().isEmpty());
        Q_UNUSED(w)
    }

    void stateInstallationStoresCityZero()
    {
        TfrmParametros &w = open();
        key(Qt::Key_F2);
        choose(w.DBBoxAno, "2003");
        choose(w.DBBoxEstado, "SE");
        // Queues the answer yes for the next question the program asks, here during the save.
        program.m_messages->answer({true});
        key(Qt::Key_F5);
        // A state installation stores CO_CIDADE 0 and the state health department as the header,
        // and the count 1 shows that only one row exists.
        QCOMPARE(row(),
                 (QVariantList {"MEDRA", "2003", "SE", 0, "SECRETARIA DE ESTADO DA SAÚDE", 1}));
        // Passes whether the save ends edit mode or closes the window.
        QVERIFY(!DMPrincipal->TB_Parametro_TOLVE.isEditing() || !w.isVisible());
    }

    // A new installation chooses its municipality among all of its state's, each listed once
    // however many years it was pactuated, in the order of the Portuguese alphabet.
    void municipalInstallationListsEveryCityOnce()
    {
        pactua(2800308, "2001"); // Aracaju, pactuated twice
        pactua(2800308, "2002");
        TfrmParametros &w = open();
        key(Qt::Key_F2);
        // 2026 is offered because the clock is fixed in 2026.
        choose(w.DBBoxAno, "2026");
        choose(w.DBBoxEstado, "SE");
        QStringList listed;
        for (int i = 0; i < w.DBBoxMunicipio->count(); ++i)
            listed << w.DBBoxMunicipio->itemText(i);
        // The municipality box lists every city of SE in TB_CIDADE, not only the pactuated ones.
        QCOMPARE(listed.size(),
                 program.valor("select count(*) from TB_CIDADE where CO_UF = 'SE'").toInt());
        QCOMPARE(listed.count("Aracaju"), 1);
        QCOMPARE(listed.first(), QString("Amparo de São Francisco"));
        QVERIFY(listed.indexOf("Nossa Senhora do Socorro") < listed.indexOf("Pacatuba"));
        choose(w.DBBoxMunicipio, "Pacatuba");
        program.m_messages->answer({true});
        key(Qt::Key_F5);
        // row() is read again for each check; values 1 and 3 are the year and CO_CIDADE of the
        // stored row.
        QCOMPARE(row().value(1), QVariant("2026"));
        QCOMPARE(row().value(3), QVariant(2804904));
    }

    // The year box offers the years up to the next one, and shows a stored year at once.
    void currentYearOfferedAndStoredYearShown()
    {
        DMPrincipal->IBDatabaseGeral.execute(
            "insert into TB_PARAMETRO_MEDRA (SG_SISTEMA, NU_ANO_COMPET, CO_UF, CO_CIDADE) "
            "values ('MEDRA', '2005', 'SE', 0)");
        TfrmParametros &w = open();
        // The stored year is selected as soon as the window opens, before any key is pressed.
        QCOMPARE(w.DBBoxAno->currentText(), QString("2005"));
        // The last item is 2027, one year past the year of the fixed clock.
        QCOMPARE(w.DBBoxAno->itemText(w.DBBoxAno->count() - 1), QString("2027"));
        // F3 puts the stored row into editing.
        key(Qt::Key_F3);
        choose(w.DBBoxAno, "2026");
        program.m_messages->answer({true});
        key(Qt::Key_F5);
        QCOMPARE(row().value(1), QVariant("2026"));
        QCOMPARE(w.DBBoxAno->currentText(), QString("2026"));
    }

    // Cancelar after choosing another state leaves the stored row as it was before F3; the
    // state change takes away the municipality of the state before.
    void cancelAfterStateChangeKeepsStoredRow()
    {
        pactua(2800308, "2001");
        writeRow("SE", 2800308);
        TfrmParametros &w = open();
        key(Qt::Key_F3);
        QCOMPARE(w.DBBoxMunicipio->currentText(), QString("Aracaju"));
        choose(w.DBBoxEstado, "AL");
        // Changing the state clears the chosen municipality and refills the list with the cities
        // of AL.
        QCOMPARE(w.DBBoxMunicipio->currentIndex(), -1);
        QVERIFY(w.DBBoxMunicipio->findText("Aracaju") < 0);
        QVERIFY(w.DBBoxMunicipio->findText("Maceió") >= 0);
        // Nothing reaches the database while the row is being edited.
        QCOMPARE(row().value(2), QVariant("SE"));
        w.PageControl1->setCurrentWidget(w.TabSheet1);
        w.DBEdit3->setFocus();
        QTest::keyClicks(w.DBEdit3, " alterado");
        // F6 cancels the edit, including the text typed into DBEdit3 on the other tab.
        key(Qt::Key_F6);
        QCOMPARE(row(), (QVariantList {"MEDRA", "2001", "SE", 2800308, "Cabeçalho", 1}));
        QCOMPARE(w.DBBoxEstado->currentText(), QString("SE"));
        QCOMPARE(w.DBBoxMunicipio->currentText(), QString("Aracaju"));
        // Cancelling asks no question and shows no message.
        QVERIFY(program.m_messages->texts().isEmpty());
    }

    // Delete on the municipality shows the emptied box, and the row saved holds 0 there.
    void deleteOnMunicipalityEmptiesBoxAndStoresZero()
    {
        pactua(2800308, "2001");
        writeRow("SE", 2800308);
        TfrmParametros &w = open();
        key(Qt::Key_F3);
        w.DBBoxMunicipio->setFocus();
        // The popup is opened and closed with Escape before Delete, so Delete reaches the closed
        // box.
        w.DBBoxMunicipio->showPopup();
        QTest::keyClick(w.DBBoxMunicipio->view(), Qt::Key_Escape);
        QTest::keyClick(w.DBBoxMunicipio, Qt::Key_Delete);
        QCOMPARE(w.DBBoxMunicipio->currentIndex(), -1);
        QCOMPARE(w.DBBoxMunicipio->currentText(), QString());
        program.m_messages->answer({true});
        key(Qt::Key_F5);
        // The emptied municipality is stored as 0.
        QCOMPARE(row().value(3), QVariant(0));
    }

    void novoWithExistingRowDoesNothing()
    {
        writeRow("SE", 0);
        TfrmParametros &w = open();
        key(Qt::Key_F2);
        // With a row already present, F2 neither starts editing nor adds a row, so the count stays
        // at 1.
        QVERIFY(!DMPrincipal->TB_Parametro_TOLVE.isEditing());
        QVERIFY(w.BbtInserir->isEnabled());
        QCOMPARE(row().value(5), QVariant(1));
    }

    // The main window reads the row again when the window closes.
    void mainWindowAdaptsAfterTheWindowCloses()
    {
        pactua(2800308, "2001");
        // With no parameters row, the menu item reads Estadual.
        TfrmPrincipal main;
        QCOMPARE(main.action("Municipal1")->text(), QString("Estadual"));
        // trigger() below opens the window modally and returns only when it closes, so the steps
        // inside the window run from this timer within that modal loop; F10 closes the window.
        QTimer::singleShot(0, this, [this] {
            auto *w = qobject_cast<TfrmParametros *>(QApplication::activeModalWidget());
            QVERIFY(w);
            QVERIFY(QTest::qWaitForWindowExposed(w));
            key(Qt::Key_F2);
            choose(w->DBBoxAno, "2001");
            choose(w->DBBoxEstado, "SE");
            choose(w->DBBoxMunicipio, "Aracaju");
            program.m_messages->answer({true});
            key(Qt::Key_F5);
            key(Qt::Key_F10);
        });
        main.action("Parmetros1")->trigger();
        // Once the window has closed, the main window has read the row again: a municipal
        // installation changes the menu text and which actions are visible.
        QCOMPARE(row().value(3), QVariant(2800308));
        QCOMPARE(main.action("Municipal1")->text(), QString("Municipal"));
        QVERIFY(!main.action("Importadados1")->isVisible());
        QVERIFY(main.action("MunicpiosInadimplentes1")->isVisible());
    }
};

QTEST_MAIN(TestParametros)
#include "tst_parametros.moc"
