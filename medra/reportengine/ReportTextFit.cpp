/*
 * Measures texts on a fine virtual device and fits each one into its rect. A text that fits keeps
 * its measured width and, when the font allows it, a ready glyph run. A longer text that contains
 * a blank may wrap and make its rect taller; otherwise its font is shrunk. Measurements are cached
 * per font, most recently used first, and per text within each font.
 */
#include "ReportTextFit.h"

#include <QImage>

namespace {

constexpr qreal dotsPerInch = 1200.0; // fine enough that widths are measured unhinted
constexpr qreal dotsPerMm = dotsPerInch / 25.4;
constexpr std::size_t fontsRemembered = 8;
constexpr qsizetype linesRemembered = 1024;

} // namespace

QPaintDevice &ReportTextFit::pdfDevice()
{
    // A 1×1 monochrome image that serves only to carry the resolution, so fonts and metrics made
    // for it measure at 1200 dpi.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        // 1200 / 0.0254 rounds to 47244 dots per metre.
        const int dotsPerMetre = qRound(dotsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return device;
}

namespace {

// Texts are drawn from the glyphs of the font itself when nothing would shape them otherwise:
// no ligatures and no spacing of their own.
QRawFont unshapedGlyphs(const QFont &font)
{
    // Only fonts that ask for no shaping and add no spacing or change of case qualify. For any
    // other font the result is invalid, and glyphsOf then returns nothing.
    const bool plain = (font.styleStrategy() & QFont::PreferNoShaping)
        && font.letterSpacing() == 0.0 && font.wordSpacing() == 0.0
        && font.capitalization() == QFont::MixedCase;
    return plain ? QRawFont::fromFont(QFont(font, &ReportTextFit::pdfDevice())) : QRawFont();
}

// The text's glyphs, kerned and placed on one line from x = 0, and their width; none when the
// font lacks one of its characters (another font would draw it).
QGlyphRun glyphsOf(const QString &text, const QRawFont &font, qreal &width)
{
    if (!font.isValid())
        return {};
    const QList<quint32> indexes = font.glyphIndexesForString(text);
    // Glyph index 0 is the font's missing glyph, so such a text is measured through the metrics
    // instead.
    if (indexes.contains(0u))
        return {};
    const QList<QPointF> advances = font.advancesForGlyphIndexes(indexes, QRawFont::KernedAdvances);
    QList<QPointF> positions;
    positions.reserve(advances.size());
    QPointF at;
    // Each glyph sits where the advances before it add up to; the final sum is the run's width in
    // device dots.
    for (const QPointF &advance : advances) {
        positions.append(at);
        at += advance;
    }
    width = at.x();
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    return run;
}

} // namespace

ReportTextFit::Measured &ReportTextFit::measuredFor(const QFont &font)
{
    for (auto it = m_fonts.begin(); it != m_fonts.end(); ++it) {
        if (it->font == font) {
            // The found entry moves to the front, so the least recently used font sits at the back
            // and is the one dropped when eight are held.
            if (it != m_fonts.begin())
                m_fonts.splice(m_fonts.begin(), m_fonts, it);
            return m_fonts.front();
        }
    }
    if (m_fonts.size() >= fontsRemembered)
        m_fonts.pop_back();
    return m_fonts.emplace_front(
        Measured {font, QFontMetricsF(font, &pdfDevice()), unshapedGlyphs(font), {}});
}

const ReportTextFit::Line &ReportTextFit::lineOf(const QString &text, Measured &measured)
{
    const auto found = measured.lines.constFind(text);
    if (found != measured.lines.constEnd())
        return *found;
    // When the text cache is full, it is cleared whole rather than losing one entry at a time.
    if (measured.lines.size() >= linesRemembered)
        measured.lines.clear();
    Line line;
    line.glyphs = glyphsOf(text, measured.glyphs, line.width);
    // Without a glyph run, the width comes from the font metrics.
    if (line.glyphs.isEmpty())
        line.width = measured.metrics.horizontalAdvance(text);
    return *measured.lines.insert(text, line);
}

qreal ReportTextFit::fit(ReportItem &item, bool mayGrow)
{
    // Widths are compared in device dots: a 50 mm rect gives about 2362 dots.
    const qreal available = item.rect.width() * dotsPerMm;
    Measured &measured = measuredFor(item.font);
    const bool wraps = item.flags & Qt::TextWordWrap;
    const Line *line = wraps ? nullptr : &lineOf(item.text, measured);
    const qreal width = line ? line->width : 0.0;
    if (line && width <= available) {
        item.textWidth = width / dotsPerMm;
        item.glyphs = line->glyphs;
        return 0.0;
    }
    // Only a text with a blank may wrap. The needed height comes from an unbounded bounding rect,
    // and the rect grows by the difference, which is returned to the caller.
    if (mayGrow && item.text.contains(QLatin1Char(' '))) {
        item.flags |= Qt::TextWordWrap;
        const qreal needed
            = measured.metrics.boundingRect(QRectF(0, 0, available, 1e6), item.flags, item.text)
                  .height()
            / dotsPerMm;
        const qreal grown = qMax(0.0, needed - item.rect.height());
        item.rect.setHeight(item.rect.height() + grown);
        return grown;
    }
    // A wrapping text that may not grow is left as it is.
    if (wraps)
        return 0.0;
    // A little under the exact ratio, as the width does not scale quite linearly.
    item.font.setPointSizeF(item.font.pointSizeF() * available / width * 0.98);
    // The shrunk font gets its own cache entry, so its line is measured anew.
    const Line &shrunk = lineOf(item.text, measuredFor(item.font));
    item.textWidth = shrunk.width / dotsPerMm;
    item.glyphs = shrunk.glyphs;
    return 0.0;
}
