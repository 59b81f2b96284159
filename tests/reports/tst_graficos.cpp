/*
 * Tests the two chart windows, TFormGraficoFonteComprovacao and TFormGraficoAplicacaoRecursos,
 * over a program database created afresh in init with parameters for SE. Rows are inserted by two
 * helpers that share one sequence counter. The windows are shown and activated, which opens their
 * query once, fills the decision cube, grid and bar chart, and these are read back as text. The
 * global FormImprimeGrid points at a fresh print host for each test, because the windows print
 * their grids through it. Modal dialogs are answered from timers queued before the click that
 * opens them, and a MessageRecorder captures message texts and supplies answers. The last tests
 * close the data module and run the command-line program on the same database file.
 */
#include "JanelaFixture.h"
#include "MessageRecorder.h"
#include "PlanilhaXlsx.h"

#include "reportengine/DecisionGraph.h"
#include "reportengine/DecisionGrid.h"
#include "reports/Impressora.h"
#include "reports/UGraficoAplicacaoRecursos.h"
#include "reports/UGraficoFonteComprovacao.h"
#include "reports/UImprimeGrid.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using Grid = QList<QStringList>;

namespace {

// The grid as the window shows it, the outline column left out.
Grid grade(const DecisionCube &cube)
{
    // Takes each cell's display text by row from column 1 on; column 0 is the outline column the
    // window hides.
    Grid linhas;
    for (int row = 0; row < cube.rowCount(); ++row) {
        QStringList linha;
        for (int col = 1; col < cube.columnCount(); ++col)
            linha << cube.index(row, col).data().toString();
        linhas << linha;
    }
    return linhas;
}

// The chart: its categories, then each bar set's label and values.
QStringList barras(TDecisionGraph &graph)
{
    QStringList resultado;
    const auto series = graph.chart()->series();
    // A chart with no series gives an empty list, as for a year without rows.
    if (series.isEmpty())
        return resultado;
    auto *barras = qobject_cast<QBarSeries *>(series.first());
    // The category axis adds one entry, its categories joined by spaces, e.g. "BA SE".
    for (QAbstractAxis *axis : graph.chart()->axes(Qt::Horizontal)) {
        if (auto *categorias = qobject_cast<QBarCategoryAxis *>(axis))
            resultado << categorias->categories().join(' ');
    }
    for (QBarSet *set : barras->barSets()) {
        QStringList valores;
        // Up to 12 significant digits, so 1234567.891 prints in full and a blank grid cell shows
        // as 0.
        for (int i = 0; i < set->count(); ++i)
            valores << QString::number(set->at(i), 'g', 12);
        resultado << set->label() + ": " + valores.join(' ');
    }
    return resultado;
}

// Answers the next file dialog with the name, as a user typing it and pressing Salvar.
void respondeArquivo(QObject *contexto, const QString &caminho)
{
    // If no file dialog is modal yet, it queues itself again on the next turn of the event loop
    // until one is, then selects the path and accepts.
    QTimer::singleShot(0, contexto, [contexto, caminho] {
        auto *dialogo = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialogo) {
            respondeArquivo(contexto, caminho);
            return;
        }
        dialogo->selectFile(caminho);
        static_cast<QDialog *>(dialogo)->accept(); // as Salvar does
    });
}

} // namespace

