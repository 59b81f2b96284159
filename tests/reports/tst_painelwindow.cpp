/*
 * Drives the consolidation panel window and the critique window over a program database in which
 * Aracaju's February documents fall short of its spending. The tests cover key-driven filtering,
 * layout on different screen sizes, alignment of the month counts under the grid, searching and
 * sorting from the grid, and a double click that opens the follow-up query. A helper polls for a
 * modal window on a 20 ms timer. Because the step that opens the modal does not return until it
 * closes, the timer is the only way to act inside it. Every message the program shows is recorded,
 * so the last test can require that none appeared.
 */
#include "JanelaAtiva.h"
#include "JanelaFixture.h"
#include "MessageRecorder.h"
#include "PainelFixture.h"

#include "followup/uConsultaExecucaoMunicipal.h"
#include "framework/CurrencyEdit.h"
#include "framework/DBGrid.h"
#include "framework/FormAtivo.h"
#include "reports/uCriticaDados.h"
#include "reports/uPainelConsolidacao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

using fixture::aracaju;
using fixture::estancia;
using fixture::lagarto;

// The consolidation panel as a state office uses it: filtered by keys, searched, sorted, and
// a month opened in the follow-up query by a double click.
class TestPainelJanela : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::BancoDoPrograma> banco;
    std::unique_ptr<MessageRecorder> mensagens;

    static QString municipioAtual(const TfrmPainelConsolidacao &janela)
    {
        // Reads the panel query's current record, which follows the grid's current row.
        return janela.QryPainel.fieldByName("NO_CIDADE")->asString();
    }

    static int colunaDoCampo(const TfrmPainelConsolidacao &janela, const QString &campo)
    {
        // Finds the grid column for a field through the dataset model, or -1 if no column shows
        // it.
        const DatasetModel *modelo = janela.DBGrid1->datasetModel();
        for (int c = 0; c < modelo->columnCount(); ++c)
            if (modelo->fieldAt(c)->fieldName() == campo)
                return c;
        return -1;
    }

    // Runs a step that opens a modal window; acao gets that window while it is open.
    template<class Passo, class Acao> static bool comModal(Passo passo, Acao acao)
    {
        bool aberta = false;
        QTimer espera;
        espera.setInterval(20);
        // The timer keeps firing inside the modal's own event loop, so the lambda can act while
        // passo is still blocked.
        QObject::connect(&espera, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            // The panel window itself is skipped, so only a second window counts as the modal.
            if (!modal || modal->objectName() == "frmPainelConsolidacao")
                return;
            // The timer is stopped before acao runs, so acao is called at most once even if it
            // keeps the window open.
            espera.stop();
            aberta = true;
            acao(modal);
        });
        espera.start();
        passo();
        espera.stop();
        return aberta;
    }

