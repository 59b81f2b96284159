#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QLineF>
#include <QList>
#include <QPageLayout>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QFontMetricsF;
class QPainter;
class QPagedPaintDevice;

// One drawn thing of a laid-out page, in millimetres from the top left of the page area.
struct ReportItem {
    enum class Type { Text, Line, Fill, Path };

    Type type = Type::Text;
    QRectF rect;
    QLineF line;
    QPainterPath path; // filled, of a drawing (a chart)
    QString text;
    qreal angle = 0.0; // degrees clockwise, of a text turned about its rect's top left
    QFont font;
    int flags = 0;
    qreal textWidth = -1.0; // millimetres, of a text on one line once it is fitted
    QGlyphRun glyphs; // of a text on one line, shaped for the PDF's resolution; may be empty
    QColor color = Qt::black;
    qreal lineWidth = 0.0;
};

using ReportPage = QList<ReportItem>;

// The pages of one generation of a report. The preview and the PDF both draw these.
class ReportDocument {
public:
    explicit ReportDocument(const QPageLayout &layout = {});

    QPageLayout pageLayout() const { return m_layout; }
    qsizetype pageCount() const { return m_pages.size(); }
    bool isEmpty() const { return m_pages.isEmpty(); }
    const ReportPage &page(qsizetype index) const { return m_pages.at(index); }
    void addPage(const ReportPage &page);

    // Draws every page on a printer or PDF writer, whose painter starts at the page area.
    bool print(QPagedPaintDevice &device) const;
    void paintPage(QPainter &painter, qsizetype index) const;
    static void paintPage(QPainter &painter, const ReportPage &page);
    // A text's glyphs as the PDF places them, in dots of the PDF's resolution from the top
    // left of the page area; `metrics` are the text's font's at that resolution.
    struct PlacedGlyphs {
        QGlyphRun run;
        QPointF offset; // of the run's positions
    };
    static QList<PlacedGlyphs> placedGlyphs(const ReportItem &item, const QFontMetricsF &metrics);

private:
    QPageLayout m_layout;
    QList<ReportPage> m_pages;
};
