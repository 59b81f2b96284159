/*
 * Tests the report engine end to end. Reports are built from bands filled from in-memory rows and
 * written to PDF. The files are then checked by running the command-line tools pdftotext,
 * pdftoppm, pdfinfo, pdffonts and qpdf on them. Two fixture classes wire handlers that keep state
 * across bands and reset it when a generation starts. threeGenerations compares a direct print, a
 * second print and a print from the preview. Other tests compare the engine's PDF with the same
 * pages drawn by a QPdfWriter painter, and check number masks, groups, empty reports, text
 * placement, the preview and a failed file write.
 */
#include "FontSets.h"
#include "reportengine/PdfFile.h"
#include "reportengine/Report.h"
#include "reportengine/ReportFile.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/ReportMemoryDataSource.h"
#include "reports/ReportPreview.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Mask used for most amounts: dots group thousands and a comma marks the two decimals, so
// 1234567.891 prints as 1.234.567,89.
const QString money = QStringLiteral("###,###,##0.00");
// A fixed timestamp, so every page header reads 15/03/2002 and 14:30:05 on every run.
const QDateTime printedAt(QDate(2002, 3, 15), QTime(14, 30, 5));

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that runs past a minute or exits non-zero aborts the whole test program, since every
    // check after it depends on its output.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of each page, as pdftotext lays it out.
