/*
 * Captures what a QPainter draws as ReportItems. record hands a painter over a RecordingDevice
 * sized to the layout's paint rect at the PDF resolution. Its RecordingEngine turns each path,
 * polygon and text into Path and Text items in millimetres. Pen, brush and transform are read from
 * the painter at each draw call, and pixmaps are dropped. Texts are fitted through the engine's
 * own ReportTextFit so they draw like the rest of a report.
 */
#include "ReportDrawing.h"

#include "ReportTextFit.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QtMath>

#include <climits>
#include <cmath>

namespace {

constexpr qreal millimetresPerInch = 25.4;
// Density at which a cosmetic pen's width is taken, in screen pixels.
constexpr qreal screenDotsPerInch = 96.0;

qreal dotsPerInch()
{
    return ReportTextFit::pdfDevice().logicalDpiX();
}

// A brush's one colour: a gradient's first.
QColor colorOf(const QBrush &brush)
{
    // Items carry one flat colour, so a gradient gives its first stop. An empty gradient falls
    // back to the brush's colour.
    if (const QGradient *gradient = brush.gradient(); gradient && !gradient->stops().isEmpty())
        return gradient->stops().constFirst().second;
    return brush.color();
}

// What a painter draws, as items in millimetres from the top left of the page area.
class RecordingEngine : public QPaintEngine {
public:
    // Claiming every feature makes QPainter hand gradients, transforms and the like to these
    // overrides instead of emulating them.
    explicit RecordingEngine(ReportPage &page) : QPaintEngine(AllFeatures), m_page(page) { }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // State is not tracked here; each draw call reads the pen, brush and transform from the
    // painter.
    void updateState(const QPaintEngineState &) override { }
    Type type() const override { return User; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }

    void drawPath(const QPainterPath &path) override
    {
        // Maps the painter's logical coordinates to device dots.
        const QTransform toDots = painter()->combinedTransform();
        const QBrush brush = painter()->brush();
        // The fill is added before the stroke, so the outline lies over it in the page's item
        // order.
        if (brush.style() != Qt::NoBrush)
            add(toDots.map(path), colorOf(brush));
        const QPen pen = painter()->pen();
        if (pen.style() == Qt::NoPen || pen.brush().style() == Qt::NoBrush)
            return;
        QPainterPathStroker stroker(pen);
        // A cosmetic pen ignores the transform, so its outline is built after mapping to dots. Its
        // width is scaled from screen to PDF density, with 0 counting as 1. A width of 1 at 1200
        // dpi becomes 12.5 dots. A normal pen is stroked in logical units and then mapped, so the
        // transform scales it.
        if (pen.isCosmetic()) {
            // As wide as on the screen.
            stroker.setWidth(qMax(pen.widthF(), 1.0) * dotsPerInch() / screenDotsPerInch);
            add(stroker.createStroke(toDots.map(path)), colorOf(pen.brush()));
        } else {
            add(toDots.map(stroker.createStroke(path)), colorOf(pen.brush()));
        }
    }

    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        // A polyline stays open. The other modes are closed and filled with the fill rule they
        // name.
        if (mode != PolylineMode)
            path.closeSubpath();
        path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
        if (mode != PolylineMode) {
            drawPath(path);
            return;
        }
        // A polyline is only stroked: the brush is cleared for the call and then put back.
        const QBrush brush = painter()->brush();
        painter()->setBrush(Qt::NoBrush);
        drawPath(path);
        painter()->setBrush(brush);
    }

    // A text on its baseline at `origin`, at the size and angle the painter draws it.
    void drawTextItem(const QPointF &origin, const QTextItem &textItem) override
    {
        // Runs holding only whitespace add nothing.
        if (textItem.text().trimmed().isEmpty())
            return;
        const QTransform toDots = painter()->combinedTransform();
        // The length of the mapped x axis: the painter's uniform scale, whatever the rotation.
        const qreal scale = std::hypot(toDots.m11(), toDots.m12());
        QFont font = textItem.font();
        // Matches the size the painter drew at the PDF resolution: pixel size times scale gives
        // dots, and times 72 / dpi gives points. 12 px at scale 2 and 1200 dpi gives 1.44 pt.
        font.setPointSizeF(QRawFont::fromFont(font).pixelSize() * scale * 72.0 / dotsPerInch());
        const QFontMetricsF metrics(font, &ReportTextFit::pdfDevice());
        // The origin is a baseline; moving up by the ascent, in logical units, gives the text's
        // top left.
        const QPointF topLeft = toDots.map(origin - QPointF(0.0, metrics.ascent() / scale));
        const qreal dotsPerMm = dotsPerInch() / millimetresPerInch;
        ReportItem item;
        item.type = ReportItem::Type::Text;
        item.text = textItem.text();
        item.font = font;
        item.color = colorOf(painter()->pen().brush());
        item.angle = qRadiansToDegrees(std::atan2(toDots.m12(), toDots.m11()));
        // A width of 1e4 mm keeps the text on one line; the height is one line of the font.
        item.rect = QRectF(topLeft / dotsPerMm, QSizeF(1e4, metrics.height() / dotsPerMm));
        // Fitted with mayGrow false, through the engine's own fit.
        m_fit.fit(item, false);
        m_page.append(item);
    }

private:
    void add(const QPainterPath &dots, const QColor &color)
    {
        // Transparent colours and empty paths are dropped; kept paths are converted from dots to
        // millimetres.
        if (color.alpha() == 0 || dots.isEmpty())
            return;
        const qreal mmPerDot = millimetresPerInch / dotsPerInch();
        ReportItem item;
        item.type = ReportItem::Type::Path;
        item.path = QTransform::fromScale(mmPerDot, mmPerDot).map(dots);
        item.color = color;
        m_page.append(item);
    }

    ReportPage &m_page;
    ReportTextFit m_fit;
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(const QPageLayout &layout, ReportPage &page)
        : m_size(layout.paintRectPixels(qRound(dotsPerInch())).size()), m_engine(page)
    {
    }

    QPaintEngine *paintEngine() const override { return &m_engine; }
    QSize size() const { return m_size; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // Every resolution reports the PDF dpi rounded to an integer; millimetre sizes are derived
        // from the pixel size.
        const int dpi = qRound(dotsPerInch());
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * millimetresPerInch / dpi);
        case PdmHeightMM:
            return qRound(m_size.height() * millimetresPerInch / dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    mutable RecordingEngine m_engine;
};

} // namespace

namespace ReportDrawing {

ReportPage record(const QPageLayout &layout,
                  const std::function<void(QPainter &, const QRectF &)> &draw)
{
    ReportPage page;
    RecordingDevice device(layout, page);
    QPainter painter(&device);
    // draw gets the page area in device dots, from 0,0.
    draw(painter, QRectF(QPointF(0.0, 0.0), device.size()));
    // Ended before the page is returned, so the painter is finished with the device first.
    painter.end();
    return page;
}

} // namespace ReportDrawing
