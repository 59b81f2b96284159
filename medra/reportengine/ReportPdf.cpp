#include "ReportPdf.h"

#include "ReportTextFit.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr qreal pointsPerMm = 72.0 / 25.4;

// Glyphs placed in dots of the PDF's resolution, from the top left of the page area.
struct PlacedGlyphs {
    QGlyphRun run;
    QPointF offset;
};

qreal dotsPerMm()
{
    return ReportTextFit::pdfDevice().logicalDpiX() / 25.4;
}

// A text the engine drew in its rect, broken into lines and aligned as a painter would.
QList<PlacedGlyphs> laidOut(const ReportItem &item, const QFontMetricsF &metrics)
{
    const QRectF rect(item.rect.topLeft() * dotsPerMm(), item.rect.size() * dotsPerMm());
    QString text = item.text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, item.font, &ReportTextFit::pdfDevice());
    const bool wraps = item.flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
    QTextOption option;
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
        line.setLineWidth(wraps ? qMax(0.0, rect.width()) : 1e7);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0.0, height));
        height += line.height();
    }
    layout.endLayout();
    qreal top = rect.top();
    if (item.flags & Qt::AlignBottom)
        top += rect.height() - height;
    else if (item.flags & Qt::AlignVCenter)
        top += (rect.height() - height) / 2;
    QList<PlacedGlyphs> placed;
    for (int index = 0; index < layout.lineCount(); ++index) {
        const QTextLine line = layout.lineAt(index);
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

// The item's glyphs where the preview draws them.
QList<PlacedGlyphs> placedGlyphs(const ReportItem &item, const QFontMetricsF &metrics)
{
    if (item.textWidth < 0.0)
        return laidOut(item, metrics);
    const QPointF origin = ReportDocument::textOrigin(item, metrics, dotsPerMm());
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

QByteArray color(const QColor &c)
{
    return Pdf::number(c.redF(), 3) + ' ' + Pdf::number(c.greenF(), 3) + ' '
        + Pdf::number(c.blueF(), 3);
}

// One page's drawing operators, in points from the bottom left of the page.
class PageContent {
public:
    PageContent(ReportPdf &pdf, const QPageLayout &layout)
        : m_pdf(pdf), m_origin(layout.paintRect(QPageLayout::Point).topLeft()),
          m_height(layout.fullRectPoints().height())
    {
        m_bytes.reserve(64 * 1024);
        m_bytes += "2 J\n"; // square line ends, as the preview's pens draw them
    }

    void draw(const ReportItem &item)
    {
        switch (item.type) {
        case ReportItem::Type::Fill:
            fill(item);
            break;
        case ReportItem::Type::Line:
            line(item);
            break;
        case ReportItem::Type::Text:
            text(item);
            break;
        }
    }

    const QByteArray &bytes() const { return m_bytes; }

private:
    QPointF fromMm(QPointF mm) const
    {
        return {m_origin.x() + mm.x() * pointsPerMm,
                m_height - m_origin.y() - mm.y() * pointsPerMm};
    }

    QPointF fromDots(QPointF dots) const { return fromMm(dots / dotsPerMm()); }

    void point(QPointF p) { m_bytes += Pdf::number(p.x()) + ' ' + Pdf::number(p.y()) + ' '; }

    void setFill(const QColor &c)
    {
        if (c != m_fill)
            m_bytes += color(c) + " rg\n";
        m_fill = c;
    }

    void fill(const ReportItem &item)
    {
        setFill(item.color);
        point(fromMm(item.rect.bottomLeft()));
        m_bytes += Pdf::number(item.rect.width() * pointsPerMm) + ' '
            + Pdf::number(item.rect.height() * pointsPerMm) + " re f\n";
    }

    void line(const ReportItem &item)
    {
        if (item.color != m_stroke)
            m_bytes += color(item.color) + " RG\n";
        m_stroke = item.color;
        if (item.lineWidth != m_lineWidth)
            m_bytes += Pdf::number(item.lineWidth * pointsPerMm, 3) + " w\n";
        m_lineWidth = item.lineWidth;
        point(fromMm(item.line.p1()));
        m_bytes += "m ";
        point(fromMm(item.line.p2()));
        m_bytes += "l S\n";
    }

    void text(const ReportItem &item)
    {
        if (!m_metrics || item.font != m_font) {
            m_font = item.font;
            m_metrics.emplace(item.font, &ReportTextFit::pdfDevice());
        }
        setFill(item.color);
        for (const PlacedGlyphs &placed : placedGlyphs(item, *m_metrics)) {
            PdfFont &font = m_pdf.fontFor(placed.run.rawFont());
            glyphs(placed, font, font.use(placed.run, item.text));
        }
    }

    // Each baseline's glyphs as one string, moved only where a glyph does not stand where
    // the one before it leaves the reader (kerning, and the last fraction of a dot).
    void glyphs(const PlacedGlyphs &placed, const PdfFont &font, const QList<quint16> &indexes)
    {
        const qreal size = placed.run.rawFont().pixelSize() / dotsPerMm() * pointsPerMm;
        const QList<QPointF> positions = placed.run.positions();
        m_bytes
            += "BT /F" + QByteArray::number(font.number()) + ' ' + Pdf::number(size, 3) + " Tf\n";
        qreal pen = 0.0;
        qreal baseline = 0.0;
        bool inLine = false;
        bool inString = false;
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const QPointF at = fromDots(placed.offset + positions[i]);
            if (!inLine || std::abs(at.y() - baseline) > 0.001) {
                if (inLine)
                    m_bytes += inString ? ">] TJ\n" : "] TJ\n";
                m_bytes += "1 0 0 1 ";
                point(at);
                m_bytes += "Tm [";
                pen = at.x();
                baseline = at.y();
                inLine = true;
                inString = false;
            }
            const qreal shift = std::round((pen - at.x()) * 1000.0 / size);
            if (shift != 0.0) {
                m_bytes += inString ? ">" : "";
                m_bytes += QByteArray::number(shift, 'f', 0);
                inString = false;
                pen -= shift * size / 1000.0;
            }
            if (!inString)
                m_bytes += '<';
            inString = true;
            appendHex(indexes[i]);
            pen += font.advance(indexes[i]) * size / 1000.0;
        }
        if (inLine)
            m_bytes += inString ? ">] TJ\n" : "] TJ\n";
        m_bytes += "ET\n";
    }

    void appendHex(quint16 glyph)
    {
        static const char digits[] = "0123456789ABCDEF";
        for (int shift = 12; shift >= 0; shift -= 4)
            m_bytes += digits[glyph >> shift & 0xF];
    }

    ReportPdf &m_pdf;
    QPointF m_origin; // of the page area
    qreal m_height;
    QByteArray m_bytes;
    QColor m_fill = Qt::black;
    QColor m_stroke = Qt::black;
    qreal m_lineWidth = -1.0;
    QFont m_font;
    std::optional<QFontMetricsF> m_metrics;
};

// Six capital letters of a font cut to its glyphs, different for each font of the file.
QByteArray subsetTag(qsizetype index)
{
    QByteArray tag(6, 'A');
    for (int i = 5; i >= 0 && index > 0; --i, index /= 26)
        tag[i] = char('A' + index % 26);
    return tag;
}

} // namespace

