/*
 * Holds the pages of a generated report, each a list of items placed in millimetres, together with
 * the page layout. print paints them onto any paged device. paintPage converts millimetres into
 * the device's dots from its logical DPI, so the same document serves the preview, the printer and
 * PDF. An empty document opens and closes the painter without painting anything.
 */
#include "ReportDocument.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace {

constexpr qreal millimetresPerInch = 25.4;

QRectF scaled(const QRectF &rect, qreal factor)
{
    // Every coordinate and size is multiplied by the same factor.
    return {rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor};
}

} // namespace

ReportDocument::ReportDocument(const QPageLayout &layout) : m_layout(layout) { }

void ReportDocument::addPage(const ReportPage &page)
{
    m_pages.append(page);
}

bool ReportDocument::print(QPagedPaintDevice &device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The painter's begin already supplies the first page, so newPage is asked for only between
    // pages. If it fails, printing stops with false.
    for (qsizetype index = 0; index < m_pages.size(); ++index) {
        if (index > 0 && !device.newPage())
            return false;
        paintPage(painter, index);
    }
    // The result of end tells whether the device finished the output.
    return painter.end();
}

void ReportDocument::paintPage(QPainter &painter, qsizetype index) const
{
    // Device units rather than a scaled painter, so that fonts keep their point sizes.
    const qreal dotsPerMm = painter.device()->logicalDpiX() / millimetresPerInch;
    // save and restore keep this page's pen and font changes from reaching the next page.
    painter.save();
    for (const ReportItem &item : m_pages.at(index)) {
        switch (item.type) {
        case ReportItem::Type::Fill:
            // At 1200 dpi a millimetre is 1200 / 25.4 ≈ 47.24 dots, so a 10 mm wide fill covers
            // about 472 dots.
            painter.fillRect(scaled(item.rect, dotsPerMm), item.color);
            break;
        case ReportItem::Type::Line:
            // The line width is also given in millimetres and is scaled like the points.
            painter.setPen(QPen(item.color, item.lineWidth * dotsPerMm));
            painter.drawLine(QLineF(item.line.p1() * dotsPerMm, item.line.p2() * dotsPerMm));
            break;
        case ReportItem::Type::Text:
            painter.setPen(item.color);
            painter.setFont(item.font);
            // The item's flags (alignment, wrapping) apply within the scaled rect.
            painter.drawText(scaled(item.rect, dotsPerMm), item.flags, item.text);
            break;
        }
    }
    painter.restore();
}
