/*
 * Writes report pages as a PDF. start() reserves the catalog, page tree, resources and info
 * objects; each addPage() writes its page object and content stream at once; finish() writes the
 * fonts and then the reserved objects, which need the complete page and font lists. PageContent
 * turns items into operators, converting millimetres from the top left into points from the bottom
 * left. Text is drawn as glyph strings in embedded fonts, or as filled outlines where embedding is
 * refused.
 */
#include "ReportPdf.h"

#include "ReportTextFit.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainterPath>
#include <QTransform>
#include <QtMath>

#include <cmath>

namespace {

// 72 points per inch over 25.4 mm per inch, so 10 mm is about 28.35 points.
constexpr qreal pointsPerMm = 72.0 / 25.4;

qreal dotsPerMm()
{
    // Glyph positions are in dots of the device the text was fitted on; this converts them to
    // millimetres.
    return ReportTextFit::pdfDevice().logicalDpiX() / 25.4;
}

QByteArray color(const QColor &c)
{
    // Each component is a fraction with three decimals, the form that the rg and RG operators
    // take.
    return Pdf::number(c.redF(), 3) + ' ' + Pdf::number(c.greenF(), 3) + ' '
        + Pdf::number(c.blueF(), 3);
}

// One page's drawing operators, in points from the bottom left of the page.
class PageContent {
public:
    // `bytes` keeps its room from page to page.
    PageContent(ReportPdf &pdf, const QPageLayout &layout, QByteArray &bytes)
        : m_pdf(pdf), m_origin(layout.paintRect(QPageLayout::Point).topLeft()),
          m_height(layout.fullRectPoints().height()), m_bytes(bytes)
    {
        m_bytes.truncate(0);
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
        case ReportItem::Type::Path:
            setFill(item.color);
            fillPath(item.path);
            break;
        }
    }

    const QByteArray &bytes() const { return m_bytes; }

private:
    QPointF fromMm(QPointF mm) const
    {
        // The y axis flips: on an 842-point page with a 14.17-point top margin, 10 mm down lands
        // at 842 - 14.17 - 28.35 = 799.48 points.
        return {m_origin.x() + mm.x() * pointsPerMm,
                m_height - m_origin.y() - mm.y() * pointsPerMm};
    }

    QPointF fromDots(QPointF dots) const { return fromMm(dots / dotsPerMm()); }

    void point(QPointF p) { m_bytes += Pdf::number(p.x()) + ' ' + Pdf::number(p.y()) + ' '; }

    void setFill(const QColor &c)
    {
        // The fill colour is remembered, so consecutive items of one colour emit a single rg.
        if (c != m_fill)
            m_bytes += color(c) + " rg\n";
        m_fill = c;
    }

    void fill(const ReportItem &item)
    {
        setFill(item.color);
        // Once flipped, the rectangle's bottom left is its lower corner in PDF space, and re
        // extends from there up and to the right.
        point(fromMm(item.rect.bottomLeft()));
        m_bytes += Pdf::number(item.rect.width() * pointsPerMm) + ' '
            + Pdf::number(item.rect.height() * pointsPerMm) + " re f\n";
    }

    void line(const ReportItem &item)
    {
        if (item.color != m_stroke)
            m_bytes += color(item.color) + " RG\n";
        m_stroke = item.color;
        // m_lineWidth starts at -1, so the first line always sets a width.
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
        // Metrics are rebuilt only when the font differs from the previous text's font, and they
        // are built on the same PDF device used for fitting.
        if (!m_metrics || item.font != m_font) {
            m_font = item.font;
            m_metrics.emplace(item.font, &ReportTextFit::pdfDevice());
        }
        setFill(item.color);
        // A turned text is wrapped in q ... Q, so its rotation ends with the item.
        if (item.angle != 0.0)
            turn(item.angle, fromMm(item.rect.topLeft()));
        for (const ReportDocument::PlacedGlyphs &placed :
             ReportDocument::placedGlyphs(item, *m_metrics)) {
            // A font refused for embedding is cached as null, so its glyphs are drawn as outlines
            // instead.
            if (PdfFont *font = m_pdf.fontFor(placed.run.rawFont()))
                glyphs(placed, *font, font->use(placed.run, item.text), item.font.weight());
            else
                outlines(placed);
        }
        if (item.angle != 0.0)
            m_bytes += "Q\n";
    }