QStringList pdfPages(const QString &path)
{
    // With -layout and "-" as the output, all pages come back on standard output, separated by
    // form feeds.
    QStringList pages
        = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
              .split(QLatin1Char('\f'));
    // The output ends with a form feed, which leaves one empty piece after the last page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

double parseAmount(QString text)
{
    // Reads the printed Brazilian form: 1.234,56 loses its dots, its comma becomes a dot, and it
    // reads as 1234.56.
    return text.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

struct Word {
    QString text;
    // y is measured downward from the top edge, as the margin checks below assume.
    double xMin, yMin, xMax, yMax; // points
};

// Every word of the first page with its box, from pdftotext's bounding-box output.
QList<Word> firstPageWords(const QString &path)
{
    const QString html
        = run(QStringLiteral("pdftotext"),
              {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
               QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    // Matches each word element of the output of -bbox; captures 1 to 4 are the box and capture 5
    // is the word.
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" )re"
                       R"re(yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    for (const auto &match : word.globalMatch(html)) {
        words.append({match.captured(5), match.captured(1).toDouble(), match.captured(2).toDouble(),
                      match.captured(3).toDouble(), match.captured(4).toDouble()});
    }
    return words;
}

// The first page as a grey picture at 100 dots per inch.
QImage firstPageImage(const QString &path)
{
    const QString base = path + QStringLiteral("-pagina");
    // -singlefile names the picture base.png instead of adding a page number.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"),
         QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-f"),
         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), path, base});
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

QString pageSize(const QString &path)
{
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([^\\n]+)"));
    // pdfinfo prints a line such as "Page size: 595 x 842 pts (A4)", and the text after the label
    // is returned.
    return size.match(run(QStringLiteral("pdfinfo"), {path})).captured(1).trimmed();
}

// Converts millimetres, the unit of band geometry here, to PDF points: 12.7 mm is 36 points.
constexpr double pointsPerMm = 72.0 / 25.4;

// The reports' font under another family name (of the same length, written over the old one in
// its name table) and with the given embedding permission (OS/2 fsType), as a family of one
// face for this program.
QString fontVariant(const QString &family, quint16 fsType)
{
    QFile file(fixture::liberation2 + QStringLiteral("/LiberationSans-Regular.ttf"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("%s: %s", qPrintable(file.fileName()), qPrintable(file.errorString()));
    QByteArray font = file.readAll();
    const QString old = QStringLiteral("Liberation Sans");
    // The family must be as long as the old name, so replacing it in place shifts no table offset
    // or name length.
    Q_ASSERT(family.size() == old.size());
    // The name appears in single-byte form here, and in the UTF-16 form from Pdf::utf16 on the
    // next line.
    font.replace(old.toLatin1(), family.toLatin1());
    font.replace(Pdf::utf16(old), Pdf::utf16(family));
    const auto u16
        = [&font](qsizetype at) { return qFromBigEndian<quint16>(font.constData() + at); };
    const auto u32
        = [&font](qsizetype at) { return qFromBigEndian<quint32>(font.constData() + at); };
    // Walks the TrueType table directory. numTables is the 16-bit value at offset 4, and 16-byte
    // records (tag, checksum, offset, length) follow the 12-byte header. For the OS/2 record, the
    // 32-bit value at entry + 8 is the table's offset, and fsType lies 8 bytes into that table.
    for (int table = 0; table < u16(4); ++table) {
        const qsizetype entry = 12 + 16 * table;
        if (font.mid(entry, 4) == "OS/2")
            qToBigEndian<quint16>(fsType, font.data() + u32(entry + 8) + 8);
    }
    // The font is registered for this process only; requiring exactly the new family catches a
    // font that failed to load or kept its old name.
    const int id = QFontDatabase::addApplicationFontFromData(font);
    if (QFontDatabase::applicationFontFamilies(id) != QStringList {family})
        qFatal("the variant %s of the reports' font did not load", qPrintable(family));
    return family;
}

// Numbered rows with amounts, a running total in the page footer kept by handlers, the
// report's title, page number, date and time in the page header.
class RunningTotalReport {
public:
    RunningTotalReport(int rowCount, QPageLayout::Orientation orientation)
        : rows({QStringLiteral("NOME"), QStringLiteral("VALOR")})
    {
        // Row n is named Linha followed by n on three digits and is worth n × 1.25, so row 7 is
        // Linha 007 worth 8.75.
        for (int row = 1; row <= rowCount; ++row)
            rows.addRow({QStringLiteral("Linha %1").arg(row, 3, 10, QLatin1Char('0')), row * 1.25});
        report.setTitle(QStringLiteral("Relatório de Teste"));
        report.setOrientation(orientation);
        report.setDataSource(&rows);
        report.setTimestamp(printedAt);
        // Element rectangles are x, y, width and height in millimetres within the page area.
        // pageWidth is read after the orientation is set, so elements placed at width - 40 end on
        // the right edge.
        const qreal width = report.pageWidth();

        ReportBand &header = report.addBand(ReportBand::Kind::PageHeader, 18);
        header.setFrame(ReportSide::Bottom);
        header.addLabel(QStringLiteral("Cabeçalho"), {0, 0, 60, 5});
        header.addSystemData(ReportSystemData::Title, {0, 0, width, 6})
            .setAlignment(Qt::AlignHCenter)
            .setFontSize(12)
            .setBold(true);
        header.addSystemData(ReportSystemData::PageNumber, {width - 40, 0, 40, 5})
            .setAlignment(Qt::AlignRight);
        header.addSystemData(ReportSystemData::Date, {width - 40, 5, 40, 5})
            .setAlignment(Qt::AlignRight);
        header.addSystemData(ReportSystemData::Time, {width - 40, 10, 40, 5})
            .setAlignment(Qt::AlignRight);

        ReportBand &columns = report.addBand(ReportBand::Kind::ColumnHeader, 7);
        columns.setFrame(ReportSide::Bottom).setBold(true);
        columns.addLabel(QStringLiteral("Nome"), {0, 1, 60, 5});
        columns.addLabel(QStringLiteral("Valor"), {width - 40, 1, 40, 5})
            .setAlignment(Qt::AlignRight);

        ReportBand &detail = report.addBand(ReportBand::Kind::Detail, 6);
        detail.setFontSize(8);
        detail.addDataText(QStringLiteral("NOME"), {0, 0, 60, 5});
        detail.addDataText(QStringLiteral("VALOR"), {width - 40, 0, 40, 5}, money)
            .setAlignment(Qt::AlignRight);
        // Each printed detail row adds its VALOR, so the total keeps growing across pages.
        detail.onBeforePrint([this](bool &) { total += rows.value("VALOR").toDouble(); });

        ReportBand &footer = report.addBand(ReportBand::Kind::PageFooter, 8);
        footer.setFrame(ReportSide::Top | ReportSide::Bottom);
        footer.addLabel(QStringLiteral("Totais --->"), {0, 1, 40, 5});
        ReportElement &totalLabel
            = footer.addLabel({}, {width - 40, 1, 40, 5}).setAlignment(Qt::AlignRight);
        // The footer label gets its text as each page footer prints, showing the total of every
        // row printed so far.
        footer.onBeforePrint([this, &totalLabel](bool &) {
            totalLabel.setText(ReportFormat::number(total, money));
        });
        // Runs when a generation starts. Resetting total stops a second print or the preview from
        // starting above zero, and the generations count lets threeGenerations see that a
        // generation took place.
        report.onBeforePrint([this] {
            total = 0.0;
            ++generations;
        });
    }

    ReportMemoryDataSource rows;
    Report report;
    double total = 0.0;
    int generations = 0;
};

// Descriptive-report style: a name printed only on the first of consecutive equal lines,
// remembered after each line and forgotten when a generation starts.
class RepeatedNameReport {
public:
    RepeatedNameReport() : rows({QStringLiteral("DS_MEDICAMENTO"), QStringLiteral("NU_MES")})
    {
        // Ninety rows: sixty of Amoxicilina then thirty of Captopril, with the month cycling from
        // 1 to 12, which is more than one page holds.
        for (int row = 0; row < 90; ++row)
            rows.addRow({row < 60 ? QStringLiteral("Amoxicilina") : QStringLiteral("Captopril"),
                         row % 12 + 1});
        report.setTitle(QStringLiteral("Descritivo"));
        report.setDataSource(&rows);
        report.setTimestamp(printedAt);
        report.addBand(ReportBand::Kind::PageHeader, 10)
            .addSystemData(ReportSystemData::PageNumber, {0, 0, 40, 5});
        ReportBand &detail = report.addBand(ReportBand::Kind::Detail, 5);
        detail.addDataText(QStringLiteral("NU_MES"), {0, 0, 15, 5}).setAlignment(Qt::AlignRight);
        detail.addDataText(QStringLiteral("DS_MEDICAMENTO"), {20, 0, 80, 5})
            .onPrint([this](QString &text) {
                // Blanks the name when it equals the one printed on the line before.
                if (text == previous)
                    text.clear();
            });
        // Remembered after the line prints, taken from the data row rather than from the possibly
        // blanked text.
        detail.onAfterPrint([this] { previous = rows.value("DS_MEDICAMENTO").toString(); });
        // Clearing previous at each generation keeps a reprint from blanking the first
        // Amoxicilina.
        report.onBeforePrint([this] {
            previous.clear();
            ++generations;
        });
    }

    ReportMemoryDataSource rows;
    Report report;
    QString previous;
    int generations = 0;
};

// The pages of a PDF written directly, of a second one, and of one printed from the preview
// after the preview has shown the pages.
QList<QStringList> threeGenerations(Report &report, const int &generations, const QString &dir)
{
    const QString direct = dir + QStringLiteral("/direct.pdf");
    const QString again = dir + QStringLiteral("/again.pdf");
    const QString fromPreview = dir + QStringLiteral("/from-preview.pdf");
    // An empty list on any failure makes the caller's size check fail.
    if (!report.printToPdf(direct) || !report.printToPdf(again))
        return {};
    ReportPreview preview(report);
    // generations is a reference to the fixture's counter, so this sees the increase the report's
    // handler makes during show().
    const int before = generations;
    preview.dialog()->show();
    // Showing the preview must have generated the pages; otherwise the preview has nothing to
    // print.
    if (generations == before)
        return {};
    // What the preview's print action does once the user has chosen a PDF file.
    preview.dialog()->printer()->setOutputFormat(QPrinter::PdfFormat);
    preview.dialog()->printer()->setOutputFileName(fromPreview);
    preview.dialog()->findChild<QPrintPreviewWidget *>()->print();
    preview.dialog()->hide();
    return {pdfPages(direct), pdfPages(again), pdfPages(fromPreview)};
}

} // namespace

class tst_ReportEngine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void formatsNumbers_data();
    void formatsNumbers();
    void pageFooterShowsTheTotalOfThisAndEarlierPages_data();
    void pageFooterShowsTheTotalOfThisAndEarlierPages();
    void placesBandsInsideTheMargins_data();
    void placesBandsInsideTheMargins();
    void everyGenerationStartsFromTheReportStart();
    void groupFooterTotalsItsGroup_data();
    void groupFooterTotalsItsGroup();
    void printIfEmpty_data();
    void printIfEmpty();
    void previewOpensLargeEnoughToRead();
    void previewShowsACommaAtItsDefaultZoom();
    void failedWriteLeavesTheOlderFile();
    void longTextsStayInTheirColumn_data();
    void longTextsStayInTheirColumn();
    void textsReadBackWholeAndInPlace_data();
    void textsReadBackWholeAndInPlace();
    void pdfLooksAsThePainterDrawsIt_data();
    void pdfLooksAsThePainterDrawsIt();
    void pdfLooksAsThePainterDrawsItWhateverFontsAreInstalled_data();
    void pdfLooksAsThePainterDrawsItWhateverFontsAreInstalled();
    void boldOfAFamilyWithoutABoldFace();
    void fontCutsAndFilesAreToldApart();

private:
    // Files go to a temporary directory that is removed with the test object.
    QString pdfPath(const QString &name) const { return m_dir.filePath(name + ".pdf"); }
    QTemporaryDir m_dir;
};

void tst_ReportEngine::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void tst_ReportEngine::formatsNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");

    // Rounds to the mask's two decimals, so .891 gives ,89.
    QTest::newRow("thousands") << 1234567.891 << money << "1.234.567,89";
    QTest::newRow("below one") << 0.5 << money << "0,50";
    QTest::newRow("negative") << -500.0 << "###,###,###,##0.00"
                              << "-500,00";
    // -0.001 rounds to zero and prints without a minus sign.
    QTest::newRow("rounds to zero without sign") << -0.001 << money << "0,00";
    QTest::newRow("whole") << 1234.4 << "###,###,##0"
                           << "1.234";
    // A mask ending in 00###### keeps two to eight decimals: 1.5 keeps two, and 1.123456789 rounds
    // to eight.
    QTest::newRow("two to eight decimals, two") << 1.5 << "###,###,##0.00######"
                                                << "1,50";
    QTest::newRow("two to eight decimals, eight") << 1.123456789 << "###,###,##0.00######"
                                                  << "1,12345679";
    QTest::newRow("six decimals") << 2.5 << "###,###,##0.000000"
                                  << "2,500000";
    // With no comma in the mask, no thousands separator is printed, but the decimal comma remains.
    QTest::newRow("no thousands in mask") << 1234.5 << "0.00"
                                          << "1234,50";
}

