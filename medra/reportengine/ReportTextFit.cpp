#include "ReportTextFit.h"

#include <QImage>

namespace {

constexpr qreal dotsPerInch = 1200.0; // the PDF writer's, so widths are measured unhinted
constexpr qreal dotsPerMm = dotsPerInch / 25.4;

const QPaintDevice &measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMetre = qRound(dotsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

} // namespace

const QFontMetricsF &ReportTextFit::metricsOf(const QFont &font)
{
    if (!m_metrics || font != m_font) {
        m_font = font;
        m_metrics.emplace(font, &measuringDevice());
    }
    return *m_metrics;
}

qreal ReportTextFit::fit(ReportItem &item, bool mayGrow)
{
    const qreal available = item.rect.width() * dotsPerMm;
    const QFontMetricsF &metrics = metricsOf(item.font);
    const bool wraps = item.flags & Qt::TextWordWrap;
    const qreal width = wraps ? 0.0 : metrics.horizontalAdvance(item.text);
    if (!wraps && width <= available) {
        item.textWidth = width / dotsPerMm;
        return 0.0;
    }
    if (mayGrow && item.text.contains(QLatin1Char(' '))) {
        item.flags |= Qt::TextWordWrap;
        const qreal needed
            = metrics.boundingRect(QRectF(0, 0, available, 1e6), item.flags, item.text).height()
            / dotsPerMm;
        const qreal grown = qMax(0.0, needed - item.rect.height());
        item.rect.setHeight(item.rect.height() + grown);
        return grown;
    }
    if (wraps)
        return 0.0;
    // A little under the exact ratio, as the width does not scale quite linearly.
    item.font.setPointSizeF(item.font.pointSizeF() * available / width * 0.98);
    item.textWidth = metricsOf(item.font).horizontalAdvance(item.text) / dotsPerMm;
    return 0.0;
}
