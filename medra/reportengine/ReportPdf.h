#pragma once

#include "PdfFile.h"
#include "PdfFont.h"
#include "ReportDocument.h"

#include <QHash>
#include <QPageLayout>

#include <memory>
#include <optional>
#include <vector>

class QIODevice;

// A PDF written page by page while reports are laid out, so that a report of a whole state
// keeps one page in memory, not all of them. Several reports may follow one another in it.
// Each text is written as one run of the glyphs it was measured with, which costs a fraction
// of drawing it glyph by glyph through a painter: a state's report is thousands of pages.
class ReportPdf {
public:
    ReportPdf(QIODevice &device, const QPageLayout &layout, const QString &title = {});
    ReportPdf(const ReportPdf &) = delete;
    ReportPdf &operator=(const ReportPdf &) = delete;
    ~ReportPdf();

    // The layout to lay the pages out for.
    QPageLayout pageLayout() const { return m_layout; }
    bool addPage(const ReportPage &page) { return addPage(page, m_layout); }
    // A page of another layout (a chart's landscape page after the portrait grid).
    bool addPage(const ReportPage &page, const QPageLayout &layout);
    int pageCount() const { return int(m_pages.size()); }
    // Writes the end of the file; false when anything failed. Without a page it writes
    // nothing and answers false.
    bool finish();
    // The font of the file that writes the glyphs of `font`; none for a font whose licence
    // keeps it out of documents.
    PdfFont *fontFor(const QRawFont &font);

private:
    void start();

    QIODevice &m_device;
    QPageLayout m_layout;
    QString m_title;
    std::optional<PdfFile> m_file;
    int m_catalog = 0;
    int m_pageTree = 0;
    int m_resources = 0;
    int m_info = 0;
    QList<int> m_pages;
    QByteArray m_content; // of the page being written
    std::vector<std::unique_ptr<PdfFont>> m_fonts;
    QHash<QString, PdfFont *> m_fontsByName;
};