// The two chart windows over a real database: what they sum, when they read, how they print.
class TestGraficos : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::BancoDoPrograma> banco;
    std::unique_ptr<MessageRecorder> mensagens;
    std::unique_ptr<TFormImprimeGrid> impressao;
    QTemporaryDir dir;
    // Sequence for CO_SEQ_DOC and CO_SEQ_MED, reset by init so each test's keys start at 1.
    int documentos = 0;

    void documento(const QString &uf, const QString &tipoDoc, const QString &favorecido,
                   double valor, const QString &ano = "2002")
    {
        // Every document is for municipality 1 in month 3; only year, state, document kind, payee
        // kind and value vary.
        banco->db().execute("insert into TB_FONTE_COMPROVACAO_MUNICIPIO (NU_ANO_COMPET, CO_UF, "
                            "CO_CIDADE, NU_MES_COMPET, CO_SEQ_DOC, ST_TIPO_DOC, "
                            "ST_TIPO_FAVORECIDO, VL_DOC) values (:A, :U, 1, '3', :S, :D, :F, :V)",
                            {{"A", ano},
                             {"U", uf},
                             {"S", ++documentos},
                             {"D", tipoDoc},
                             {"F", favorecido},
                             {"V", valor}});
    }

    void compra(const QString &uf, int medicamento, double valor)
    {
        // One unit at the given value, so VL_UNITARIO and VL_TOTAL are both that value.
        banco->db().execute("insert into TB_EXECUCAO_FISICA_MUNICIPIO (NU_ANO_COMPET, CO_UF, "
                            "CO_CIDADE, NU_MES_COMPET, CO_SEQ_MED, CO_SEQ_MEDICAMENTO, "
                            "QT_MEDICAMENTO, VL_UNITARIO, VL_TOTAL) values ('2002', :U, 1, '3', "
                            ":S, :M, 1, :V, :V)",
                            {{"U", uf}, {"S", ++documentos}, {"M", medicamento}, {"V", valor}});
    }

    // Shown and activated as the menu's modal run would, without its event loop.
    static void abre(JanelaGrafico &janela)
    {
        janela.show();
        janela.activateWindow();
        // Waiting for activation delivers the activation on which, as
        // reactivationDoesNotRerunTheQuery shows, the window reads its data.
        QVERIFY(QTest::qWaitForWindowActive(&janela));
    }

    void fonteDeExemplo()
    {
        // Only the first four are 2002 invoices: SE sums 1000.5 + 234 = 1234.5 under kind 2 and
        // 0.125 under kind 3, and BA has 1234567.891 under kind 3.
        documento("SE", "N", "2", 1000.5);
        documento("SE", "N", "2", 234);
        documento("SE", "N", "3", 0.125);
        documento("BA", "N", "3", 1234567.891);
        documento("SE", "G", "1", 999); // a delivery note, not an invoice
        documento("SE", "N", "1", 5, "2001"); // another year
    }

