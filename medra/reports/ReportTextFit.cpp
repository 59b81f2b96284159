/*
 * Makes a report text fit its element's width, measuring widths as they would be at 1200 dpi on a
 * one-pixel image. Fonts are kept in a list with the most recent first: at most 8 are kept, and
 * the least recently used is dropped. Each font keeps up to 4096 measured texts. fit keeps a text
 * that fits, wraps and grows a text with spaces when its band may grow, and otherwise scales the
 * font down to the available width.
 */
#include "ReportTextFit.h"

#include <QImage>

namespace {

constexpr qreal dotsPerInch = 1200.0; // the PDF writer's, so widths are measured unhinted
constexpr qreal dotsPerMm = dotsPerInch / 25.4;
// Caps that bound the memory held by the caches.
constexpr std::size_t fontsRemembered = 8;
constexpr qsizetype widthsRemembered = 4096;

const QPaintDevice &measuringDevice()
{
    // Built once, on first use. The image is used only for its DPI: 1200 / 0.0254 ≈ 47244 dots per
    // metre.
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

ReportTextFit::Measured &ReportTextFit::measuredFor(const QFont &font)
{
    // A linear search over at most 8 fonts. splice moves the found node without copying, so
    // references to it stay valid.
    for (auto it = m_fonts.begin(); it != m_fonts.end(); ++it) {
        if (it->font == font) {
            if (it != m_fonts.begin())
                m_fonts.splice(m_fonts.begin(), m_fonts, it);
            return m_fonts.front();
        }
    }
    // The back of the list is the least recently used font.
    if (m_fonts.size() >= fontsRemembered)
        m_fonts.pop_back();
    return m_fonts.emplace_front(Measured {font, QFontMetricsF(font, &measuringDevice()), {}});
}

qreal ReportTextFit::widthOf(const QString &text, Measured &measured)
{
    const auto found = measured.widths.constFind(text);
    if (found != measured.widths.constEnd())
        return *found;
    // A full cache is emptied all at once rather than one entry at a time.
    if (measured.widths.size() >= widthsRemembered)
        measured.widths.clear();
    return *measured.widths.insert(text, measured.metrics.horizontalAdvance(text));
}

qreal ReportTextFit::fit(ReportItem &item, bool mayGrow)
{
    // Available width in dots: 40 mm gives about 40 × 47.24 ≈ 1890.
    const qreal available = item.rect.width() * dotsPerMm;
    Measured &measured = measuredFor(item.font);
    const bool wraps = item.flags & Qt::TextWordWrap;
    // A text that already wraps is not measured as a single line.
    const qreal width = wraps ? 0.0 : widthOf(item.text, measured);
    if (!wraps && width <= available) {
        item.textWidth = width / dotsPerMm;
        return 0.0;
    }
    // Only text with a space can wrap. The bounding rect's very tall box lets the wrapped height
    // be measured without limit.
    if (mayGrow && item.text.contains(QLatin1Char(' '))) {
        item.flags |= Qt::TextWordWrap;
        const qreal needed
            = measured.metrics.boundingRect(QRectF(0, 0, available, 1e6), item.flags, item.text)
                  .height()
            / dotsPerMm;
        // The rect only grows, never shrinks; the grown amount is returned so the band can grow by
        // as much.
        const qreal grown = qMax(0.0, needed - item.rect.height());
        item.rect.setHeight(item.rect.height() + grown);
        return grown;
    }
    // Text that already wraps and may not grow is left as it is.
    if (wraps)
        return 0.0;
    // A little under the exact ratio, as the width does not scale quite linearly.
    item.font.setPointSizeF(item.font.pointSizeF() * available / width * 0.98);
    // Measured again with the new font, so textWidth is the width that will actually be printed.
    item.textWidth = widthOf(item.text, measuredFor(item.font)) / dotsPerMm;
    return 0.0;
}
