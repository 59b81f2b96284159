/*
 * Band setters return the band so that calls chain. Each add method builds a ReportElement with
 * the matching factory and appends it to a deque. Appending to a deque leaves earlier elements'
 * references valid, so handlers may keep the references returned. The fire methods run the
 * optional handlers, which may be unset.
 */
#include "ReportBand.h"

ReportBand::ReportBand(Kind kind, qreal height) : m_kind(kind), m_height(height) { }

ReportBand &ReportBand::setHeight(qreal height)
{
    m_height = height;
    return *this;
}

ReportBand &ReportBand::setSheetColumn(const QString &name)
{
    m_sheetColumn = name;
    return *this;
}

ReportElement &ReportBand::addLabel(const QString &text, const QRectF &rect)
{
    return add(ReportElement::label(text, rect));
}

ReportElement &ReportBand::addDataText(const QString &field, const QRectF &rect,
                                       const QString &mask, const ReportDataSource *source)
{
    return add(ReportElement::dataText(field, rect, mask, source));
}

ReportElement &ReportBand::addSystemData(ReportSystemData data, const QRectF &rect)
{
    return add(ReportElement::systemData(data, rect));
}

ReportElement &ReportBand::addExpression(const QString &expression, const QRectF &rect,
                                         const QString &mask)
{
    return add(ReportElement::expression(expression, rect, mask));
}

ReportElement &ReportBand::addLine(const QLineF &line)
{
    return add(ReportElement::line(line));
}

ReportElement &ReportBand::add(ReportElement element)
{
    // push_back on a deque keeps references to earlier elements valid, unlike a vector.
    m_elements.push_back(std::move(element));
    return m_elements.back();
}

ReportBand &ReportBand::setFrame(ReportFrame frame)
{
    m_frame = frame;
    return *this;
}

ReportBand &ReportBand::setFontSize(qreal points)
{
    // The band keeps only a point size and a bold flag of its own.
    m_font.pointSize = points;
    return *this;
}

ReportBand &ReportBand::setBold(bool bold)
{
    m_font.bold = bold;
    return *this;
}

ReportBand &ReportBand::setEnabled(bool enabled)
{
    m_enabled = enabled;
    return *this;
}

ReportBand &ReportBand::onBeforePrint(BeforePrint handler)
{
    m_beforePrint = std::move(handler);
    return *this;
}

ReportBand &ReportBand::onAfterPrint(AfterPrint handler)
{
    m_afterPrint = std::move(handler);
    return *this;
}

bool ReportBand::fireBeforePrint()
{
    // Without a handler, the band prints; a handler may clear the flag to leave the band out.
    bool printBand = true;
    if (m_beforePrint)
        m_beforePrint(printBand);
    return printBand;
}

void ReportBand::fireAfterPrint()
{
    // With no handler set, nothing runs.
    if (m_afterPrint)
        m_afterPrint();
}
