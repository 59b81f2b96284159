// The band engine writing a whole state's report (one page for each of São Paulo's 645
// municipalities by default) as a PDF, against a floor program that draws the same texts and
// lines with QPdfWriter directly. Prints CPU time a page, wall time and peak memory, and how
// much the peak grew while the pages were written: flat in the number of pages when they
// stream.
#include "reportengine/Report.h"
#include "reportengine/ReportFile.h"
#include "reportengine/ReportMemoryDataSource.h"
#include "reportengine/ReportPdf.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextLayout>

#include "Recursos.h"

#include <cstdio>

namespace {

const QString money = QStringLiteral("###,###,##0.00");
constexpr int rowsPerMunicipality = 44;

// The shape of the state's reports: a heading, a group for each municipality with a line a
// month and item, amounts in 8 points, the group's totals and a page footer.
class StateReport {
public:
    explicit StateReport(int municipalities)
        : rows({QStringLiteral("NO_CIDADE"), QStringLiteral("NU_MES"),
                QStringLiteral("DS_MEDICAMENTO"), QStringLiteral("VL_FEDERAL"),
                QStringLiteral("VL_ESTADUAL"), QStringLiteral("VL_MUNICIPAL"),
                QStringLiteral("VL_TOTAL")})
    {
        for (int m = 0; m < municipalities; ++m) {
            const QString city = QStringLiteral("Município de São Paulo nº %1").arg(m + 1);
            for (int r = 0; r < rowsPerMunicipality; ++r) {
                const double base = 1000.0 + (m * 7919 + r * 104729) % 250000 / 100.0;
                rows.addRow({city, r % 12 + 1,
                             QStringLiteral("Amoxicilina 500 mg cápsula, lote %1").arg(r), base,
                             base / 2, base / 4, base * 1.75});
            }
        }
        report.setTitle(QStringLiteral("Recursos Alocados x Recursos Gastos"));
        report.setDataSource(&rows);
        const qreal width = report.pageWidth();
        ReportBand &header = report.addBand(ReportBand::Kind::PageHeader, 27);
        header.setFrame(ReportSide::Bottom);
        header.addSystemData(ReportSystemData::Title, {0, 0, width, 6})
            .setAlignment(Qt::AlignHCenter)
            .setFontSize(12)
            .setBold(true);
        for (int line = 0; line < 4; ++line)
            header.addLabel(QStringLiteral("Secretaria de Estado da Saúde, linha %1").arg(line),
                            {0, 7.0 + line * 4.5, width - 40, 4.5});
        header.addSystemData(ReportSystemData::PageNumber, {width - 35, 0, 35, 4.5})
            .setAlignment(Qt::AlignRight);
        header.addSystemData(ReportSystemData::Date, {width - 35, 4.5, 35, 4.5})
            .setAlignment(Qt::AlignRight);
        ReportBand &columns = report.addBand(ReportBand::Kind::ColumnHeader, 6);
        columns.setFrame(ReportSide::Bottom).setBold(true);
        const char *labels[] = {"Mês", "Medicamento", "Federal", "Estadual", "Municipal", "Total"};
        const qreal x[] = {0, 12, 80, 105, 130, 155};
        for (int c = 0; c < 6; ++c)
            columns.addLabel(QString::fromUtf8(labels[c]), {x[c], 1, c < 2 ? 60.0 : 25.0, 4.5})
                .setAlignment(c < 2 ? Qt::AlignLeft : Qt::AlignRight);
        ReportGroup &group = report.addGroup(QStringLiteral("NO_CIDADE"));
        group.header().setHeight(6).setBold(true);
        group.header().addDataText(QStringLiteral("NO_CIDADE"), {0, 1, 120, 5});
        ReportBand &detail = report.addBand(ReportBand::Kind::Detail, 5);
        detail.setFontSize(8);
        detail.addDataText(QStringLiteral("NU_MES"), {0, 0.5, 10, 4}).setAlignment(Qt::AlignRight);
        detail.addDataText(QStringLiteral("DS_MEDICAMENTO"), {12, 0.5, 66, 4});
        const char *amounts[] = {"VL_FEDERAL", "VL_ESTADUAL", "VL_MUNICIPAL", "VL_TOTAL"};
        for (int c = 0; c < 4; ++c)
            detail.addDataText(QLatin1String(amounts[c]), {x[c + 2], 0.5, 25, 4}, money)
                .setAlignment(Qt::AlignRight);
        group.footer().setHeight(6).setFrame(ReportSide::Top);
        group.footer().addLabel(QStringLiteral("Total do município"), {12, 1, 60, 5});
        for (int c = 0; c < 4; ++c)
            group.footer()
                .addExpression(QStringLiteral("SUM(%1)").arg(QLatin1String(amounts[c])),
                               {x[c + 2], 1, 25, 5}, money)
                .setAlignment(Qt::AlignRight);
        report.addBand(ReportBand::Kind::PageFooter, 6)
            .setFrame(ReportSide::Top)
            .addLabel(QStringLiteral("MEDRA"), {0, 1, 40, 4.5});
    }

