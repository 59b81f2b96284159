/*
 * Builds report elements. One static factory per kind sets the fields that kind reads, and each
 * setter returns the element so calls chain, as in banda.addLabel(...).setAlignment(...).
 */
#include "ReportElement.h"

ReportElement::ReportElement(Kind kind, const QRectF &rect) : m_kind(kind), m_rect(rect) { }

ReportElement ReportElement::label(const QString &text, const QRectF &rect)
{
    ReportElement element(Kind::Label, rect);
    element.m_text = text;
    return element;
}

ReportElement ReportElement::dataText(const QString &field, const QRectF &rect, const QString &mask,
                                      const ReportDataSource *source)
{
    ReportElement element(Kind::DataText, rect);
    // The field is stored as ReportExpression::fieldName returns it.
    element.m_field = ReportExpression::fieldName(field);
    element.m_mask = mask;
    element.m_source = source;
    return element;
}

ReportElement ReportElement::systemData(ReportSystemData data, const QRectF &rect)
{
    ReportElement element(Kind::SystemData, rect);
    element.m_systemData = data;
    // The page number reads "Pagina N"; the text is what comes before the data.
    if (data == ReportSystemData::PageNumber)
        element.m_text = QStringLiteral("Pagina ");
    return element;
}

ReportElement ReportElement::expression(const QString &text, const QRectF &rect,
                                        const QString &mask)
{
    ReportElement element(Kind::Expression, rect);
    element.m_text = text;
    // The source text is kept with its parsed expression. A mask chooses number formatting when
    // ReportBandRenderer::text prints it.
    element.m_expression = ReportExpression(text);
    element.m_mask = mask;
    return element;
}

ReportElement ReportElement::line(const QLineF &line)
{
    // The rect is the box around both ends, normalized so its width and height are not negative
    // whichever way the line points. The renderer draws from m_line.
    ReportElement element(Kind::Line, QRectF(line.p1(), line.p2()).normalized());
    element.m_line = line;
    return element;
}

ReportElement &ReportElement::setText(const QString &text)
{
    m_text = text;
    return *this;
}

ReportElement &ReportElement::setDisplayFormat(const QString &mask)
{
    m_mask = mask;
    return *this;
}

ReportElement &ReportElement::setAlignment(Qt::Alignment alignment)
{
    // A horizontal alignment alone keeps the text at the top, as labels print.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignTop;
    // AlignRight is stored as AlignRight | AlignTop, while AlignRight | AlignBottom is kept as
    // given.
    m_alignment = alignment;
    return *this;
}

ReportElement &ReportElement::setFontFamily(const QString &family)
{
    // Each font setter changes only its own part of the element's font style.
    m_font.family = family;
    return *this;
}

ReportElement &ReportElement::setFontSize(qreal points)
{
    m_font.pointSize = points;
    return *this;
}

ReportElement &ReportElement::setBold(bool bold)
{
    m_font.bold = bold;
    return *this;
}

ReportElement &ReportElement::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    return *this;
}

ReportElement &ReportElement::setFrame(ReportFrame frame)
{
    m_frame = frame;
    return *this;
}

ReportElement &ReportElement::setColor(const QColor &color)
{
    m_color = color;
    return *this;
}

ReportElement &ReportElement::setBackground(const QColor &color)
{
    m_background = color;
    return *this;
}

ReportElement &ReportElement::setBlankWhenRepeated(bool blank)
{
    m_blankWhenRepeated = blank;
    return *this;
}

ReportElement &ReportElement::setEnabled(bool enabled)
{
    // ReportBandRenderer::render skips elements that are not enabled.
    m_enabled = enabled;
    return *this;
}

ReportElement &ReportElement::onPrint(PrintHandler handler)
{
    // The renderer calls the handler with the element's finished text.
    m_onPrint = std::move(handler);
    return *this;
}