void tst_ReportEngine::formatsNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(ReportFormat::number(value, mask), expected);
}

void tst_ReportEngine::pageFooterShowsTheTotalOfThisAndEarlierPages_data()
{
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::newRow("portrait") << QPageLayout::Portrait;
    QTest::newRow("landscape") << QPageLayout::Landscape;
}

void tst_ReportEngine::pageFooterShowsTheTotalOfThisAndEarlierPages()
{
    QFETCH(QPageLayout::Orientation, orientation);
    const int rowCount = 100;
    RunningTotalReport fixture(rowCount, orientation);
    const QString path = pdfPath(QTest::currentDataTag());
    QVERIFY(fixture.report.printToPdf(path));

    // A detail line holds Linha, its number and its amount; the footer line holds the running
    // total.
    static const QRegularExpression detailLine(QStringLiteral("Linha (\\d+)\\s+([\\d.,]+)"));
    static const QRegularExpression footerLine(QStringLiteral("Totais --->\\s+([\\d.,]+)"));
    const QStringList pages = pdfPages(path);
    // 100 rows must fill more than one page, or the running total across pages goes untested.
    QVERIFY2(pages.size() >= 2, "the rows must fill more than one page");

    double printedSoFar = 0.0;
    int expectedRow = 1;
    for (int page = 0; page < pages.size(); ++page) {
        const QString &text = pages.at(page);
        QVERIFY(text.contains(QStringLiteral("Relatório de Teste")));
        // The page number is printed as Pagina followed by the number, counting from 1.
        QVERIFY(text.contains(QStringLiteral("Pagina %1").arg(page + 1)));
        QVERIFY(text.contains(QStringLiteral("15/03/2002")));
        QVERIFY(text.contains(QStringLiteral("14:30:05")));
        QVERIFY(text.contains(QStringLiteral("Nome")));
        int rowsOnPage = 0;
        for (const auto &match : detailLine.globalMatch(text)) {
            // Rows must come in order across pages, with no gap and no repeat.
            QCOMPARE(match.captured(1).toInt(), expectedRow++);
            QCOMPARE(parseAmount(match.captured(2)), match.captured(1).toInt() * 1.25);
            printedSoFar += parseAmount(match.captured(2));
            ++rowsOnPage;
        }
        QVERIFY(rowsOnPage > 0);
        // The footer must appear on every page, the last one included.
        const auto footer = footerLine.match(text);
        QVERIFY2(footer.hasMatch(), qPrintable(text));
        // The footer on each page equals the sum of every amount up to that page; if rows 1 to 40
        // fill page one, it reads 1.025,00.
        QCOMPARE(parseAmount(footer.captured(1)), printedSoFar);
    }
    // All 100 rows were printed.
    QCOMPARE(expectedRow, rowCount + 1);
}

