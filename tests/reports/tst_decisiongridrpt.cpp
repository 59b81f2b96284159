/*
 * Tests the grid printer, TDecisionGridRpt, on small decision cubes of two states by a chosen
 * number of kinds, reading the result back from the PDF through the fixture's pdftotext helpers.
 * Each test gets a fresh TFormImprimeGrid host from init, titled "Grade de teste", and cleanup
 * drops it. Layout is checked through the printed lines and printedColumns. Colour and frames are
 * checked by counting the fill and line items of the generated ReportDocument rather than the PDF.
 * The other tests cover the host report's state after printing, reprinting from the preview, a
 * detail band of the report's own, a printer without a report, a printer without a grid, and the
 * style a grid hands over when assigned.
 */
#include "RelatorioFixture.h"

#include "reportengine/DecisionCube.h"
#include "reportengine/agDecisionGridRpt.h"
#include "reports/ReportPreview.h"
#include "reports/UImprimeGrid.h"

#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QtTest>

using fixture::colunas;

namespace {

// A grid of two states by as many kinds as asked, "K01", "K02", ..., each cell its column's
// number plus a tenth of its row's.
std::unique_ptr<DecisionCube> grade(int tipos)
{
    // UF is the row dimension and TIPO the column dimension, so the printed header reads UF and
    // then the kinds, with one row per state summing VALOR.
    auto cube = std::make_unique<DecisionCube>();
    cube->setDimensions("UF", "TIPO");
    cube->setSummary("VALOR", "###,###,###,##0.00");
    QList<QVariantList> linhas;
    for (int t = 1; t <= tipos; ++t) {
        // Kinds are zero-padded to two digits: t = 3 gives "K03", t = 12 gives "K12".
        const QString tipo = QString("K%1").arg(t, 2, 10, QChar('0'));
        // Kind t gives AL the value t + 0.1 and SE the value t + 0.2, so kind 2 prints as 2,10 for
        // AL and 2,20 for SE.
        linhas << QVariantList {"AL", tipo, t + 0.1} << QVariantList {"SE", tipo, t + 0.2};
    }
    cube->load({"UF", "TIPO", "VALOR"}, linhas);
    return cube;
}

// The printed lines that hold a label's text, as pdftotext separates the columns.
QList<QStringList> linhas(const QString &pagina)
{
    // Drops blank lines and any line whose first column is exactly the report title, leaving the
    // caption row, the header row and the data rows in page order.
    QList<QStringList> resultado;
    for (const QString &linha : pagina.split('\n')) {
        const QStringList c = colunas(linha);
        if (!c.isEmpty() && c.first() != "Grade de teste")
            resultado << c;
    }
    return resultado;
}

int contaItens(const ReportDocument &documento, ReportItem::Type tipo)
{
    // Adds one for each item of the type on every page of the document, the bool comparison
    // counting as 0 or 1.
    int n = 0;
    for (qsizetype p = 0; p < documento.pageCount(); ++p) {
        for (const ReportItem &item : documento.page(p))
            n += item.type == tipo;
    }
    return n;
}

} // namespace

// The grid printer over the report host of the chart windows, read back from its PDF.
class TestDecisionGridRpt : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Recreated by init for each test, so bands, handlers and data sources left by one test never
    // reach the next.
    std::unique_ptr<TFormImprimeGrid> host;

    // Files are named after the test or data tag inside the temporary directory, which goes away
    // with the test object.
    QString pdf(const QString &nome) const { return dir.filePath(nome + ".pdf"); }