    ReportMemoryDataSource rows;
    Report report;
};

struct Figures {
    double cpu;
    double wall;
    int pages;
    long peak;
    long growth; // of the peak while the pages were written, over the data set's
};

Figures engine(int municipalities, const QString &path)
{
    StateReport state(municipalities);
    const long before = picoMemoriaMb();
    const double cpu = cpuAgora();
    QElapsedTimer wall;
    wall.start();
    int pages = 0;
    const QString error = ReportFile::write(path, [&](QIODevice &device) {
        ReportPdf pdf(device, state.report.pageLayout(), state.report.title());
        const bool done = state.report.generate(
            pdf.pageLayout(), [&pdf](const ReportPage &page) { return pdf.addPage(page); });
        pages = pdf.pageCount();
        return done && pdf.finish();
    });
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    return {cpuAgora() - cpu, wall.nsecsElapsed() / 1e9, pages, picoMemoriaMb(),
            picoMemoriaMb() - before};
}

// Where a text of one line starts on its baseline in its rect.
QPointF baseline(const ReportItem &item, qreal ascent, qreal dotsPerMm)
{
    const QRectF r = item.rect;
    qreal x = r.left();
    if (item.flags & Qt::AlignRight)
        x = r.right() - item.textWidth;
    else if (item.flags & Qt::AlignHCenter)
        x = r.center().x() - item.textWidth / 2;
    return QPointF(x, r.top()) * dotsPerMm + QPointF(0, ascent);
}

// The pages' texts and lines, already laid out by the engine (not counted), drawn on
// QPdfWriter directly: texts as strings at their points or, with `shaped`, as glyph runs
// shaped beforehand, which leaves what the PDF writer alone costs.
Figures floor(int municipalities, const QString &path, bool shaped)
{
    StateReport state(municipalities);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QPdfWriter writer(&file);
    writer.setPageLayout(state.report.pageLayout());
    const ReportDocument document = state.report.generate(writer.pageLayout());
    const qreal dotsPerMm = writer.logicalDpiX() / 25.4;
    QList<QList<QGlyphRun>> runs;
    if (shaped) {
        for (qsizetype index = 0; index < document.pageCount(); ++index) {
            QList<QGlyphRun> &page = runs.emplace_back();
            for (const ReportItem &item : document.page(index)) {
                if (item.type != ReportItem::Type::Text)
                    continue;
                QTextLayout layout(item.text, item.font, &writer);
                layout.beginLayout();
                layout.createLine();
                layout.endLayout();
                const QList<QGlyphRun> glyphs = layout.glyphRuns();
                page.append(glyphs.value(0));
            }
        }
    }
    const long before = picoMemoriaMb();
    const double cpu = cpuAgora();
    QElapsedTimer wall;
    wall.start();
    QPainter painter(&writer);
    QFontMetricsF metrics(painter.font(), &writer);
    for (qsizetype index = 0; index < document.pageCount(); ++index) {
        if (index > 0)
            writer.newPage();
        qsizetype text = 0;
        for (const ReportItem &item : document.page(index)) {
            if (item.type == ReportItem::Type::Text) {
                if (item.font != painter.font()) {
                    painter.setFont(item.font);
                    metrics = QFontMetricsF(item.font, &writer);
                }
                const QPointF at = baseline(item, metrics.ascent(), dotsPerMm);
                if (shaped)
                    painter.drawGlyphRun(at - QPointF(0, metrics.ascent()), runs[index][text++]);
                else
                    painter.drawText(at, item.text);
            } else if (item.type == ReportItem::Type::Line) {
                painter.drawLine(QLineF(item.line.p1() * dotsPerMm, item.line.p2() * dotsPerMm));
            }
        }
    }
    painter.end();
    file.close();
    return {cpuAgora() - cpu, wall.nsecsElapsed() / 1e9, int(document.pageCount()), picoMemoriaMb(),
            picoMemoriaMb() - before};
}

void print(const char *what, const Figures &f)
{
    std::printf("%-48s %4d pages %6.0f ms wall %6.0f ms CPU %5.2f ms CPU/page  "
                "peak %3ld MB (+%ld MB writing)\n",
                what, f.pages, f.wall * 1000, f.cpu * 1000, f.cpu * 1000 / f.pages, f.peak,
                f.growth);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QStringList args = app.arguments();
    const qsizetype option = args.indexOf(QStringLiteral("--municipios"));
    const int municipalities = option > 0 ? args.value(option + 1).toInt() : 645;
    QTemporaryDir dir;
    // The engine first, so that its peak memory is its own: a tenth of the pages, then all.
    engine(1, dir.filePath("warm.pdf"));
    print("band engine, streamed to the PDF (a tenth)",
          engine(qMax(1, municipalities / 10), dir.filePath("tenth.pdf")));
    const Figures all = engine(municipalities, dir.filePath("engine.pdf"));
    print("band engine, streamed to the PDF", all);
    // Alone, the process's own figures (time, peak memory) are the engine's.
    if (args.contains(QStringLiteral("--so-motor")))
        return 0;
    const Figures direct = floor(municipalities, dir.filePath("floor.pdf"), false);
    print("floor: the same texts at their points", direct);
    print("floor: the same glyphs, shaped beforehand",
          floor(municipalities, dir.filePath("glyphs.pdf"), true));
    std::printf("engine CPU / floor CPU: %.2f\n", all.cpu / direct.cpu);
    return 0;
}