void tst_ReportEngine::placesBandsInsideTheMargins_data()
{
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::addColumn<QString>("size");
    QTest::addColumn<double>("pageWidthMm");
    QTest::addColumn<double>("pageHeightMm");

    // pdfinfo's page size for A4 is 595 × 842 points in portrait, and the two numbers are swapped
    // in landscape.
    QTest::newRow("portrait") << QPageLayout::Portrait << "595 x 842 pts (A4)" << 210.0 << 297.0;
    QTest::newRow("landscape") << QPageLayout::Landscape << "842 x 595 pts (A4)" << 297.0 << 210.0;
}

void tst_ReportEngine::placesBandsInsideTheMargins()
{
    QFETCH(QPageLayout::Orientation, orientation);
    QFETCH(QString, size);
    QFETCH(double, pageWidthMm);
    QFETCH(double, pageHeightMm);
    RunningTotalReport fixture(5, orientation);
    const QString path = pdfPath(QStringLiteral("margins-") + QTest::currentDataTag());
    QVERIFY(fixture.report.printToPdf(path));
    QCOMPARE(pageSize(path), size);

    // Margins of 12.7 mm, or 36 points, on every side.
    const double margin = 12.7 * pointsPerMm;
    const double right = pageWidthMm * pointsPerMm - margin;
    const double bottom = pageHeightMm * pointsPerMm - margin;
    QList<double> amountRightEdges;
    for (const Word &word : firstPageWords(path)) {
        // Half a point of slack absorbs rounding in pdftotext's boxes.
        QVERIFY2(word.xMin >= margin - 0.5 && word.xMax <= right + 0.5, qPrintable(word.text));
        QVERIFY2(word.yMin >= margin - 0.5 && word.yMax <= bottom + 0.5, qPrintable(word.text));
        // A label at x 0 must begin at the left margin.
        if (word.text == QStringLiteral("Cabeçalho"))
            QVERIFY(qAbs(word.xMin - margin) < 1.5);
        if (word.text.contains(QLatin1Char(',')))
            amountRightEdges.append(word.xMax);
        // The footer arrow must lie within the last 8 mm above the bottom margin, which is the
        // height of the footer band.
        if (word.text == QStringLiteral("--->"))
            QVERIFY2(word.yMax > bottom - 8 * pointsPerMm, "the page footer sits at the bottom");
    }
    // Five amounts and the footer's total, right aligned on the page area's right edge.
    QCOMPARE(amountRightEdges.size(), 6);
    // Each right edge must be within 1.5 points of the page area's right edge.
    for (double edge : amountRightEdges)
        QVERIFY2(qAbs(edge - right) < 1.5, qPrintable(QString::number(edge)));
}

void tst_ReportEngine::everyGenerationStartsFromTheReportStart()
{
    RunningTotalReport totals(100, QPageLayout::Portrait);
    const auto totalRuns = threeGenerations(totals.report, totals.generations, m_dir.path());
    QCOMPARE(totalRuns.size(), 3);
    // At least two pages, so the running total crosses a page break.
    QVERIFY(totalRuns.first().size() >= 2);
    // The direct print, the second print and the print from the preview must give identical page
    // text.
    QCOMPARE(totalRuns.at(1), totalRuns.first());
    QCOMPARE(totalRuns.at(2), totalRuns.first());

    RepeatedNameReport names;
    const auto nameRuns = threeGenerations(names.report, names.generations, m_dir.path());
    QCOMPARE(nameRuns.size(), 3);
    QVERIFY(nameRuns.first().size() >= 2);
    QCOMPARE(nameRuns.at(1), nameRuns.first());
    QCOMPARE(nameRuns.at(2), nameRuns.first());
    // The name prints on the first line of its run only, also across the page break.
    const QString text = nameRuns.first().join(QString());
    QCOMPARE(text.count(QStringLiteral("Amoxicilina")), 1);
    QCOMPARE(text.count(QStringLiteral("Captopril")), 1);
    QVERIFY(text.indexOf(QStringLiteral("Amoxicilina"))
            < text.indexOf(QStringLiteral("Captopril")));
}

void tst_ReportEngine::groupFooterTotalsItsGroup_data()
{
    QTest::addColumn<QStringList>("rows"); // kind:amount, in the data set's order
    QTest::addColumn<QStringList>("groupTotals"); // kind:total, in print order
    QTest::addColumn<QString>("grandTotal");

    // In print order the totals are 100, then 20.5 + 30 + 1000 = 1.050,50, then 7; the summary
    // adds them all to 1.157,50.
    QTest::newRow("three kinds") << QStringList {"E:100", "N:20.5", "N:30", "N:1000", "G:7"}
                                 << QStringList {"E:100,00", "N:1.050,50", "G:7,00"} << "1.157,50";
    QTest::newRow("one kind") << QStringList {"D:1", "D:2", "D:3"} << QStringList {"D:6,00"}
                              << "6,00";
    // A group ends whenever the kind changes, so E appears twice, each time with its own total.
    QTest::newRow("a kind coming back starts a new group")
        << QStringList {"E:1", "N:2", "E:4"} << QStringList {"E:1,00", "N:2,00", "E:4,00"}
        << "7,00";
}

