#include "ReportPdf.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// QPdfWriter takes two 16 MB buffers to compress each page and frees them at the page's end.
// glibc would give that memory back to the system after every page and fault it in again for
// the next, which costs more than drawing the page: such blocks come from the heap and stay.
void keepCompressionBuffers()
{
#ifdef __GLIBC__
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(kept);
#endif
}

} // namespace

ReportPdf::ReportPdf(QIODevice &device, const QPageLayout &layout, const QString &title)
    : m_writer(&device)
{
    keepCompressionBuffers();
    m_writer.setPageLayout(layout);
    m_writer.setTitle(title);
    m_writer.setCreator(QStringLiteral("MEDRA"));
}

bool ReportPdf::addPage(const ReportPage &page)
{
    if (m_pages == 0 ? !m_painter.begin(&m_writer) : !m_writer.newPage())
        return false;
    ReportDocument::paintPage(m_painter, page, true);
    ++m_pages;
    return true;
}

bool ReportPdf::finish()
{
    return m_pages > 0 && m_painter.end();
}