private Q_SLOTS:

    void init()
    {
        // A fresh program database for each test, with parameters for SE and city 0.
        banco = std::make_unique<fixture::BancoDoPrograma>();
        banco->parametros("SE", 0);
        mensagens = std::make_unique<MessageRecorder>();
        impressao = std::make_unique<TFormImprimeGrid>();
        // Pointed at this test's host here and cleared in cleanup before the host is destroyed, so
        // no window prints through a dead host.
        FormImprimeGrid = impressao.get();
        documentos = 0;
    }

    void cleanup()
    {
        FormImprimeGrid = nullptr;
        impressao.reset();
        mensagens.reset();
        banco.reset();
    }

    // Invoices of kinds '2' and '3' in two states: two rows, two columns, three decimals.
    void fonteSumsInvoicesByStateAndKind()
    {
        fonteDeExemplo();
        TFormGraficoFonteComprovacao janela;
        QCOMPARE(janela.windowTitle(), QString("Grafico Fonte Comprovação"));
        abre(janela);
        // Row 0 holds the column dimension's caption, row 1 the row caption and the payee kinds,
        // then one row per state; BA has no kind-2 invoice, so that cell is blank.
        QCOMPARE(grade(janela.DecisionCube1),
                 (Grid {{"", "FAVORECIDO", ""},
                        {"UF", "Drogaria/Farmácia", "Industria Privada"},
                        {"BA", "", "1.234.567,891"},
                        {"SE", "1.234,500", "0,125"}}));
        // The blank BA cell becomes a 0 bar.
        QCOMPARE(barras(*janela.DecisionGraph1),
                 (QStringList {"BA SE", "Drogaria/Farmácia: 0 1234.5",
                               "Industria Privada: 1234567.891 0.125"}));
        QCOMPARE(janela.DecisionGraph1->chart()->title(), janela.windowTitle());
        QVERIFY(mensagens->messages().isEmpty());
    }

    // A medicine neither of the minimum list nor outside it is counted in neither column.
    void aplicacaoSplitsTheMinimumList()
    {
        banco->db().execute("insert into TB_ELENCO_MINIMO (CO_SEQ_MEDICAMENTO, DS_MEDICAMENTO, "
                            "ST_ELENCO_MINIMO) values (999, 'Sem classificação', 'X')");
        compra("SE", 1, 100.5); // 'S'
        compra("SE", 9, 20); // 'N'
        compra("PE", 9, 1500.255);
        compra("PE", 999, 70000);
        TFormGraficoAplicacaoRecursos janela;
        QCOMPARE(janela.windowTitle(), QString("Gráfico de aplicação de Recursos"));
        abre(janela);
        // PE's 1500.255 shows with two decimals as 1.500,26; its 70000 for medicine 999 is counted
        // nowhere, and PE has no minimum-list purchase, so that cell is blank.
        QCOMPARE(grade(janela.DecisionCube1),
                 (Grid {{"", "RECURSOS", ""},
                        {"UF", "Elenco Minimo", "Outros Medicamentos"},
                        {"PE", "", "1.500,26"},
                        {"SE", "100,50", "20,00"}}));
    }

    void aYearWithoutRowsGivesAnEmptyGridAndChart()
    {
        // The only document is of 2001, so the 2002 query returns no rows.
        documento("SE", "N", "2", 10, "2001");
        TFormGraficoFonteComprovacao janela;
        abre(janela);
        QCOMPARE(janela.DecisionCube1.rowValues(), QStringList());
        QVERIFY(barras(*janela.DecisionGraph1).isEmpty());
    }

    // Switching to another window and back reads nothing again.
    void reactivationDoesNotRerunTheQuery()
    {
        documento("SE", "N", "2", 10);
        TFormGraficoFonteComprovacao janela;
        int aberturas = 0;
        // Counts every opening of the window's query.
        janela.IBQuery1.afterOpen = [&aberturas](Dataset &) { ++aberturas; };
        abre(janela);
        QCOMPARE(aberturas, 1);
        // Added after the first read; if activation read again, BA would appear among the row
        // values.
        documento("BA", "N", "3", 20);

        QWidget outra;
        outra.show();
        outra.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&outra));
        janela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        QCOMPARE(aberturas, 1);
        QCOMPARE(janela.DecisionCube1.rowValues(), QStringList {"SE"});
    }

    // "Imprime Grade" previews the grid under the window's caption, as the grid stands.
    void imprimeGradePrintsTheGridAsItStands()
    {
        fonteDeExemplo();
        TFormGraficoFonteComprovacao janela;
        abre(janela);
        // Index (1, 1) is the row caption cell "UF"; dropping it on (0, 2) in the caption row
        // swaps the dimensions, so the payee kinds become the chart's categories.
        const QModelIndex linhas = janela.DecisionCube1.index(1, 1);
        std::unique_ptr<QMimeData> arrasto(janela.DecisionCube1.mimeData({linhas}));
        QVERIFY(janela.DecisionCube1.dropMimeData(arrasto.get(), Qt::CopyAction, -1, -1,
                                                  janela.DecisionCube1.index(0, 2)));
        QCOMPARE(barras(*janela.DecisionGraph1).first(),
                 QString("Drogaria/Farmácia Industria Privada"));

        QStringList paginas;
        // Runs inside the preview's modal loop: prints the host's report to a PDF, then rejects
        // the preview so the click returns.
        QTimer::singleShot(0, this, [&] {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            QVERIFY(preview);
            const QString pdf = dir.filePath("grade.pdf");
            QVERIFY(impressao->QuickRep1.printToPdf(pdf));
            paginas = fixture::paginas(pdf);
            preview->reject();
        });
        janela.BitBtn2->click();
        // The host report takes the window's caption as its title.
        QCOMPARE(impressao->QuickRep1.title(), janela.windowTitle());
        QCOMPARE(paginas.size(), 1);
        const QString pagina = paginas.first();
        QVERIFY(pagina.contains("Fonte Comprovação")); // pdftotext reads "fi" as one glyph
        // The swapped layout prints the states across the top after FAVORECIDO and the payee kinds
        // down the side.
        QVERIFY(QRegularExpression("FAVORECIDO\\s+BA\\s+SE").match(pagina).hasMatch());
        QVERIFY(QRegularExpression("Drogaria/Farmácia\\s+1.234,500").match(pagina).hasMatch());
        QVERIFY(QRegularExpression("Industria Privada\\s+1.234.567,891\\s+0,125")
                    .match(pagina)
                    .hasMatch());
    }

    // "Imprime gráfico" prints in landscape and gives the printer its orientation back.
    void imprimeGraficoPrintsInLandscape()
    {
        fonteDeExemplo();
        TFormGraficoFonteComprovacao janela;
        abre(janela);
        // The program's shared printer is set to PDF output in portrait, so a landscape page shows
        // the window changed it for the print.
        QPrinter &impressora = impressoraAtual();
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setPageOrientation(QPageLayout::Portrait);

        const QString pdf = dir.filePath("grafico.pdf");
        impressora.setOutputFileName(pdf);
        janela.BitBtn1->click();
        // 842 by 595 points is A4 in landscape.
        QCOMPARE(fixture::tamanhoDaPagina(pdf), QString("842 x 595 pts (A4)"));
        QCOMPARE(impressora.pageLayout().orientation(), QPageLayout::Portrait);
        QVERIFY(mensagens->messages().isEmpty());

        // A path under a folder that does not exist in the temporary directory makes the print
        // fail; the window reports it and still restores portrait.
        impressora.setOutputFileName(dir.filePath("sem/pasta/grafico.pdf"));
        janela.BitBtn1->click();
        QCOMPARE(mensagens->texts(), QStringList {"Não foi possível imprimir o gráfico."});
        QCOMPARE(impressora.pageLayout().orientation(), QPageLayout::Portrait);
    }

    // Without a printer the button says so and offers the PDF instead of failing.
    void imprimeGraficoWithoutAPrinterOffersThePdf()
    {
        fonteDeExemplo();
        TFormGraficoFonteComprovacao janela;
        abre(janela);
        QPrinter &impressora = impressoraAtual();
        impressora.setOutputFormat(QPrinter::PdfFormat);
        // PDF format with no output file is the printer state this test treats as no printer.
        impressora.setOutputFileName({});
        const QString pergunta = "Não há impressora instalada neste computador. Deseja salvar o "
                                 "gráfico, com a sua grade, em PDF?";

        // Answering no prints nothing and shows no further message.
        mensagens->answer({false});
        janela.BitBtn1->click();
        QCOMPARE(mensagens->texts(), QStringList {pergunta});

        mensagens->clear();
        mensagens->answer({true});
        const QString pdf = dir.filePath("sem-impressora.pdf");
        // Answering yes opens a save dialog, answered by the queued helper; the file holds the
        // grid page, then the chart page with its "Valor (R$)" text.
        respondeArquivo(this, pdf);
        janela.BitBtn1->click();
        QCOMPARE(mensagens->texts(), (QStringList {pergunta, "Arquivo gravado em " + pdf}));
        const QStringList paginas = fixture::paginas(pdf);
        QCOMPARE(paginas.size(), 2);
        QVERIFY(paginas[1].contains("Valor (R$)"));
    }

    // The preview of the grid saves it as a workbook of one header line (the column
    // dimension's caption with each of its values) and says where it went.
    void imprimeGradeSavesAWorkbook()
    {
        fonteDeExemplo();
        TFormGraficoFonteComprovacao janela;
        abre(janela);
        const QString xlsx = dir.filePath("grade.xlsx");
        // Finds the preview toolbar's workbook action by its text and triggers it while the
        // preview is open.
        QTimer::singleShot(0, this, [&] {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            QVERIFY(preview);
            QAction *salvar = nullptr;
            for (QAction *acao : preview->findChild<QToolBar *>()->actions())
                if (acao->text() == "Salvar como planilha (Excel)")
                    salvar = acao;
            QVERIFY(salvar);
            respondeArquivo(this, dir.filePath("grade")); // the extension is the filter's
            salvar->trigger();
            preview->reject();
        });
        janela.BitBtn2->click();
        // The only message names the saved file with the .xlsx extension.
        QCOMPARE(mensagens->texts(), QStringList {"Arquivo gravado em " + xlsx});
        const fixture::PlanilhaXlsx planilha(xlsx);
        // The workbook has the title in A1, the year in A2, the header in row 4 with each column
        // value after the column dimension's caption, and data from row 5 as numbers in the grid's
        // three-decimal format.
        QCOMPARE(planilha["A1"].valor, janela.windowTitle());
        QCOMPARE(planilha["A2"].valor, "Ano : 2002");
        QCOMPARE(planilha["A4"].valor, "UF");
        QCOMPARE(planilha["B4"].valor, "FAVORECIDO Drogaria/Farmácia");
        QCOMPARE(planilha["C4"].valor, "FAVORECIDO Industria Privada");
        QCOMPARE(planilha["A5"].valor, "BA");
        QCOMPARE(planilha["C5"].tipo, "n");
        QCOMPARE(planilha["C5"].valor.toDouble(), 1234567.891);
        QCOMPARE(planilha["C5"].formato, "#,##0.000");
    }

    void theWindowsGridAndChartLookAsTheySay()
    {
        fonteDeExemplo();
        TFormGraficoFonteComprovacao janela;
        abre(janela);
        QCOMPARE(janela.BitBtn2->text(), QString("Imprime Grade"));
        QCOMPARE(janela.BitBtn1->text(), QString("Imprime gráfico"));
        QVERIFY(janela.DecisionGrid1->isColumnHidden(0)); // the outline column
        // Rows are 20 pixels high, data columns at least 100 wide, and the grid sits above the
        // chart.
        QCOMPARE(janela.DecisionGrid1->rowHeight(2), 20);
        QVERIFY(janela.DecisionGrid1->columnWidth(2) >= 100);
        QVERIFY(janela.DecisionGrid1->y() < janela.DecisionGraph1->y());
        // The window's grid printer is wired to the global print host and to the window's own
        // cube.
        QCOMPARE(janela.DecisionGridRpt1.QuickRep(), &impressao->QuickRep1);
        QCOMPARE(janela.DecisionGridRpt1.DecisionGrid(), &janela.DecisionCube1);
    }

    // Without a screen: the grid's page, then the chart on a landscape page, whose words are
    // text as written ("fi" not one glyph).
    void commandLinePrintsGridThenChart_data()
    {
        // Each row gives the report name for the command line, the title both pages must show, a
        // pattern for the SE line on the grid page and a legend on the chart page.
        QTest::addColumn<QString>("relatorio");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("linhaDeSe");
        QTest::addColumn<QString>("legenda");
        QTest::newRow("grafico-fonte") << "grafico-fonte"
                                       << "Grafico Fonte Comprovação"
                                       << "SE\\s+1.234,500\\s+0,125"
                                       << "Drogaria/Farmácia";
        QTest::newRow("grafico-aplicacao") << "grafico-aplicacao"
                                           << "Gráfico de aplicação de Recursos"
                                           << "SE\\s+100,50\\s+20,00"
                                           << "Elenco Minimo";
    }

    void commandLinePrintsGridThenChart()
    {
        QFETCH(QString, relatorio);
        QFETCH(QString, titulo);
        QFETCH(QString, linhaDeSe);
        QFETCH(QString, legenda);
        fonteDeExemplo();
        // Purchases as well as documents, so both reports have rows.
        compra("SE", 1, 100.5);
        compra("SE", 9, 20);
        // The data module is torn down before the command-line program opens the same database
        // file.
        banco->dm->DataModuleDestroy();
        const QString pdf = dir.filePath(relatorio + ".pdf");
        QProcess cli;
        // MEDRA_CLI is a macro holding the program's path; it writes the 2002 report to pdf.
        cli.start(MEDRA_CLI,
                  {"report", relatorio, "--ano", "2002", "-o", pdf, "--db", banco->tdb.path()});
        QVERIFY(cli.waitForFinished(60000));
        // On failure the program's error output is shown.
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        // On success its only output is the "gravado:" line with the path.
        QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()), "gravado: " + pdf + "\n");
        const QStringList paginas = fixture::paginas(pdf);
        QCOMPARE(paginas.size(), 2);
        QVERIFY(paginas[0].contains(titulo));
        QVERIFY(QRegularExpression(linhaDeSe).match(paginas[0]).hasMatch());
        QVERIFY2(paginas[1].contains(titulo), qPrintable(paginas[1]));
        QVERIFY(paginas[1].contains("Valor (R$)"));
        QVERIFY(paginas[1].contains(legenda));
        // With -f and -l pdfinfo lists each page's size: the grid page in portrait, the chart page
        // in landscape.
        const QString info = fixture::executa("pdfinfo", {"-f", "1", "-l", "2", pdf});
        QVERIFY(info.contains("Page    1 size:  595 x 842 pts (A4)"));
        QVERIFY(info.contains("Page    2 size:  842 x 595 pts (A4)"));
    }

    void commandLineRefusesAMissingYear()
    {
        // Without --ano the program exits with code 2, names the expected option in its error and
        // writes no file.
        banco->dm->DataModuleDestroy();
        QProcess cli;
        cli.start(
            MEDRA_CLI,
            {"report", "grafico-fonte", "-o", dir.filePath("x.pdf"), "--db", banco->tdb.path()});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 2);
        QVERIFY(cli.readAllStandardError().contains("--ano AAAA"));
        QVERIFY(!QFile::exists(dir.filePath("x.pdf")));
    }
};

QTEST_MAIN(TestGraficos)
#include "tst_graficos.moc"
