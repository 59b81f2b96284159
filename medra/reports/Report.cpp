/*
 * Holds a report's settings: its font, A4 page orientation and margins, at most one band per kind,
 * the groups, an optional before-print callback and the data source. ReportLayouter turns these
 * into a ReportDocument. printToPdf first checks that there is something to print. It then
 * generates the document with the PDF writer's own page layout and prints it there.
 */
#include "Report.h"

#include "ReportDataSource.h"
#include "ReportLayouter.h"

#include <QPageSize>
#include <QPdfWriter>

Report::Report() : m_font(QStringLiteral("Arial"), 10)
{
    // No ligatures: a PDF's text must read back, and be found, as it was written ("fi").
    m_font.setStyleStrategy(QFont::PreferNoShaping);
}

QPageLayout Report::pageLayout() const
{
    // paintRect is the area inside the margins. With 10 mm left and right margins, a portrait A4
    // page gives pageWidth 210 − 20 = 190 mm.
    return QPageLayout(QPageSize(QPageSize::A4), m_orientation, m_margins, QPageLayout::Millimeter);
}

qreal Report::pageWidth() const
{
    return pageLayout().paintRect(QPageLayout::Millimeter).width();
}

ReportBand &Report::addBand(ReportBand::Kind kind, qreal height)
{
    // Group header and footer bands belong to groups, not to this map. The assertion only checks
    // this in debug builds.
    Q_ASSERT(kind != ReportBand::Kind::GroupHeader && kind != ReportBand::Kind::GroupFooter);
    // operator[] makes an empty slot for a new kind. A kind that already has a band returns that
    // band unchanged, so a second call's height is ignored.
    auto &slot = m_bands[kind];
    if (!slot)
        slot = std::make_unique<ReportBand>(kind, height);
    return *slot;
}

ReportBand *Report::band(ReportBand::Kind kind) const
{
    const auto found = m_bands.find(kind);
    // Null when no band of that kind was added, or when it was removed.
    return found == m_bands.end() ? nullptr : found->second.get();
}

void Report::removeBand(ReportBand::Kind kind)
{
    // Erasing destroys the band, so references returned by addBand for this kind must no longer be
    // used.
    m_bands.erase(kind);
}

ReportGroup &Report::addGroup(const QString &expression)
{
    // Appended after the groups already added.
    return m_groups.emplace_back(expression);
}

void Report::fireBeforePrint()
{
    // The callback is optional; with none set, nothing happens.
    if (m_beforePrint)
        m_beforePrint();
}

bool Report::hasPages() const
{
    // Without a source and without printIfEmpty, there is nothing to print, and printToPdf and the
    // preview stop early.
    return m_printIfEmpty || (m_source && !m_source->isEmpty());
}

ReportDocument Report::generate()
{
    // Uses the report's own layout; printers pass their own to the overload, since the device may
    // adjust it.
    return generate(pageLayout());
}

ReportDocument Report::generate(const QPageLayout &layout)
{
    return ReportLayouter(*this, layout).run();
}

bool Report::printToPdf(const QString &path)
{
    // Returns before any writer is made for the path.
    if (!hasPages())
        return false;
    QPdfWriter writer(path);
    writer.setPageLayout(pageLayout());
    writer.setTitle(m_title);
    writer.setCreator(QStringLiteral("MEDRA"));
    // Generating with the writer's layout places items by the device's own page, not the one
    // requested.
    return generate(writer.pageLayout()).print(writer);
}