void tst_ReportEngine::groupFooterTotalsItsGroup()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, groupTotals);
    QFETCH(QString, grandTotal);

    ReportMemoryDataSource documents({QStringLiteral("ST_TIPO_DOC"), QStringLiteral("VL_DOC")});
    // Each entry is split at the colon into kind and amount, so N:20.5 gives N and 20.5.
    for (const QString &row : rows)
        documents.addRow({row.section(':', 0, 0), row.section(':', 1).toDouble()});
    Report report;
    report.setTitle(QStringLiteral("Aquisição"));
    report.setDataSource(&documents);
    // The group key and the footer's SUM name the field as IBQuery1.<field>, while the summary's
    // SUM uses the bare field name; both forms have to find the same column for the totals to
    // match.
    ReportGroup &group = report.addGroup(QStringLiteral("IBQuery1.ST_TIPO_DOC"));
    group.header().setHeight(6).setBold(true);
    group.header().addLabel(QStringLiteral("Grupo"), {0, 0, 20, 5});
    group.header().addDataText(QStringLiteral("ST_TIPO_DOC"), {20, 0, 20, 5});
    ReportBand &detail = report.addBand(ReportBand::Kind::Detail, 5);
    detail.addDataText(QStringLiteral("VL_DOC"), {60, 0, 40, 5}, money)
        .setAlignment(Qt::AlignRight);
    group.footer().setHeight(6).setFrame(ReportSide::Top);
    group.footer().addLabel(QStringLiteral("Total"), {0, 0, 20, 5});
    group.footer().addDataText(QStringLiteral("ST_TIPO_DOC"), {20, 0, 20, 5});
    group.footer()
        .addExpression(QStringLiteral("SUM(IBQuery1.VL_DOC)"), {60, 0, 40, 5}, money)
        .setAlignment(Qt::AlignRight);
    ReportBand &summary = report.addBand(ReportBand::Kind::Summary, 6);
    summary.addLabel(QStringLiteral("Geral"), {0, 0, 20, 5});
    summary.addExpression(QStringLiteral("SUM(VL_DOC)"), {60, 0, 40, 5}, money)
        .setAlignment(Qt::AlignRight);

    const QString path = pdfPath(QStringLiteral("groups"));
    QVERIFY(report.printToPdf(path));
    const QStringList pages = pdfPages(path);
    // Few rows, so everything fits on one page and the patterns can run over a single text.
    QCOMPARE(pages.size(), 1);

    // A group footer reads Total, the kind and its sum, and a group header reads Grupo and the
    // kind.
    static const QRegularExpression footerLine(QStringLiteral("Total\\s+(\\S+)\\s+([\\d.,]+)"));
    static const QRegularExpression headerLine(QStringLiteral("Grupo\\s+(\\S+)"));
    QStringList printedTotals;
    QStringList printedHeaders;
    for (const auto &match : footerLine.globalMatch(pages.first()))
        printedTotals.append(match.captured(1) + ':' + match.captured(2));
    for (const auto &match : headerLine.globalMatch(pages.first()))
        printedHeaders.append(match.captured(1));
    QCOMPARE(printedTotals, groupTotals);
    QStringList expectedHeaders;
    for (const QString &total : groupTotals)
        expectedHeaders.append(total.section(':', 0, 0));
    // Each group prints its header once, in the same order as the footers.
    QCOMPARE(printedHeaders, expectedHeaders);
    QVERIFY(pages.first().contains(
        QRegularExpression("Geral\\s+" + QRegularExpression::escape(grandTotal))));
}

void tst_ReportEngine::printIfEmpty_data()
{
    QTest::addColumn<bool>("printIfEmpty");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("expectPage");

    // An empty report with printIfEmpty prints one page with the title, the headers and a zero
    // sum; without it nothing is written; rows are printed either way.
    QTest::newRow("empty, printed") << true << 0 << true;
    QTest::newRow("empty, not printed") << false << 0 << false;
    QTest::newRow("rows, not printed if empty") << false << 3 << true;
}

void tst_ReportEngine::printIfEmpty()
{
    QFETCH(bool, printIfEmpty);
    QFETCH(int, rowCount);
    QFETCH(bool, expectPage);

    RunningTotalReport fixture(rowCount, QPageLayout::Portrait);
    fixture.report.setPrintIfEmpty(printIfEmpty);
    fixture.report.addBand(ReportBand::Kind::Title, 8)
        .addLabel(QStringLiteral("Estado :PE"), {0, 1, 80, 5});
    // The summary's onPrint handler puts Soma in front of the formatted SUM.
    fixture.report.addBand(ReportBand::Kind::Summary, 8)
        .addExpression(QStringLiteral("SUM(VALOR)"), {0, 1, 80, 5}, money)
        .onPrint([](QString &text) { text.prepend(QStringLiteral("Soma ")); });

    const QString path = pdfPath(QStringLiteral("empty-") + QTest::currentDataTag());
    // hasPages tells beforehand whether printToPdf will write a file.
    QCOMPARE(fixture.report.hasPages(), expectPage);
    QCOMPARE(fixture.report.printToPdf(path), expectPage);
    QCOMPARE(QFile::exists(path), expectPage);
    if (!expectPage) {
        // An empty report without printIfEmpty generates no pages, and the preview declines to
        // open.
        QVERIFY(fixture.report.generate().isEmpty());
        QVERIFY(!ReportPreview::preview(fixture.report));
        return;
    }
    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), 1);
    const QString &text = pages.first();
    for (const char *expected : {"Relatório de Teste", "Estado :PE", "Nome", "Totais --->"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QCOMPARE(text.count(QStringLiteral("Linha")), rowCount);
    // The sum of rows 1 to n is n(n + 1)/2 × 1.25. The product n(n + 1) is even, so the integer
    // division is exact: 3 rows give 6 × 1.25 = 7.5.
    const double sum = rowCount * (rowCount + 1) / 2 * 1.25;
    QVERIFY(text.contains(QStringLiteral("Soma ") + ReportFormat::number(sum, money)));
}

// A page is readable at once: the preview takes most of the screen, the page its width.
void tst_ReportEngine::previewOpensLargeEnoughToRead()
{
    RepeatedNameReport names;
    ReportPreview preview(names.report);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // At least 80 % of the available screen in each direction.
    QVERIFY(preview.dialog()->width() >= screen.width() * 8 / 10);
    QVERIFY(preview.dialog()->height() >= screen.height() * 8 / 10);
    QCOMPARE(preview.dialog()->findChild<QPrintPreviewWidget *>()->zoomMode(),
             QPrintPreviewWidget::FitToWidth);
}

// The preview's first page at the zoom it opens with, an amount on an 8-point line as tight as
// the reports' detail lines.
QImage previewOf(const QString &amount)
{
    // The amount is stored as a string and the data text has no mask, so it prints exactly as
    // given.
    ReportMemoryDataSource rows({QStringLiteral("VALOR")});
    rows.addRow({amount});
    Report report;
    report.setDataSource(&rows);
    ReportBand &detail = report.addBand(ReportBand::Kind::Detail, 4);
    detail.setFontSize(8);
    detail.addDataText(QStringLiteral("VALOR"), {0, 0.5, 40, 3.2});
    ReportPreview preview(report);
    preview.dialog()->show();
    if (!QTest::qWaitForWindowExposed(preview.dialog()))
        return {};
    auto *view = preview.dialog()->findChild<QPrintPreviewWidget *>();
    // Lets the widget paint its pages before it is grabbed.
    QCoreApplication::processEvents();
    return view->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
}

void tst_ReportEngine::previewShowsACommaAtItsDefaultZoom()
{
    // Two pictures that differ only in the last separator.
    const QImage stop = previewOf(QStringLiteral("246.106.90"));
    const QImage comma = previewOf(QStringLiteral("246.106,90"));
    QVERIFY(!stop.isNull());
    QCOMPARE(comma.size(), stop.size());
    // The comma's tail: ink where the full stop leaves paper (at 85 %, on a small screen,
    // one pixel a quarter dark).
    int tail = 0;
    for (int y = 0; y < stop.height(); ++y) {
        // Counts pixels that are at least 41 grey levels darker with the comma than with the full
        // stop.
        for (int x = 0; x < stop.width(); ++x)
            tail += comma.pixelColor(x, y).value() + 40 < stop.pixelColor(x, y).value();
    }
    QVERIFY2(tail >= 1, "the comma looks like a full stop");
}

// A run that cannot write the whole file leaves the older one as it was and no part of the new
// one beside it.
void tst_ReportEngine::failedWriteLeavesTheOlderFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("relatorio.pdf"));
    QFile older(path);
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("older");
    older.close();
    // ReportFile::write hands the callback a device and returns an error text when the callback
    // reports failure.
    const QString error = ReportFile::write(path, [](QIODevice &device) {
        device.write("half of a report");
        // The callback reports failure after writing part of its data.
        return false;
    });
    // The error names the path it could not write.
    QVERIFY2(error.startsWith(QStringLiteral("não foi possível gravar ") + path),
             qPrintable(error));
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("older"));
    // No temporary or partial file, hidden ones included, remains beside the older file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList {QStringLiteral("relatorio.pdf")});
}

