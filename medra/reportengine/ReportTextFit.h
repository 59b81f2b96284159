#pragma once

#include "ReportDocument.h"

#include <QFont>
#include <QFontMetricsF>

#include <optional>

// Long texts never run past their element: a text wider than its element wraps on its words
// (the element, and so its band, grows) or, when it has no space to break at or its band
// cannot grow, is printed in a smaller font that fits. Widths are those of the PDF.
class ReportTextFit {
public:
    // Fits the item's text into its rect's width; returns how much taller the rect became.
    qreal fit(ReportItem &item, bool mayGrow);

private:
    const QFontMetricsF &metricsOf(const QFont &font);

    // The last font's: a band's texts mostly share one.
    QFont m_font;
    std::optional<QFontMetricsF> m_metrics;
};