private Q_SLOTS:

    void init()
    {
        banco = std::make_unique<fixture::BancoDoPrograma>();
        mensagens = std::make_unique<MessageRecorder>();
        banco->parametros("SE", 0);
        painel::anoDeSergipe(banco->db());
        // A planted fault: Aracaju's February documents fall short of the spending.
        banco->db().execute(
            "update TB_FONTE_COMPROVACAO_MUNICIPIO set VL_DOC = 1 where CO_CIDADE = "
            "2800308 and NU_MES_COMPET = '2'");
    }

    void cleanup()
    {
        // Cleared so no later code reaches the test's windows, which are locals already destroyed.
        FormAtivo = nullptr;
        mensagens.reset();
        banco.reset();
    }

    void showsTheStateAndFiltersByKeys()
    {
        TfrmPainelConsolidacao janela;
        mostraAtiva(&janela);
        QCOMPARE(janela.EdtAno->text(), "2002");
        // The unfiltered grid holds all 75 municipalities.
        QCOMPARE(janela.QryPainel.recordCount(), 75);
        // Row 0 of the counts grid holds received counts and row 1 fault counts, one column per
        // month.
        QCOMPARE(janela.GrdContagens->item(0, 0)->text(), "2"); // January: Aracaju, Estância
        QCOMPARE(janela.GrdContagens->item(1, 1)->text(), "1"); // February: Aracaju's fault
        QVERIFY(janela.LblTotais->text().contains("75 municípios"));

        janela.ChkFalhas->setFocus();
        QTest::keyClick(janela.ChkFalhas, Qt::Key_Space);
        QCOMPARE(janela.QryPainel.recordCount(), 1);
        QCOMPARE(municipioAtual(janela), "Aracaju");
        // Cells show a state code, "!" for a fault, the send date for a sent month and "-" for
        // nothing received.
        QCOMPARE(janela.QryPainel.fieldByName("M02")->asString(), "Fe !");
        QCOMPARE(janela.QryPainel.fieldByName("M01")->asString(), "01/02");
        QCOMPARE(janela.QryPainel.fieldByName("M06")->asString(), "-");
        QCOMPARE(janela.QryPainel.fieldByName("FALHAS")->asInteger(), 1);
        // The second space unchecks the box, so the later filters start from all rows.
        QTest::keyClick(janela.ChkFalhas, Qt::Key_Space);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        // A mnemonic clicks the box as a mouse does, a moment later.
        QTRY_VERIFY(janela.ChkFaltando->isChecked());
        // Only the "missing" box is checked now, and it leaves every municipality except the one
        // with all twelve months.
        QCOMPARE(janela.QryPainel.recordCount(), 74);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);
        QVERIFY(janela.EdtNome->hasFocus());
        QTest::keyClicks(janela.EdtNome, "lag");
        QCOMPARE(janela.QryPainel.recordCount(), 1);
        QCOMPARE(municipioAtual(janela), "Lagarto");
        // The counts follow the filtered rows: Lagarto sent nothing in January and has one fault
        // in February.
        QCOMPARE(janela.GrdContagens->item(0, 0)->text(), "0");
        QCOMPARE(janela.GrdContagens->item(0, 1)->text(), "1");
        QTest::keyClick(janela.EdtNome, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(janela.EdtNome, Qt::Key_Backspace);
        // Clearing the name leaves the "missing" filter on, so 74 rows remain.
        QCOMPARE(janela.QryPainel.recordCount(), 74);
    }

    // The panel never runs off the screen: on a 1280-pixel screen every column is in sight, on a
    // smaller one the grid scrolls sideways. The critique's amounts are in sight without
    // scrolling; a rule cut short shows whole in its tooltip.
    void fitsTheScreen()
    {
        TfrmPainelConsolidacao janela;
        mostraAtiva(&janela);
        // A 1024-pixel screen holds the window and its frame.
        QVERIFY2(janela.minimumSizeHint().width() <= 1000,
                 qPrintable(QString::number(janela.minimumSizeHint().width())));
        const QRect tela = janela.screen()->availableGeometry();
        if (tela.width() >= 1024)
            QVERIFY2(janela.width() <= tela.width(),
                     qPrintable(QString("%1 > %2").arg(janela.width()).arg(tela.width())));
        if (tela.width() >= 1280)
            QCOMPARE(janela.DBGrid1->horizontalScrollBar()->maximum(), 0);

        const QList<Critica::Falha> falhas = Critica::critica(banco->db(), "2002", "SE");
        TfrmCriticaDados critica("2002", "SE", falhas);
        mostraAtiva(&critica);
        QTableWidget *lista = critica.GrdFalhas;
        QCOMPARE(lista->rowCount(), 1);
        QCOMPARE(lista->horizontalScrollBar()->maximum(), 0);
        // Column 6 holds the expected amount, which must lie inside the visible part of the list.
        const QRect esperado = lista->visualItemRect(lista->item(0, 6));
        QVERIFY(lista->viewport()->rect().contains(esperado));
        QCOMPARE(lista->item(0, 6)->text(),
                 QLocale(QLocale::Portuguese, QLocale::Brazil)
                     .toString(falhas[0].esperado.value_or(-1), 'f', 2));
        // The rule column's tooltip holds the rule's full name.
        QCOMPARE(lista->item(0, 3)->toolTip(),
                 Critica::nomeRegra(Critica::Regra::GastoComprovacao));
    }

    // Each month's counts stand under that month's column, after the user widens a column
    // and scrolls the grid sideways too.
    void countsStandUnderTheirMonths()
    {
        TfrmPainelConsolidacao janela;
        mostraAtiva(&janela);
        // Lists every month whose grid column starts at a different window x or has a different
        // width than its column in the counts grid. An empty string means all months line up.
        const auto desalinhados = [&] {
            const QHeaderView *grade = janela.DBGrid1->horizontalHeader();
            const QHeaderView *contagens = janela.GrdContagens->horizontalHeader();
            QStringList meses;
            for (int coluna = 0; coluna < grade->count(); ++coluna) {
                const int mes = janela.mesDaColuna(coluna);
                // mesDaColuna gives 0 for columns that are not months, such as the name.
                if (!mes)
                    continue;
                const QPoint naGrade
                    = grade->mapTo(&janela, QPoint(grade->sectionViewportPosition(coluna), 0));
                const QPoint nasContagens = contagens->mapTo(
                    &janela, QPoint(contagens->sectionViewportPosition(mes - 1), 0));
                if (naGrade.x() != nasContagens.x()
                    || grade->sectionSize(coluna) != contagens->sectionSize(mes - 1))
                    meses << QString("%1: %2/%3").arg(mes).arg(naGrade.x()).arg(nasContagens.x());
            }
            return meses.join(", ");
        };
        // QTRY lets the counts grid catch up, since it is laid out after the grid's events are
        // handled.
        QTRY_COMPARE(desalinhados(), QString());
        // Widening column 1 by 600 pixels makes the grid wide enough to scroll.
        janela.DBGrid1->setColumnWidth(1, janela.DBGrid1->columnWidth(1) + 600);
        QTRY_COMPARE(desalinhados(), QString());
        QScrollBar *rolagem = janela.DBGrid1->horizontalScrollBar();
        QVERIFY(rolagem->maximum() > 0);
        // Checks at half the scroll range and at its end.
        for (const int ate : {rolagem->maximum() / 2, rolagem->maximum()}) {
            rolagem->setValue(ate);
            QTRY_COMPARE(desalinhados(), QString());
        }
    }

    void searchesAndSorts()
    {
        TfrmPainelConsolidacao janela;
        mostraAtiva(&janela);
        janela.DBGrid1->setFocus();
        janela.DBGrid1->setCurrentIndex(janela.DBGrid1->model()->index(0, 1));
        // F8 opens the search window; "lagar" followed by Enter moves the grid to the matching
        // record.
        const bool buscou = comModal([&] { QTest::keyClick(janela.DBGrid1, Qt::Key_F8); },
                                     [](QWidget *busca) {
                                         QTest::keyClicks(busca->focusWidget(), "lagar");
                                         QTest::keyClick(busca->focusWidget(), Qt::Key_Return);
                                     });
        QVERIFY(buscou);
        QCOMPARE(municipioAtual(janela), "Lagarto");

        const int meses = colunaDoCampo(janela, "RECEBIDOS");
        const auto clicaTitulo = [&] {
            QHeaderView *titulos = janela.DBGrid1->horizontalHeader();
            QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {},
                              QPoint(titulos->sectionViewportPosition(meses) + 5, 5));
        };
        // The first click sorts by months received from lowest up, so the first record has 0.
        clicaTitulo();
        janela.QryPainel.first();
        QCOMPARE(janela.QryPainel.fieldByName("RECEBIDOS")->asInteger(), 0);
        // The second click reverses the order: Estância, with every month, comes before Aracaju.
        clicaTitulo();
        janela.QryPainel.first();
        QCOMPARE(municipioAtual(janela), "Estância");
        janela.QryPainel.next();
        QCOMPARE(municipioAtual(janela), "Aracaju");
    }

    void doubleClickOpensTheMonthInTheFollowUpQuery()
    {
        TfrmPainelConsolidacao janela;
        mostraAtiva(&janela);
        QVERIFY(janela.QryPainel.locate("NO_CIDADE", "Aracaju"));
        const int linha = janela.QryPainel.recNo();
        const int fevereiro = colunaDoCampo(janela, "M02");
        const QModelIndex celula = janela.DBGrid1->model()->index(linha, fevereiro);
        janela.DBGrid1->scrollTo(celula);
        QString titulo;
        QString gastos;
        const QPoint centro = janela.DBGrid1->visualRect(celula).center();
        // A single click first makes Aracaju's February cell current; the double click then opens
        // the month.
        QTest::mouseClick(janela.DBGrid1->viewport(), Qt::LeftButton, {}, centro);
        QCOMPARE(municipioAtual(janela), "Aracaju");
        // The query window is read and closed from inside the timer, since the double click does
        // not return while it is open.
        const bool abriu = comModal(
            [&] { QTest::mouseDClick(janela.DBGrid1->viewport(), Qt::LeftButton, {}, centro); },
            [&](QWidget *modal) {
                auto *consulta = qobject_cast<TfrmConsultaExecucaoMunicipal *>(modal);
                if (consulta) {
                    titulo = consulta->windowTitle();
                    gastos = consulta->EdtRecGastos->text();
                }
                modal->close();
            });
        // If no window opened, the recorded messages are printed to show why.
        QVERIFY2(abriu, qPrintable(mensagens->texts().join('|')));
        QVERIFY2(titulo.contains("Mes : Fevereiro"), qPrintable(titulo));
        QVERIFY2(titulo.contains("Município : Aracaju"), qPrintable(titulo));
        QVERIFY2(titulo.contains("Ano : 2002"), qPrintable(titulo));
        const double esperado = banco
                                    ->coluna("select VL_REC_GASTOS from TB_MOVIMENTO_MUNICIPIO "
                                             "where CO_CIDADE = 2800308 and NU_MES_COMPET = '2'")
                                    .value(0)
                                    .toDouble();
        // The spending field shows the month's VL_REC_GASTOS in the default locale with two
        // decimals.
        QCOMPARE(gastos, QLocale().toString(esperado, 'f', 2));
        QVERIFY(mensagens->texts().isEmpty());
    }
};

QTEST_MAIN(TestPainelJanela)
#include "tst_painelwindow.moc"
