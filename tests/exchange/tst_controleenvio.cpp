/*
 * Drives the dispatch control window TfrmControleEnvio over follow-up rows inserted through
 * DMPrincipal's general database. init sets up the program and inserts months for several
 * municipalities and years. Each test then writes a parameter row, with a municipality for a
 * municipal installation or 0 for a state one. open creates the window, makes it FormAtivo and
 * shows it, while key sends keystrokes to the focused widget and grid reads the model back as
 * text. cleanup destroys the window before tearing the program down.
 */
#include "JanelaAtiva.h"
#include "ProgramFixture.h"

#include "data/UDMPrincipal.h"
#include "exchange/uControleEnvio.h"
#include "framework/DBControls.h"
#include "framework/FormAtivo.h"

#include <QApplication>
#include <QToolButton>
#include <QtTest>

// The dispatch control window over real follow-up rows.
class TestControleEnvio : public QObject {
    Q_OBJECT

    ProgramFixture program;
    // Owned here so that cleanup can destroy the window before the program fixture goes away.
    std::unique_ptr<TfrmControleEnvio> window;

    void parametros(int cidade)
    {
        // Year 2002 in state SE; the state tests pass 0 as the municipality.
        DMPrincipal->IBDatabaseGeral.execute("insert into TB_PARAMETRO_MEDRA (SG_SISTEMA, "
                                             "NU_ANO_COMPET, CO_UF, CO_CIDADE) values ('MEDRA', "
                                             "'2002', 'SE', :C)",
                                             {{"C", cidade}});
    }

    // Only the situation and the dates are filled; the month is stored as text and the year
    // defaults to 2002.
    void mes(int cidade, int mes, const QString &situacao, const QVariant &fechamento = {},
             const QVariant &envio = {}, const QString &ano = "2002")
    {
        DMPrincipal->IBDatabaseGeral.execute(
            "insert into TB_MOVIMENTO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, NU_MES_COMPET, "
            "SITUACAO, DT_FECHAMENTO, DT_ENVIO) values (:A, 'SE', :C, :M, :S, :F, :E)",
            {{"A", ano},
             {"C", cidade},
             {"M", QString::number(mes)},
             {"S", situacao},
             {"F", fechamento},
             {"E", envio}});
    }

    // What the grid shows, a line per row: state, municipality, month, closing, sending.
    QStringList grid()
    {
        QStringList lines;
        // Cells are read through the model, so the text is what the grid shows, and a null date
        // shows as empty.
        QAbstractItemModel *model = window->DBGrid2->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->index(r, c).data().toString();
            lines << cells.join('|');
        }
        return lines;
    }

    TfrmControleEnvio &open()
    {
        window = std::make_unique<TfrmControleEnvio>();
        // Set before showing, so that code looking up the active form finds this window.
        FormAtivo = window.get();
        mostraAtiva(window.get());
        return *window;
    }

    void key(int k)
    {
        // Falls back to the window when nothing has focus, so a key press always has a target.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                        Qt::Key(k));
    }

private Q_SLOTS:

    void init()
    {
        program.setUp();
        const QDate fechado(2002, 2, 5), enviado(2002, 2, 20);
        // The rows cover a month that is only closed, two sent months, an open month of another
        // municipality, a closed month of 2001, and a municipality unknown to TB_CIDADE.
        mes(2800308, 10, "2", QDate(2002, 11, 3));
        mes(2800308, 2, "3", fechado, enviado);
        mes(2800308, 1, "3", QDate(2002, 2, 1), enviado);
        mes(2800605, 1, "1"); // Barra dos Coqueiros, open
        mes(2800308, 1, "2", QDate(2001, 2, 1), {}, "2001"); // another year
        mes(9999999, 2, "2", fechado); // a municipality the table does not know
    }

    void cleanup()
    {
        window.reset();
        program.tearDown();
    }

    void municipalInstallationOpensFilled()
    {
        parametros(2800308);
        TfrmControleEnvio &w = open();
        QCOMPARE(w.windowTitle(), QString("Controle de Fechamento e Envio de Dados de 2002"));
        // Only the 2002 rows of the installation's own municipality appear, ordered numerically so
        // that month 10 follows month 2; the 2001 row is left out.
        QCOMPARE(grid(),
                 (QStringList {"SE|Aracaju|1|01/02/2002|20/02/2002",
                               "SE|Aracaju|2|05/02/2002|20/02/2002", "SE|Aracaju|10|03/11/2002|"}));
        // A municipal installation can neither search nor change the state.
        QVERIFY(!w.BbtPesquisar->isEnabled());
        QVERIFY(!w.LookUpUF->isEnabled());
    }

    void stateInstallationListsTheWholeStateByMonthThenName()
    {
        parametros(0);
        TfrmControleEnvio &w = open();
        QVERIFY(w.LookUpUF->isEnabled());
        QCOMPARE(w.LookUpUF->currentText(), QString("SE"));
        key(Qt::Key_F7);
        // Ordered by month, then by name: in month 2 the unknown municipality shows an empty name
        // and sorts before Aracaju.
        QCOMPARE(grid(),
                 (QStringList {"SE|Aracaju|1|01/02/2002|20/02/2002", "SE|Barra dos Coqueiros|1||",
                               "SE||2|05/02/2002|", "SE|Aracaju|2|05/02/2002|20/02/2002",
                               "SE|Aracaju|10|03/11/2002|"}));
        w.DBLookupMunicipio->setFocus();
        // Typing part of a name narrows the next F7 search to that municipality.
        QTest::keyClicks(w.DBLookupMunicipio, "Barra");
        key(Qt::Key_F7);
        QCOMPARE(grid(), QStringList {"SE|Barra dos Coqueiros|1||"});
    }

    void emptiedStateIsRefused()
    {
        parametros(0);
        TfrmControleEnvio &w = open();
        w.LookUpUF->setFocus();
        // Delete empties the state lookup; F7 must then show the message and put focus back on the
        // lookup.
        key(Qt::Key_Delete);
        key(Qt::Key_F7);
        QCOMPARE(program.m_messages->texts(), QStringList {"Informe a UF para Consulta"});
        QCOMPARE(QApplication::focusWidget(), w.LookUpUF);
    }

    void editingKeysDoNothing()
    {
        parametros(0);
        TfrmControleEnvio &w = open();
        // None of F2 to F6 may put the state table into editing, show a message or close the
        // window.
        for (int k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6})
            key(k);
        QVERIFY(!DMPrincipal->TB_Unidade_Federacao.isEditing());
        QVERIFY(program.m_messages->texts().isEmpty());
        QVERIFY(w.isVisible());
    }
};

QTEST_MAIN(TestControleEnvio)
#include "tst_controleenvio.moc"