void tst_ReportEngine::longTextsStayInTheirColumn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wraps");

    // As long as the medicine column holds.
    const QString words = QStringLiteral(
        "Amoxicilina tri-hidratada 500 mg + clavulanato de potássio 125 mg comprimido com "
        "corte de textos 100");
    QTest::newRow("words wrap") << words << true;
    // A 40-character word cannot wrap, so it must shrink to fit.
    QTest::newRow("one long word shrinks") << QString(40, QLatin1Char('W')) << false;
}

void tst_ReportEngine::longTextsStayInTheirColumn()
{
    QFETCH(QString, name);
    QFETCH(bool, wraps);
    // Guards the data: the wrapping text is exactly 100 characters long.
    QCOMPARE(name.size(), wraps ? 100 : 40);

    ReportMemoryDataSource rows({QStringLiteral("DS_MEDICAMENTO"), QStringLiteral("VALOR")});
    rows.addRow({name, 246106.9});
    rows.addRow({QStringLiteral("Captopril"), 1.0});
    Report report;
    report.setDataSource(&rows);
    const qreal left = 20.0;
    const qreal width = 60.0;
    ReportBand &detail = report.addBand(ReportBand::Kind::Detail, 5);
    detail.setFontSize(8);
    // The name column starts 20 mm into the page area and is 60 mm wide; the amount column starts
    // 2 mm to its right.
    detail.addDataText(QStringLiteral("DS_MEDICAMENTO"), {left, 0.5, width, 4});
    detail.addDataText(QStringLiteral("VALOR"), {left + width + 2, 0.5, 30, 4}, money)
        .setAlignment(Qt::AlignRight);

    const QString path = pdfPath(QStringLiteral("long-") + QTest::currentDataTag());
    QVERIFY(report.printToPdf(path));
    const double margin = 12.7 * pointsPerMm;
    // Column edges in points: the left margin plus 20 mm, then 60 mm across.
    const double columnLeft = margin + left * pointsPerMm;
    const double columnRight = columnLeft + width * pointsPerMm;
    QStringList nameWords;
    double nameBottom = 0.0;
    double captoprilTop = 0.0;
    for (const Word &word : firstPageWords(path)) {
        // The second row's name marks where the next band begins.
        if (word.text == QStringLiteral("Captopril")) {
            captoprilTop = word.yMin;
            continue;
        }
        if (word.xMin > columnRight)
            continue; // the amount
        QVERIFY2(word.xMin >= columnLeft - 0.5 && word.xMax <= columnRight + 0.5,
                 qPrintable(word.text));
        nameWords << word.text;
        nameBottom = qMax(nameBottom, word.yMax);
    }
    // Read back in order, the words give the whole name, with nothing cut off or moved out of the
    // column.
    QCOMPARE(nameWords.join(QLatin1Char(' ')), name);
    // The band grew with the wrapped name: the next row prints below it.
    QVERIFY2(captoprilTop >= nameBottom - 0.5, qPrintable(QString::number(captoprilTop)));
}

void tst_ReportEngine::textsReadBackWholeAndInPlace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");

    QTest::newRow("accents") << QStringLiteral("Município de São José do Rio Pardo: ação básica")
                             << false;
    // Pairs such as AV, VA and WA test glyph placement: the words must still read back whole and
    // end at the right edge.
    QTest::newRow("kerned pairs, bold") << QStringLiteral("AVAWAT Tôjo LTDA 1.234,56") << true;
    // Drawn from a font other than the report's, which lacks it.
    QTest::newRow("a character of another font")
        << QStringLiteral("Conferido \u2713 246.106,90") << false;
}