ReportPdf::ReportPdf(QIODevice &device, const QPageLayout &layout, const QString &title)
    : m_device(device), m_layout(layout), m_title(title)
{
}

ReportPdf::~ReportPdf() = default;

void ReportPdf::start()
{
    m_file.emplace(m_device);
    m_catalog = m_file->reserve();
    m_pageTree = m_file->reserve();
    m_resources = m_file->reserve();
    m_info = m_file->reserve();
}

bool ReportPdf::addPage(const ReportPage &page)
{
    if (!m_file)
        start();
    PageContent content(*this, m_layout);
    for (const ReportItem &item : page)
        content.draw(item);
    const int pageObject = m_file->reserve();
    const int contents = m_file->reserve();
    const QRect size = m_layout.fullRectPoints();
    m_file->writeObject(pageObject,
                        "<< /Type /Page /Parent " + Pdf::reference(m_pageTree) + " /MediaBox [0 0 "
                            + QByteArray::number(size.width()) + ' '
                            + QByteArray::number(size.height()) + "] /Resources "
                            + Pdf::reference(m_resources) + " /Contents " + Pdf::reference(contents)
                            + " >>");
    m_file->writeStream(contents, content.bytes());
    m_pages.append(pageObject);
    return m_file->written();
}

PdfFont &ReportPdf::fontFor(const QRawFont &font)
{
    const QString name = font.familyName() + QLatin1Char('\n') + font.styleName();
    PdfFont *&pdfFont = m_fontsByName[name];
    if (!pdfFont)
        pdfFont = m_fonts.emplace_back(std::make_unique<PdfFont>(font, m_file->reserve())).get();
    return *pdfFont;
}

bool ReportPdf::finish()
{
    if (m_pages.isEmpty())
        return false;
    QByteArray fonts;
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        m_fonts[i]->write(*m_file, subsetTag(qsizetype(i)));
        fonts += " /F" + QByteArray::number(m_fonts[i]->number()) + ' '
            + Pdf::reference(m_fonts[i]->number());
    }
    m_file->writeObject(m_resources, "<< /Font <<" + fonts + " >> >>");
    QByteArray kids;
    for (const int page : std::as_const(m_pages))
        kids += Pdf::reference(page) + ' ';
    m_file->writeObject(m_pageTree,
                        "<< /Type /Pages /Kids [" + kids + "] /Count "
                            + QByteArray::number(m_pages.size()) + " >>");
    m_file->writeObject(m_catalog,
                        "<< /Type /Catalog /Pages " + Pdf::reference(m_pageTree) + " >>");
    m_file->writeObject(
        m_info,
        "<< /Title " + Pdf::text(m_title) + " /Creator " + Pdf::text(QStringLiteral("MEDRA"))
            + " /Producer " + Pdf::text(QStringLiteral("MEDRA")) + " /CreationDate (D:"
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
            + ") >>");
    return m_file->finish(m_catalog, m_info);
}
