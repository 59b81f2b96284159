#pragma once

#include "ReportDocument.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

#include <list>

// Long texts never run past their element: a text wider than its element wraps on its words
// (the element, and so its band, grows) or, when it has no space to break at or its band
// cannot grow, is printed in a smaller font that fits. Widths are those of the PDF.
class ReportTextFit {
public:
    // Fits the item's text into its rect's width; returns how much taller the rect became.
    qreal fit(ReportItem &item, bool mayGrow);

private:
    // A font's metrics and the widths of the texts measured with it: a band is measured
    // before it is placed, and a report's rows repeat names and labels.
    struct Measured {
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, qreal> widths;
    };

    Measured &measuredFor(const QFont &font);
    qreal widthOf(const QString &text, Measured &measured);

    std::list<Measured> m_fonts; // the last used first
};
