#pragma once

#include "ReportDocument.h"
#include "ReportTextFit.h"

#include <QDateTime>
#include <QFont>
#include <QString>

class ReportBand;
class ReportDataSource;
class ReportElement;

// What the elements of a band read while it is laid out.
struct ReportRenderContext {
    const ReportDataSource *row = nullptr; // the report's row the band prints for
    QFont font; // the report's font
    QString title;
    int pageNumber = 0;
    QDateTime timestamp;
    qreal width = 0.0; // of the page area, in millimetres
    mutable ReportTextFit fit;
};

// Turns a band, placed at a height of the page, into the page's drawn items.
class ReportBandRenderer {
public:
    explicit ReportBandRenderer(const ReportRenderContext &context);

    // Returns the height the band takes: its own, or more where a long text wraps (bands
    // other than the page footer grow, the page footer's texts shrink).
    qreal render(const ReportBand &band, qreal top, ReportPage &page) const;
    QString text(const ReportElement &element) const;

private:
    qreal renderElement(const ReportElement &element, const QFont &bandFont, qreal top,
                        bool mayGrow, ReportPage &page) const;
    static void addFrame(const QRectF &rect, int sides, ReportPage &page);

    const ReportRenderContext &m_context;
};