private Q_SLOTS:

    void init()
    {
        host = std::make_unique<TFormImprimeGrid>();
        // This title is what linhas filters out and what the pages are searched for.
        host->QuickRep1.setTitle("Grade de teste");
    }

    void cleanup() { host.reset(); }

    void columnsThatFitTheBand_data()
    {
        // tipos is the number of kinds, cabecalho the expected header row and primeiraLinha the
        // expected AL row.
        QTest::addColumn<int>("tipos");
        QTest::addColumn<QStringList>("cabecalho");
        QTest::addColumn<QStringList>("primeiraLinha");
        // 5 columns in all: 7 would fit, 4 print (the outline column never does).
        QTest::newRow("5 columns, 2 fixed") << 3 << QStringList {"UF", "K01", "K02", "K03"}
                                            << QStringList {"AL", "1,10", "2,10", "3,10"};
        // 14 columns in all: the 7 that fit print, the rest are dropped.
        QTest::newRow("14 columns, 2 fixed")
            << 12 << QStringList {"UF", "K01", "K02", "K03", "K04", "K05", "K06"}
            << QStringList {"AL", "1,10", "2,10", "3,10", "4,10", "5,10", "6,10"};
    }

    void columnsThatFitTheBand()
    {
        QFETCH(int, tipos);
        QFETCH(QStringList, cabecalho);
        QFETCH(QStringList, primeiraLinha);
        const auto cube = grade(tipos);
        // Two columns more than the kinds: the outline column and the UF row captions.
        QCOMPARE(cube->columnCount(), tipos + 2);
        // The band width the expected column counts are based on; a different layout would change
        // how many columns fit.
        QCOMPARE(TDecisionGridRpt::bandWidth(host->QuickRep1), 718);
        TDecisionGridRpt printer;
        printer.setDecisionGrid(cube.get());
        printer.setQuickRep(&host->QuickRep1);
        QVERIFY(printer.PrintToPdf(pdf(QTest::currentDataTag())));
        // printedColumns counts UF plus the printed kinds, the same number of cells as the header
        // line.
        QCOMPARE(printer.printedColumns(), cabecalho.size());

        const QStringList paginas = fixture::paginas(pdf(QTest::currentDataTag()));
        QCOMPARE(paginas.size(), 1);
        QVERIFY(paginas.first().contains("Grade de teste"));
        const QList<QStringList> impressas = linhas(paginas.first());
        // The first line holds only the column dimension's caption, TIPO, since its other cells
        // are blank.
        QCOMPARE(impressas.size(), 4); // caption row, kinds, two states
        QCOMPARE(impressas.at(0), QStringList {"TIPO"});
        QCOMPARE(impressas.at(1), cabecalho);
        QCOMPARE(impressas.at(2), primeiraLinha);
        QCOMPARE(impressas.at(3).first(), QString("SE"));
    }

    void colourAndFramesFollowTheSwitches_data()
    {
        QTest::addColumn<bool>("cores");
        QTest::addColumn<bool>("linhasDeGrade");
        QTest::newRow("both on") << true << true;
        QTest::newRow("no colour") << false << true;
        QTest::newRow("no grid lines") << true << false;
        QTest::newRow("both off") << false << false;
    }

    // Each printed cell is one fill when coloured and four lines when framed.
    void colourAndFramesFollowTheSwitches()
    {
        QFETCH(bool, cores);
        QFETCH(bool, linhasDeGrade);
        const auto cube = grade(3);
        TDecisionGridRpt printer;
        printer.setDecisionGrid(cube.get());
        printer.setQuickRep(&host->QuickRep1);
        printer.PrintInColor = cores;
        printer.ShowGridLines = linhasDeGrade;
        printer.CaptionColor = QColor(Qt::blue);
        const ReportDocument documento = printer.document(host->QuickRep1.pageLayout());
        // Three kinds give four printed columns (UF, K01 to K03) by four rows (caption, header,
        // AL, SE), 16 cells.
        const int celulas = 4 * 4;
        QCOMPARE(contaItens(documento, ReportItem::Type::Fill), cores ? celulas : 0);
        // Each framed cell adds four lines, 64 here.
        QCOMPARE(contaItens(documento, ReportItem::Type::Line), linhasDeGrade ? 4 * celulas : 0);
        if (!cores)
            return;
        // The first fill is the caption cell over the first kind, the row caption's left.
        QList<QColor> preenchimentos;
        // Fills come row by row, four per row: index 1 is in the caption row over K01, 4 is "UF",
        // 5 the K01 label and 9 the first AL value.
        for (const ReportItem &item : documento.page(0)) {
            if (item.type == ReportItem::Type::Fill)
                preenchimentos << item.color;
        }
        QCOMPARE(preenchimentos.at(1), QColor(Qt::blue));
        QCOMPARE(preenchimentos.at(4), QColor(Qt::blue)); // "UF"
        QCOMPARE(preenchimentos.at(5), printer.LabelColor);
        QCOMPARE(preenchimentos.at(9), printer.DataColor);
    }

    // The given report gets back its data set, handler and bands; a second print is the same.
    void printingTwiceGivesTheSameRows()
    {
        const auto cube = grade(3);
        int antes = 0;
        // Counts calls to the host's own before-print handler, which must not fire during the
        // printer's runs but must stay attached.
        host->QuickRep1.onBeforePrint([&antes] { ++antes; });
        const qsizetype elementos = host->TitleBand1->elements().size();
        TDecisionGridRpt printer;
        printer.setDecisionGrid(cube.get());
        printer.setQuickRep(&host->QuickRep1);
        QVERIFY(printer.PrintToPdf(pdf("primeira")));
        QVERIFY(printer.PrintToPdf(pdf("segunda")));
        // Equal pages show the second run starts from the same report state as the first.
        QCOMPARE(fixture::paginas(pdf("segunda")), fixture::paginas(pdf("primeira")));
        QCOMPARE(antes, 0); // not called during the runs

        // Afterwards the host again has no data source and no detail band, and its title band has
        // the element count it had before.
        QCOMPARE(host->QuickRep1.dataSource(), nullptr);
        QVERIFY(!host->QuickRep1.band(ReportBand::Kind::Detail));
        QCOMPARE(host->TitleBand1->elements().size(), elementos);
        // Firing by hand proves the handler survived both runs.
        host->QuickRep1.fireBeforePrint();
        QCOMPARE(antes, 1);
    }

    // Printing from the preview generates the report again: the same rows, header rows first.
    void printingFromThePreviewRepeatsTheRows()
    {
        const auto cube = grade(3);
        TDecisionGridRpt printer;
        printer.setDecisionGrid(cube.get());
        printer.setQuickRep(&host->QuickRep1);
        QVERIFY(printer.PrintToPdf(pdf("direta")));
        bool visto = false;
        // Queued before Print so that it runs inside the modal preview's event loop, where it
        // prints the host's report twice, as the preview's own printing would, and compares each
        // print with the direct one.
        QTimer::singleShot(0, this, [&] {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            QVERIFY(preview);
            for (const QString nome : {"previa1", "previa2"}) {
                QVERIFY(host->QuickRep1.printToPdf(pdf(nome)));
                QCOMPARE(fixture::paginas(pdf(nome)), fixture::paginas(pdf("direta")));
            }
            visto = true;
            // Rejecting closes the modal preview so that Print returns.
            preview->reject();
        });
        // Print passes the prepared report to the callback, here the preview; the detail band it
        // added is removed once it returns.
        printer.Print([](Report &report) { ReportPreview::preview(report); });
        QVERIFY(visto);
        QVERIFY(!host->QuickRep1.band(ReportBand::Kind::Detail));
    }

    // A detail band of the report's own is used and keeps its elements afterwards.
    void aReportsOwnDetailBandIsUsed()
    {
        const auto cube = grade(3);
        // The host gets a detail band of its own, with one label, before the printer is attached.
        ReportBand &detalhe = host->QuickRep1.addBand(ReportBand::Kind::Detail, 4.0);
        detalhe.addLabel("fixo", {150, 0, 30, 4});
        TDecisionGridRpt printer;
        printer.setDecisionGrid(cube.get());
        printer.setQuickRep(&host->QuickRep1);
        QVERIFY(printer.PrintToPdf(pdf("banda")));
        // The printer uses this band instead of adding one, and neither removes it nor changes its
        // single label.
        QCOMPARE(host->QuickRep1.band(ReportBand::Kind::Detail), &detalhe);
        QCOMPARE(detalhe.elements().size(), qsizetype(1));
    }

    void withoutAReportItBuildsItsOwn()
    {
        const auto cube = grade(3);
        // Without setQuickRep the printer builds a report of its own, which does not carry the
        // host's title.
        TDecisionGridRpt printer;
        printer.setDecisionGrid(cube.get());
        QVERIFY(printer.PrintToPdf(pdf("propria")));
        const QString pagina = fixture::paginas(pdf("propria")).value(0);
        QVERIFY(!pagina.contains("Grade de teste"));
        QCOMPARE(linhas(pagina).at(1), (QStringList {"UF", "K01", "K02", "K03"}));
    }

    void noGridPrintsNothing()
    {
        TDecisionGridRpt printer;
        printer.setQuickRep(&host->QuickRep1);
        // With no cube nothing is printed and the PDF file is never created.
        QVERIFY(!printer.PrintToPdf(pdf("nada")));
        QVERIFY(!QFile::exists(pdf("nada")));
    }

    void assigningAGridCopiesItsLook()
    {
        auto cube = grade(3);
        // The cube's style is changed first; the printer's defaults checked next must give way to
        // these values on assignment.
        DecisionGridStyle &style = cube->style();
        style.DefaultColWidth = 120;
        style.DefaultRowHeight = 24;
        style.CaptionColor = Qt::darkBlue;
        style.DataFont = QFont("Courier", 7);
        style.Color = Qt::gray;
        TDecisionGridRpt printer;
        QCOMPARE(printer.ColumnWidth, 100);
        QCOMPARE(printer.CaptionColor, QColor(Qt::white));
        printer.setDecisionGrid(cube.get());
        QCOMPARE(printer.ColumnWidth, 120);
        QCOMPARE(printer.RowHeight, 24);
        QCOMPARE(printer.CaptionColor, QColor(Qt::darkBlue));
        QCOMPARE(printer.DataFont, QFont("Courier", 7));
        // GridColor is taken from the style's Color.
        QCOMPARE(printer.GridColor, QColor(Qt::gray));

        cube.reset(); // a removed grid leaves the printer without one, and white
        QCOMPARE(printer.DecisionGrid(), nullptr);
        QCOMPARE(printer.CaptionColor, QColor(Qt::white));
        QCOMPARE(printer.GridColor, QColor(Qt::white));
        // The copied column width stays after the grid is gone.
        QCOMPARE(printer.ColumnWidth, 120);
    }
};

QTEST_MAIN(TestDecisionGridRpt)
#include "tst_decisiongridrpt.moc"