// The same text left and right in one column: it reads back as written, from the column's
// left edge and up to its right edge.
void tst_ReportEngine::textsReadBackWholeAndInPlace()
{
    QFETCH(QString, text);
    QFETCH(bool, bold);

    Report report;
    const qreal left = 20.0;
    const qreal width = 120.0;
    ReportBand &title = report.addBand(ReportBand::Kind::Title, 10);
    title.setBold(bold);
    title.addLabel(text, {left, 0, width, 4});
    title.addLabel(text, {left, 5, width, 4}).setAlignment(Qt::AlignRight);

    const QString path = pdfPath(QStringLiteral("texts-") + QTest::currentDataTag());
    QVERIFY(report.printToPdf(path));
    // The second label starts 5 mm below the first, and both are measured from the top margin.
    const double columnLeft = 12.7 * pointsPerMm + left * pointsPerMm;
    const double columnRight = columnLeft + width * pointsPerMm;
    const double secondLine = (12.7 + 5) * pointsPerMm;
    QStringList leftWords;
    QStringList rightWords;
    double leftStart = columnRight;
    double rightEnd = columnLeft;
    for (const Word &word : firstPageWords(path)) {
        // Words above the second line belong to the left-aligned label.
        if (word.yMin < secondLine - 0.5) {
            leftWords << word.text;
            leftStart = qMin(leftStart, word.xMin);
        } else {
            rightWords << word.text;
            rightEnd = qMax(rightEnd, word.xMax);
        }
    }
    QCOMPARE(leftWords.join(QLatin1Char(' ')), text);
    QCOMPARE(rightWords.join(QLatin1Char(' ')), text);
    // The left-aligned label begins at the column's left edge and the right-aligned one ends at
    // its right edge, both within half a point.
    QVERIFY2(qAbs(leftStart - columnLeft) < 0.5, qPrintable(QString::number(leftStart)));
    QVERIFY2(qAbs(rightEnd - columnRight) < 0.5, qPrintable(QString::number(rightEnd)));
}

void tst_ReportEngine::pdfLooksAsThePainterDrawsIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("family"); // empty: the reports' own
    QTest::addColumn<bool>("embedded");

    const QString amounts = QStringLiteral("AVAWAT Tôjo LTDA 1.234,56");
    QTest::newRow("accents") << QStringLiteral("Município de São José: ação básica, 246.106,90")
                             << int(Qt::AlignLeft) << false << QString() << true;
    QTest::newRow("kerned pairs, bold, right")
        << amounts << int(Qt::AlignRight) << true << QString() << true;
    QTest::newRow("a character of another font, centred")
        << QStringLiteral("Conferido \u2713 246.106,90") << int(Qt::AlignHCenter) << false
        << QString() << true;
    QTest::newRow("wrapped on words, right")
        << QStringLiteral("Amoxicilina tri-hidratada 500 mg + clavulanato de potássio 125 mg "
                          "comprimido revestido")
        << int(Qt::AlignRight) << false << QString() << true;
    // fsType 0x0002 forbids embedding, so the PDF lists no font and its text does not read back.
    QTest::newRow("a font whose licence forbids embedding")
        << amounts << int(Qt::AlignLeft) << false
        << fontVariant(QStringLiteral("Fonte Protegida"), 0x0002) << false;
    // fsType 0x0004 allows embedding for print and preview, so the font is embedded as usual.
    QTest::newRow("a font that may be embedded for printing")
        << amounts << int(Qt::AlignLeft) << false
        << fontVariant(QStringLiteral("Fonte Impressao"), 0x0004) << true;
}

// The PDF is written by the engine itself, the preview and the printer by a painter: the same
// page rendered from both has the same pixels but for the edges of a few glyphs.
void tst_ReportEngine::pdfLooksAsThePainterDrawsIt()
{
    QFETCH(QString, text);
    QFETCH(int, alignment);
    QFETCH(bool, bold);
    QFETCH(QString, family);
    QFETCH(bool, embedded);

    Report report;
    // Only a non-empty family replaces the report's font.
    if (!family.isEmpty()) {
        QFont font = report.font();
        font.setFamily(family);
        report.setFont(font);
    }
    ReportBand &title = report.addBand(ReportBand::Kind::Title, 40);
    title.setFrame(ReportFrameAll).setBold(bold);
    title.addLabel(text, {10, 2, 50, 4}).setAlignment(Qt::Alignment(alignment));
    // Three sizes, with a frame, a colour and a background, so the comparison covers more than
    // plain text.
    title.addLabel(text, {10, 12, 170, 8})
        .setAlignment(Qt::Alignment(alignment))
        .setFontSize(14)
        .setColor(QColor(0x1f, 0x77, 0xb4))
        .setBackground(QColor(0xee, 0xee, 0xee));
    title.addLabel(text, {10, 24, 170, 4}).setFontSize(8).setFrame(ReportSide::Bottom);

    const QString engine = pdfPath(QStringLiteral("engine-") + QTest::currentDataTag());
    QVERIFY(report.printToPdf(engine));
    const QString painter = pdfPath(QStringLiteral("painter-") + QTest::currentDataTag());
    // The same pages drawn by QPdfWriter's painter, using the report's page layout.
    QPdfWriter writer(painter);
    writer.setPageLayout(report.pageLayout());
    // generate builds the pages for the writer's layout, and print paints them; the print must
    // succeed.
    QVERIFY(report.generate(writer.pageLayout()).print(writer));

    const QImage mine = firstPageImage(engine);
    const QImage theirs = firstPageImage(painter);
    // Both pages are rendered at 100 dpi, so same-sized pictures line up pixel for pixel.
    QCOMPARE(mine.size(), theirs.size());
    int inked = 0;
    int differing = 0;
    for (int y = 0; y < mine.height(); ++y) {
        const uchar *a = mine.constScanLine(y);
        const uchar *b = theirs.constScanLine(y);
        for (int x = 0; x < mine.width(); ++x) {
            // Ink is counted on the painter's picture as pixels darker than mid grey.
            inked += b[x] < 128;
            // A pixel differs when the two pictures are more than 96 grey levels apart.
            differing += qAbs(a[x] - b[x]) > 96;
        }
    }
    // Enough ink for the comparison to mean something.
    QVERIFY(inked > 1000);
    // Fewer differing pixels than 2 % of the inked ones; with 2 000 inked, at most 39 may differ.
    QVERIFY2(differing * 50 < inked,
             qPrintable(QStringLiteral("%1 of %2").arg(differing).arg(inked)));
    // Every font is in the file, cut to the glyphs used, and its text reads back; a font that
    // may not be embedded is drawn as outlines, not named.
    const QStringList fonts = run(QStringLiteral("pdffonts"), {engine}).split(QLatin1Char('\n'));
    // pdffonts prints two header lines, and the split leaves an empty last piece. More than three
    // pieces therefore means at least one font: one font gives the header, the separator, the font
    // line and the empty piece.
    QCOMPARE(fonts.size() > 3, embedded);
    // The encoding, embedded, subset and Unicode columns: each font must be Identity-H, embedded,
    // subset and mapped back to text.
    for (const QString &font : fonts.mid(2, fonts.size() - 3))
        QVERIFY2(font.contains(QStringLiteral("Identity-H       yes yes yes")), qPrintable(font));
    // pdftotext's text of the first page, with runs of white space collapsed.
    const QString read = pdfPages(engine).value(0).simplified();
    // The first four words of the text read back only when the font was embedded.
    QCOMPARE(read.contains(text.section(QLatin1Char(' '), 0, 3)), embedded);
}