    // What follows turned clockwise on the page about `pivot`, until the state is restored.
    void turn(qreal degrees, QPointF pivot)
    {
        // Clockwise on the page is a negative angle in the PDF's space, whose y goes up.
        const qreal radians = -qDegreesToRadians(degrees);
        const qreal c = std::cos(radians);
        const qreal s = std::sin(radians);
        m_bytes += "q " + Pdf::number(c, 5) + ' ' + Pdf::number(s, 5) + ' ' + Pdf::number(-s, 5)
            + ' ' + Pdf::number(c, 5) + ' ';
        // The cm translation keeps the pivot fixed: it is the pivot minus the pivot turned about
        // the origin.
        point(pivot - QPointF(c * pivot.x() - s * pivot.y(), s * pivot.x() + c * pivot.y()));
        m_bytes += "cm\n";
    }

    // Each baseline's glyphs as one string, moved only where a glyph does not stand where
    // the one before it leaves the reader (kerning, and the last fraction of a dot).
    void glyphs(const ReportDocument::PlacedGlyphs &placed, const PdfFont &font,
                const QList<quint16> &indexes, int weight)
    {
        // The raw font's pixel size, in dots, is converted to millimetres and then to points for
        // Tf.
        const qreal size = placed.run.rawFont().pixelSize() / dotsPerMm() * pointsPerMm;
        const QList<QPointF> positions = placed.run.positions();
        // A bold drawn from a face that is not: its outlines are stroked too, a 24th of the
        // size wider, as the painter makes them.
        const bool emboldened = PdfFont::emboldened(placed.run.rawFont(), weight);
        if (emboldened)
            m_bytes += "q " + color(m_fill) + " RG " + Pdf::number(size / 24.0, 3) + " w\n";
        m_bytes
            += "BT /F" + QByteArray::number(font.number()) + ' ' + Pdf::number(size, 3) + " Tf\n";
        // Render mode 2 both fills and strokes the glyphs.
        if (emboldened)
            m_bytes += "2 Tr\n";
        qreal pen = 0.0;
        qreal baseline = 0.0;
        bool inLine = false;
        bool inString = false;
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const QPointF at = fromDots(placed.offset + positions[i]);
            // Each baseline gets a new text matrix; y positions within 0.001 points of each other
            // count as one line.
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
            // TJ numbers are thousandths of the size, subtracted from the pen: at 10 pt, a glyph
            // 0.05 pt right of the pen gives -0.05 * 1000 / 10 = -5, which moves it right.
            const qreal shift = std::round((pen - at.x()) * 1000.0 / size);
            if (shift != 0.0) {
                // A number cannot sit inside a hex string, so an open string is closed first.
                m_bytes += inString ? ">" : "";
                m_bytes += QByteArray::number(shift, 'f', 0);
                inString = false;
                pen -= shift * size / 1000.0;
            }
            if (!inString)
                m_bytes += '<';
            inString = true;
            appendHex(indexes[i]);
            // The pen advances by the font's own width for the glyph, which is where a PDF reader
            // places the next one.
            pen += font.advance(indexes[i]) * size / 1000.0;
        }
        if (inLine)
            m_bytes += inString ? ">] TJ\n" : "] TJ\n";
        m_bytes += emboldened ? "ET Q\n" : "ET\n";
    }

    // A font whose licence keeps it out of documents is drawn as its glyphs' outlines, as the
    // painter's PDF draws it; such a text does not read back.
    void outlines(const ReportDocument::PlacedGlyphs &placed)
    {
        const QList<quint32> indexes = placed.run.glyphIndexes();
        const QList<QPointF> positions = placed.run.positions();
        const QTransform toMm = QTransform::fromScale(1.0 / dotsPerMm(), 1.0 / dotsPerMm());
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const QPainterPath outline = placed.run.rawFont().pathForGlyph(indexes[i]);
            // Each outline is moved to its glyph's position in dots, then scaled to millimetres
            // for fillPath.
            fillPath(toMm.map(outline.translated(placed.offset + positions[i])));
        }
    }

    void fillPath(const QPainterPath &mm)
    {
        if (mm.isEmpty())
            return;
        for (int e = 0; e < mm.elementCount(); ++e) {
            const QPainterPath::Element element = mm.elementAt(e);
            // Every element's point is written before its operator; for a curve this is the first
            // control point, followed by the next two elements' points.
            point(fromMm(element));
            if (element.isMoveTo()) {
                m_bytes += "m ";
            } else if (element.isLineTo()) {
                m_bytes += "l ";
            } else if (e + 2 < mm.elementCount()) {
                point(fromMm(mm.elementAt(e + 1)));
                point(fromMm(mm.elementAt(e + 2)));
                m_bytes += "c ";
                e += 2;
            }
        }
        // The path's fill rule decides the operator: f* for odd-even, f for winding.
        m_bytes += mm.fillRule() == Qt::OddEvenFill ? "f*\n" : "f\n";
    }

    void appendHex(quint16 glyph)
    {
        static const char digits[] = "0123456789ABCDEF";
        // Writes four hex digits, most significant first, so glyph 300 is written as 012C.
        for (int shift = 12; shift >= 0; shift -= 4)
            m_bytes += digits[glyph >> shift & 0xF];
    }

    ReportPdf &m_pdf;
    QPointF m_origin; // of the page area
    qreal m_height;
    QByteArray &m_bytes;
    QColor m_fill = Qt::black;
    QColor m_stroke = Qt::black;
    qreal m_lineWidth = -1.0;
    QFont m_font;
    std::optional<QFontMetricsF> m_metrics;
};

} // namespace

