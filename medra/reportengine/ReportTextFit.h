#pragma once

#include "ReportDocument.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>

#include <list>

// Long texts never run past their element: a text wider than its element wraps on its words
// (the element, and so its band, grows) or, when it has no space to break at or its band
// cannot grow, is printed in a smaller font that fits. Widths are those of the PDF.
class ReportTextFit {
public:
    // Fits the item's text into its rect's width; returns how much taller the rect became.
    qreal fit(ReportItem &item, bool mayGrow);
    // The resolution of the PDF, at which texts are measured, shaped and laid out.
    static QPaintDevice &pdfDevice();

private:
    // A text on one line: its width in dots and, where it could be shaped from the font's
    // own glyphs, those glyphs placed.
    struct Line {
        qreal width = 0.0;
        QGlyphRun glyphs;
    };
    // A font's metrics and the texts measured with it: a band is measured before it is
    // placed, and a report's rows repeat names and labels.
    struct Measured {
        QFont font;
        QFontMetricsF metrics;
        QRawFont glyphs; // invalid where shaping could differ from the font's own glyphs
        QHash<QString, Line> lines;
    };

    Measured &measuredFor(const QFont &font);
    const Line &lineOf(const QString &text, Measured &measured);

    std::list<Measured> m_fonts; // the last used first
};
