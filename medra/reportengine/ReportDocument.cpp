#include "ReportDocument.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <optional>

namespace {

constexpr qreal millimetresPerInch = 25.4;

QRectF scaled(const QRectF &rect, qreal factor)
{
    return {rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor};
}

} // namespace

// Where a text of one line starts on its baseline, placed in its rect as drawing it in the
// rect would place it, without laying it out again.
QPointF ReportDocument::textOrigin(const ReportItem &item, const QFontMetricsF &metrics,
                                   qreal dotsPerMm)
{
    const QRectF rect = scaled(item.rect, dotsPerMm);
    const qreal width = item.textWidth * dotsPerMm;
    qreal x = rect.left();
    if (item.flags & Qt::AlignRight)
        x = rect.right() - width;
    else if (item.flags & Qt::AlignHCenter)
        x = rect.center().x() - width / 2;
    qreal y = rect.top() + metrics.ascent();
    if (item.flags & Qt::AlignBottom)
        y = rect.bottom() - metrics.descent();
    else if (item.flags & Qt::AlignVCenter)
        y = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    return {x, y};
}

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
    for (qsizetype index = 0; index < m_pages.size(); ++index) {
        if (index > 0 && !device.newPage())
            return false;
        paintPage(painter, index);
    }
    return painter.end();
}

void ReportDocument::paintPage(QPainter &painter, qsizetype index) const
{
    paintPage(painter, m_pages.at(index));
}

void ReportDocument::paintPage(QPainter &painter, const ReportPage &page)
{
    // Device units rather than a scaled painter, so that fonts keep their point sizes.
    const qreal dotsPerMm = painter.device()->logicalDpiX() / millimetresPerInch;
    painter.save();
    std::optional<QFontMetricsF> metrics;
    for (const ReportItem &item : page) {
        switch (item.type) {
        case ReportItem::Type::Fill:
            painter.fillRect(scaled(item.rect, dotsPerMm), item.color);
            break;
        case ReportItem::Type::Line:
            painter.setPen(QPen(item.color, item.lineWidth * dotsPerMm));
            painter.drawLine(QLineF(item.line.p1() * dotsPerMm, item.line.p2() * dotsPerMm));
            break;
        case ReportItem::Type::Text:
            painter.setPen(item.color);
            if (item.font != painter.font() || !metrics) {
                painter.setFont(item.font);
                metrics.emplace(item.font, painter.device());
            }
            if (item.textWidth >= 0.0) {
                painter.drawText(textOrigin(item, *metrics, dotsPerMm), item.text);
                break;
            }
            // A text fits its element's width (ReportTextFit), but its lines may be a little
            // taller than the element: clipped to it, a preview below full size loses the
            // bottom row of pixels, and a comma reads as a full stop.
            painter.drawText(scaled(item.rect, dotsPerMm), item.flags | Qt::TextDontClip,
                             item.text);
            break;
        }
    }
    painter.restore();
}
