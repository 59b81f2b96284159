/*
 * Turns one band into page items in millimetres, measured from the band's top. render works out
 * the band font and passes each enabled element to renderElement. renderElement builds the
 * element's text through text(), adds its fill, fits the text with the context's fit and draws its
 * frame. The largest growth any element reports is added to the band's height, and only then is
 * the band's own frame drawn across the whole width. Everything is read from the shared
 * ReportRenderContext, so its row, page number and timestamp must already hold the values for the
 * band being rendered.
 */
#include "ReportBandRenderer.h"

#include "ReportBand.h"
#include "ReportDataSource.h"
#include "ReportFormat.h"

namespace {

// Pen width of every frame line and line element this file emits.
constexpr qreal lineWidth = 0.25; // millimetres
// Taken off the text rect only on a side that carries a frame: a rect from 0 to 20 with left and
// right frames keeps its text between 0.6 and 19.4.
constexpr qreal framePadding = 0.6; // keeps text off a frame line beside it

// The item keeps the default ReportItem colour.
ReportItem lineItem(const QLineF &line, qreal width = lineWidth)
{
    ReportItem item;
    item.type = ReportItem::Type::Line;
    item.line = line;
    item.lineWidth = width;
    return item;
}

} // namespace

ReportBandRenderer::ReportBandRenderer(const ReportRenderContext &context) : m_context(context) { }

qreal ReportBandRenderer::render(const ReportBand &band, qreal top, ReportPage &page) const
{
    const QFont bandFont = band.fontStyle().applyTo(m_context.font);
    // Only the page footer passes false as the fit's mayGrow.
    const bool mayGrow = band.kind() != ReportBand::Kind::PageFooter;
    qreal grown = 0.0;
    // Growth is the maximum, not the sum, because elements sit side by side: growths of 2 and 5
    // make the band 5 mm taller.
    for (const ReportElement &element : band.elements()) {
        if (element.isEnabled())
            grown = qMax(grown, renderElement(element, bandFont, top, mayGrow, page));
    }
    const qreal height = band.height() + grown;
    // The band frame needs the final height, so it is drawn after every element has been measured.
    addFrame(QRectF(0.0, top, m_context.width, height), band.frame().toInt(), page);
    return height;
}

// Builds the string an element prints according to its kind, then passes it to the element's print
// handler.
QString ReportBandRenderer::text(const ReportElement &element) const
{
    QString result;
    switch (element.kind()) {
    case ReportElement::Kind::Label:
        result = element.text();
        break;
    case ReportElement::Kind::DataText: {
        // The element's own data set comes before the report row. With neither, the text stays
        // empty and renderElement only draws the frame.
        const ReportDataSource *source = element.source() ? element.source() : m_context.row;
        if (!source)
            break;
        // Without a mask the source's own display text is used; with one, the raw value is
        // formatted through it.
        result = element.displayFormat().isEmpty()
            ? source->displayText(element.field())
            : ReportFormat::value(source->value(element.field()), element.displayFormat());
        break;
    }
    case ReportElement::Kind::SystemData:
        switch (element.systemDataKind()) {
        // For system data the element's text is a prefix: "Pagina " and page 3 give "Pagina 3".
        case ReportSystemData::Title:
            result = element.text() + m_context.title;
            break;
        case ReportSystemData::PageNumber:
            result = element.text() + QString::number(m_context.pageNumber);
            break;
        case ReportSystemData::Date:
            result = element.text() + m_context.timestamp.toString(QStringLiteral("dd/MM/yyyy"));
            break;
        case ReportSystemData::Time:
            result = element.text() + m_context.timestamp.toString(QStringLiteral("HH:mm:ss"));
            break;
        }
        break;
    case ReportElement::Kind::Expression: {
        // Evaluated against the report row; a mask chooses number formatting over the plain form.
        const double value = element.expressionValue().value(*m_context.row);
        result = element.displayFormat().isEmpty()
            ? ReportFormat::plain(value)
            : ReportFormat::number(value, element.displayFormat());
        break;
    }
    // Line elements have no text; renderElement handles them before it calls text().
    case ReportElement::Kind::Line:
        break;
    }
    // Called last, so the handler sees the text after formatting.
    if (element.printHandler())
        element.printHandler()(result);
    return result;
}

// Emits one element's items at the band's top and returns how much taller its text needed than its
// rect.
qreal ReportBandRenderer::renderElement(const ReportElement &element, const QFont &bandFont,
                                        qreal top, bool mayGrow, ReportPage &page) const
{
    // Lines are only offset to the band's top and never grow.
    if (element.kind() == ReportElement::Kind::Line) {
        page.append(lineItem(element.lineGeometry().translated(0.0, top)));
        return 0.0;
    }
    const QRectF rect = element.rect().translated(0.0, top);
    // The fill is appended before the text so it paints beneath it. An invalid colour means no
    // background.
    if (element.background().isValid()) {
        ReportItem fill;
        fill.type = ReportItem::Type::Fill;
        fill.rect = rect;
        fill.color = element.background();
        page.append(fill);
    }
    ReportItem item;
    // Top and bottom frames keep the full height; only framed left and right sides are padded.
    item.rect
        = rect.adjusted(element.frame().testFlag(ReportSide::Left) ? framePadding : 0.0, 0.0,
                        element.frame().testFlag(ReportSide::Right) ? -framePadding : 0.0, 0.0);
    item.text = text(element);
    item.font = element.fontStyle().applyTo(bandFont);
    // Alignment and the word-wrap choice are merged into one set of Qt text flags.
    item.flags = int(element.alignment()) | (element.wordWrap() ? Qt::TextWordWrap : 0);
    item.color = element.color();
    // An empty text skips the fit but still gets its frame at the element's own size, as a blank
    // framed cell does.
    if (item.text.isEmpty()) {
        addFrame(rect, element.frame().toInt(), page);
        return 0.0;
    }
    // The frame goes around the unpadded rect, extended by the growth the fit reports, so it
    // encloses the wrapped lines.
    const qreal grown = m_context.fit.fit(item, mayGrow);
    page.append(item);
    addFrame(rect.adjusted(0.0, 0.0, 0.0, grown), element.frame().toInt(), page);
    return grown;
}

// Adds one line per side flagged in sides, running along that edge of the rect; a zero adds
// nothing.
void ReportBandRenderer::addFrame(const QRectF &rect, int sides, ReportPage &page)
{
    if (sides & int(ReportSide::Top))
        page.append(lineItem(QLineF(rect.topLeft(), rect.topRight())));
    if (sides & int(ReportSide::Bottom))
        page.append(lineItem(QLineF(rect.bottomLeft(), rect.bottomRight())));
    if (sides & int(ReportSide::Left))
        page.append(lineItem(QLineF(rect.topLeft(), rect.bottomLeft())));
    if (sides & int(ReportSide::Right))
        page.append(lineItem(QLineF(rect.topRight(), rect.bottomRight())));
}
