/*
 * Holds a report's pages and paints them on any device, turning millimetre items into device dots.
 * Texts are drawn as glyph runs placed at the PDF device's resolution by placedGlyphs and then
 * scaled to the target device. This way a preview or printer gets the same line breaks and widths
 * as the PDF. print opens one painter over a paged device and calls paintPage for each page,
 * starting a new page between them.
 */
#include "ReportDocument.h"

#include "ReportTextFit.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <optional>

namespace {

constexpr qreal millimetresPerInch = 25.4;

// Multiplies every coordinate and size by the factor, as when turning millimetres into dots.
QRectF scaled(const QRectF &rect, qreal factor)
{
    return {rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor};
}

} // namespace

namespace {

// Dots per millimetre of the shared PDF device: at 72 dpi that is 72 / 25.4, about 2.83.
qreal pdfDotsPerMm()
{
    return ReportTextFit::pdfDevice().logicalDpiX() / millimetresPerInch;
}

// Where a text of one line starts on its baseline, placed in its rect as drawing it in the
// rect would place it, without laying it out again.
QPointF textOrigin(const ReportItem &item, const QFontMetricsF &metrics)
{
    // The fitted width places the line without measuring it again: a 12 mm text right-aligned in a
    // 20 mm rect starts 8 mm in.
    const QRectF rect = scaled(item.rect, pdfDotsPerMm());
    const qreal width = item.textWidth * pdfDotsPerMm();
    qreal x = rect.left();
    if (item.flags & Qt::AlignRight)
        x = rect.right() - width;
    else if (item.flags & Qt::AlignHCenter)
        x = rect.center().x() - width / 2;
    // The baseline sits one ascent below the top, one descent above the bottom, or where the
    // ascent-to-descent box is centred in the rect.
    qreal y = rect.top() + metrics.ascent();
    if (item.flags & Qt::AlignBottom)
        y = rect.bottom() - metrics.descent();
    else if (item.flags & Qt::AlignVCenter)
        y = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    return {x, y};
}

// A text the engine drew in its rect, broken into lines and aligned as a painter would.
QList<ReportDocument::PlacedGlyphs> laidOut(const ReportItem &item, const QFontMetricsF &metrics)
{
    const QRectF rect = scaled(item.rect, pdfDotsPerMm());
    QString text = item.text;
    // Turns newlines into Unicode line separators, which QTextLayout treats as forced breaks.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, item.font, &ReportTextFit::pdfDevice());
    const bool wraps = item.flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
    QTextOption option;
    // WrapAnywhere wins over word wrap. With neither, lines break only where asked and trailing
    // spaces count toward the width, so alignment matches a one-line draw.
    option.setWrapMode((item.flags & Qt::TextWrapAnywhere) ? QTextOption::WrapAnywhere
                           : wraps                         ? QTextOption::WordWrap
                                                           : QTextOption::ManualWrap);
    if (!wraps)
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    const qreal leading = metrics.leading();
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A very wide line keeps unwrapped text from ever breaking.
        line.setLineWidth(wraps ? qMax(0.0, rect.width()) : 1e7);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0.0, height));
        height += line.height();
    }
    layout.endLayout();
    // The whole block shifts by the room left in the rect. A block taller than the rect starts
    // above it when bottom- or centre-aligned.
    qreal top = rect.top();
    if (item.flags & Qt::AlignBottom)
        top += rect.height() - height;
    else if (item.flags & Qt::AlignVCenter)
        top += (rect.height() - height) / 2;
    QList<ReportDocument::PlacedGlyphs> placed;
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
        // Each line is aligned on its own advance, so lines of a centred paragraph centre one by
        // one.
        qreal left = rect.left();
        if (item.flags & Qt::AlignRight)
            left += rect.width() - line.horizontalAdvance();
        else if (item.flags & Qt::AlignHCenter)
            left += (rect.width() - line.horizontalAdvance()) / 2;
        for (const QGlyphRun &run : line.glyphRuns())
            placed.append({run, QPointF(left, top)});
    }
    return placed;
}

} // namespace

// A negative textWidth marks a text not fitted to one line, which is laid out in full. Otherwise
// the stored glyphs are placed at the computed origin; without stored glyphs, the text is shaped
// again as a single line.
QList<ReportDocument::PlacedGlyphs> ReportDocument::placedGlyphs(const ReportItem &item,
                                                                 const QFontMetricsF &metrics)
{
    if (item.textWidth < 0.0)
        return laidOut(item, metrics);
    const QPointF origin = textOrigin(item, metrics);
    if (!item.glyphs.isEmpty())
        return {{item.glyphs, origin}};
    // Characters the font lacks come from others, as the painter would take them.
    QTextLayout layout(item.text, item.font, &ReportTextFit::pdfDevice());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    QList<PlacedGlyphs> placed;
    for (const QGlyphRun &run : line.glyphRuns())
        placed.append({run, origin - QPointF(0.0, line.ascent())});
    return placed;
}

ReportDocument::ReportDocument(const QPageLayout &layout) : m_layout(layout) { }

void ReportDocument::addPage(const ReportPage &page)
{
    m_pages.append(page);
}

// Returns false when the painter cannot begin or a new page fails; otherwise it returns what end
// reports.
bool ReportDocument::print(QPagedPaintDevice &device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (qsizetype index = 0; index < m_pages.size(); ++index) {
        // The first page draws on the page the painter opened.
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
    // Device units rather than a scaled painter, so that lines keep their widths.
    const qreal dotsPerMm = painter.device()->logicalDpiX() / millimetresPerInch;
    // Turns PDF dots into this device's dots: a device at half the PDF's resolution draws text at
    // 0.5.
    const qreal textScale = dotsPerMm / pdfDotsPerMm();
    painter.save();
    QFont font;
    // The metrics are rebuilt only when a text's font differs from the previous one; the optional
    // stays empty until the first text.
    std::optional<QFontMetricsF> metrics;
    for (const ReportItem &item : page) {
        switch (item.type) {
        case ReportItem::Type::Fill:
            painter.fillRect(scaled(item.rect, dotsPerMm), item.color);
            break;
        case ReportItem::Type::Line:
            // The line width is scaled like the coordinates, so it keeps its millimetre thickness
            // on every device.
            painter.setPen(QPen(item.color, item.lineWidth * dotsPerMm));
            painter.drawLine(QLineF(item.line.p1() * dotsPerMm, item.line.p2() * dotsPerMm));
            break;
        case ReportItem::Type::Path:
            painter.fillPath(QTransform::fromScale(dotsPerMm, dotsPerMm).map(item.path),
                             item.color);
            break;
        case ReportItem::Type::Text:
            // The glyphs the PDF writes, where it places them: a painter laying the text out
            // again at its own resolution takes the widths hinted for it, and a bold amount
            // runs past its column.
            if (item.font != font || !metrics) {
                font = item.font;
                metrics.emplace(item.font, &ReportTextFit::pdfDevice());
            }
            painter.setPen(item.color);
            painter.save();
            // The scale, and any rotation, stay inside this save and restore so they reach only
            // this text.
            painter.scale(textScale, textScale);
            if (item.angle != 0.0) {
                // The pivot is in PDF dots because the painter is already scaled into those units.
                const QPointF pivot = item.rect.topLeft() * pdfDotsPerMm();
                painter.translate(pivot);
                painter.rotate(item.angle);
                painter.translate(-pivot);
            }
            for (const PlacedGlyphs &placed : placedGlyphs(item, *metrics))
                painter.drawGlyphRun(placed.offset, placed.run);
            painter.restore();
            break;
        }
    }
    painter.restore();
}
