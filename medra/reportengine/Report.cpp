/*
 * Report holds the page settings, bands, groups and handlers, and each output runs a fresh
 * ReportLayouter over it. The layouter can return a whole ReportDocument, stream pages to a sink,
 * or pass laid-out bands into a ReportTable for a spreadsheet. PDF output streams each page into a
 * ReportPdf on the device that ReportFile::write supplies.
 */
#include "Report.h"

#include "ReportDataSource.h"
#include "ReportFile.h"
#include "ReportLayouter.h"
#include "ReportPdf.h"
#include "ReportTable.h"

#include <QPageSize>

Report::Report() : m_font(reportFontFamily, 10)
{
    // No ligatures: a PDF's text must read back, and be found, as it was written ("fi").
    m_font.setStyleStrategy(QFont::PreferNoShaping);
}

QPageLayout Report::pageLayout() const
{
    // The paper is always A4; the margins are in millimetres.
    return QPageLayout(QPageSize(QPageSize::A4), m_orientation, m_margins, QPageLayout::Millimeter);
}

qreal Report::pageWidth() const
{
    // In portrait with the default margins, this is 210 - 25.4 = 184.6 mm.
    return pageLayout().paintRect(QPageLayout::Millimeter).width();
}

ReportBand &Report::addBand(ReportBand::Kind kind, qreal height)
{
    // Debug builds refuse the group header and footer kinds here.
    Q_ASSERT(kind != ReportBand::Kind::GroupHeader && kind != ReportBand::Kind::GroupFooter);
    auto &slot = m_bands[kind];
    // For a kind that already exists, the height passed is ignored.
    if (!slot)
        slot = std::make_unique<ReportBand>(kind, height);
    return *slot;
}

ReportBand *Report::band(ReportBand::Kind kind) const
{
    const auto found = m_bands.find(kind);
    return found == m_bands.end() ? nullptr : found->second.get();
}

void Report::removeBand(ReportBand::Kind kind)
{
    m_bands.erase(kind);
}

ReportGroup &Report::addGroup(const QString &expression)
{
    return m_groups.emplace_back(expression);
}

void Report::fireBeforePrint()
{
    if (m_beforePrint)
        m_beforePrint();
}

bool Report::hasPages() const
{
    // With no data source and printIfEmpty false, there are no pages.
    return m_printIfEmpty || (m_source && !m_source->isEmpty());
}

ReportDocument Report::generate()
{
    return generate(pageLayout());
}

ReportDocument Report::generate(const QPageLayout &layout)
{
    return ReportLayouter(*this, layout).run();
}

bool Report::generate(const QPageLayout &layout,
                      const std::function<bool(const ReportPage &)> &sink)
{
    return ReportLayouter(*this, layout).run(sink);
}

ReportSheet Report::table()
{
    ReportTable table;
    ReportLayouter layouter(*this, pageLayout());
    layouter.setBandSink(
        [&table](const ReportBand &band, const ReportPage &items) { table.addBand(band, items); });
    // Every page is accepted and thrown away; only the bands handed to the band sink fill the
    // table.
    layouter.run([](const ReportPage &) { return true; });
    return table.sheet(m_title);
}

QString Report::writePdf(const QString &path)
{
    if (!hasPages())
        return nothingToPrint();
    return ReportFile::write(path, [this](QIODevice &device) {
        ReportPdf pdf(device, pageLayout(), m_title);
        // Laid out to the PDF's own page layout; a refused page stops generation, and finish()
        // runs only after every page was added.
        return generate(pdf.pageLayout(),
                        [&pdf](const ReportPage &page) { return pdf.addPage(page); })
            && pdf.finish();
    });
}

QString Report::writeSheet(const QString &path)
{
    if (!hasPages())
        return nothingToPrint();
    return table().save(path);
}

bool Report::printToPdf(const QString &path)
{
    // True only when writePdf gave no reason.
    return writePdf(path).isEmpty();
}

QString Report::nothingToPrint()
{
    return QStringLiteral("Nada a imprimir na seleção");
}
