#include "ReportPdf.h"

ReportPdf::ReportPdf(QIODevice &device, const QPageLayout &layout, const QString &title)
    : m_writer(&device)
{
    m_writer.setPageLayout(layout);
    m_writer.setTitle(title);
    m_writer.setCreator(QStringLiteral("MEDRA"));
}

bool ReportPdf::addPage(const ReportPage &page)
{
    if (m_pages == 0 ? !m_painter.begin(&m_writer) : !m_writer.newPage())
        return false;
    ReportDocument::paintPage(m_painter, page);
    ++m_pages;
    return true;
}

bool ReportPdf::finish()
{
    return m_pages > 0 && m_painter.end();
}