// How much of the first page is ink, in a PDF of one bold or plain label.
int inkOfLabel(const QString &path, const QString &family, bool bold)
{
    Report report;
    QFont font = report.font();
    font.setFamily(family);
    report.setFont(font);
    report.addBand(ReportBand::Kind::Title, 20)
        .setBold(bold)
        .addLabel(QStringLiteral("AVAWAT Tôjo LTDA 1.234,56"), {10, 2, 170, 8})
        .setFontSize(14);
    if (!report.printToPdf(path))
        qFatal("%s not written", qPrintable(path));
    const QImage page = firstPageImage(path);
    int ink = 0;
    // Ink is summed as darkness, 255 minus the grey level, over every pixel of the page.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            ink += 255 - page.constScanLine(y)[x];
    return ink;
}

// A family without a bold face prints its bold texts bold, about as dark as a real bold.
void tst_ReportEngine::boldOfAFamilyWithoutABoldFace()
{
    // A family with only a regular face and fsType 0, which allows embedding.
    const QString onlyRegular = fontVariant(QStringLiteral("Somente Regular"), 0);
    const int plain = inkOfLabel(pdfPath(QStringLiteral("plain")), onlyRegular, false);
    const int synthetic = inkOfLabel(pdfPath(QStringLiteral("synthetic")), onlyRegular, true);
    const int real = inkOfLabel(pdfPath(QStringLiteral("real")), reportFontFamily, true);
    // The synthetic bold must be more than 15 % darker than plain text and within 15 % of the real
    // bold.
    QVERIFY2(synthetic > plain * 1.15,
             qPrintable(QStringLiteral("%1 %2").arg(synthetic).arg(plain)));
    QVERIFY2(qAbs(synthetic - real) < real * 0.15,
             qPrintable(QStringLiteral("%1 %2").arg(synthetic).arg(real)));
}

// Two cuts of fonts, in one file or in two a reader has open, never share a name, and each
// file has its own identifier; every file passes a strict reader's check.
void tst_ReportEngine::fontCutsAndFilesAreToldApart()
{
    QStringList names;
    QStringList ids;
    for (const QString &name : {QStringLiteral("first"), QStringLiteral("second")}) {
        RunningTotalReport fixture(10, QPageLayout::Portrait);
        const QString path = pdfPath(name);
        QVERIFY(fixture.report.printToPdf(path));
        // qpdf --check must exit with zero, or run aborts the program.
        run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
        const QStringList fonts = run(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'));
        // The first field of each font line is its name: a subset tag, a plus sign, then the base
        // name.
        for (const QString &font : fonts.mid(2, fonts.size() - 3))
            names.append(font.section(QLatin1Char(' '), 0, 0));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The trailer's /ID must hold two identical 32-digit hex strings, and the first one is
        // kept.
        static const QRegularExpression trailerId(
            QStringLiteral("/ID \\[<([0-9a-f]{32})> <\\1>\\]"));
        const QRegularExpressionMatch id = trailerId.match(QString::fromLatin1(file.readAll()));
        QVERIFY(id.hasMatch());
        ids.append(id.captured(1));
    }
    QCOMPARE(names.size(), 4); // regular and bold in each
    QStringList tags;
    for (const QString &name : std::as_const(names))
        tags.append(name.section(QLatin1Char('+'), 0, 0));
    tags.removeDuplicates();
    // No subset tag repeats, whether across the cuts in one file or across the two files.
    QCOMPARE(tags.size(), names.size());
    // The two files must have different identifiers.
    QVERIFY(ids[0] != ids[1]);
}

void tst_ReportEngine::pdfLooksAsThePainterDrawsItWhateverFontsAreInstalled_data()
{
    // The rows come from the fixture's list of sets of font folders.
    fixture::fontSets_data();
}

void tst_ReportEngine::pdfLooksAsThePainterDrawsItWhateverFontsAreInstalled()
{
    QFETCH(QStringList, pastas);
    // Runs pdfLooksAsThePainterDrawsIt again under each set of font folders. A set that cannot be
    // installed skips its row and shows the run's output.
    const fixture::FontRun run
        = fixture::runWithFonts(m_dir, pastas, QStringLiteral("pdfLooksAsThePainterDrawsIt"));
    if (!run.installed)
        QSKIP(qPrintable(run.output));
    QVERIFY2(run.passed, qPrintable(run.output));
}

QTEST_MAIN(tst_ReportEngine)
#include "tst_reportengine.moc"