ReportPdf::ReportPdf(QIODevice &device, const QPageLayout &layout, const QString &title)
    : m_device(device), m_layout(layout), m_title(title)
{
}

ReportPdf::~ReportPdf() = default;

void ReportPdf::start()
{
    // The file object is created with the first page, so a report with no pages never writes to
    // the device.
    m_file.emplace(m_device);
    // Reserved first, so that pages can refer to the page tree and resources before those objects
    // are written.
    m_catalog = m_file->reserve();
    m_pageTree = m_file->reserve();
    m_resources = m_file->reserve();
    m_info = m_file->reserve();
}

bool ReportPdf::addPage(const ReportPage &page, const QPageLayout &layout)
{
    if (!m_file)
        start();
    PageContent content(*this, layout, m_content);
    for (const ReportItem &item : page)
        content.draw(item);
    // Each page takes two object numbers: one for the page and one for its content stream.
    const int pageObject = m_file->reserve();
    const int contents = m_file->reserve();
    const QRect size = layout.fullRectPoints();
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

PdfFont *ReportPdf::fontFor(const QRawFont &font)
{
    // Family and style joined by a newline key the cache, so each face is checked only once.
    const QString name = font.familyName() + QLatin1Char('\n') + font.styleName();
    const auto found = m_fontsByName.constFind(name);
    if (found != m_fontsByName.cend())
        return *found;
    PdfFont *pdfFont = nullptr;
    if (PdfFont::mayEmbed(font))
        pdfFont = m_fonts.emplace_back(std::make_unique<PdfFont>(font, m_file->reserve())).get();
    m_fontsByName.insert(name, pdfFont);
    return pdfFont;
}

bool ReportPdf::finish()
{
    // With no page there is no file object either, so nothing is written.
    if (m_pages.isEmpty())
        return false;
    QByteArray fonts;
    for (const auto &font : m_fonts) {
        font->write(*m_file);
        // The font's resource name and its object reference share one number.
        fonts += " /F" + QByteArray::number(font->number()) + ' ' + Pdf::reference(font->number());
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
