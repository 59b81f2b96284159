#pragma once

#include "ReportDocument.h"

#include <QPainter>
#include <QPdfWriter>

class QIODevice;

// A PDF written page by page while reports are laid out, so that a report of a whole state
// keeps one page in memory, not all of them. Several reports may follow one another in it.
class ReportPdf {
public:
    ReportPdf(QIODevice &device, const QPageLayout &layout, const QString &title = {});
    ReportPdf(const ReportPdf &) = delete;
    ReportPdf &operator=(const ReportPdf &) = delete;

    // The layout the writer settled on, the one to lay the pages out for.
    QPageLayout pageLayout() const { return m_writer.pageLayout(); }
    bool addPage(const ReportPage &page);
    int pageCount() const { return m_pages; }
    // Writes the end of the file; false when anything failed. Without a page it writes
    // nothing and answers false.
    bool finish();

private:
    QPdfWriter m_writer;
    QPainter m_painter;
    int m_pages = 0;
};
