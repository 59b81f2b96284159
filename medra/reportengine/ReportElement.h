#pragma once

#include "ReportExpression.h"
#include "ReportStyle.h"

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <functional>

class ReportDataSource;

enum class ReportSystemData { Title, PageNumber, Date, Time };

// One thing printed on a band. Positions and sizes are millimetres from the band's top left.
// Setters return the element so that a declaration reads as one statement.
class ReportElement {
public:
    enum class Kind { Label, DataText, SystemData, Expression, Line };
    // May change the text about to be printed (e.g. print a code's name, or nothing).
    using PrintHandler = std::function<void(QString &text)>;

    static ReportElement label(const QString &text, const QRectF &rect);
    static ReportElement dataText(const QString &field, const QRectF &rect, const QString &mask,
                                  const ReportDataSource *source);
    static ReportElement systemData(ReportSystemData data, const QRectF &rect);
    static ReportElement expression(const QString &text, const QRectF &rect, const QString &mask);
    static ReportElement line(const QLineF &line);

    Kind kind() const { return m_kind; }
    QRectF rect() const { return m_rect; }
    QLineF lineGeometry() const { return m_line; }

    ReportElement &setText(const QString &text);
    QString text() const { return m_text; }
    ReportElement &setDisplayFormat(const QString &mask);
    QString displayFormat() const { return m_mask; }
    QString field() const { return m_field; }
    const ReportDataSource *source() const { return m_source; }
    ReportSystemData systemDataKind() const { return m_systemData; }
    ReportExpression &expressionValue() { return m_expression; }
    const ReportExpression &expressionValue() const { return m_expression; }

    ReportElement &setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }
    ReportElement &setFontFamily(const QString &family);
    ReportElement &setFontSize(qreal points);
    ReportElement &setBold(bool bold);
    const ReportFontStyle &fontStyle() const { return m_font; }
    ReportElement &setWordWrap(bool wrap);
    bool wordWrap() const { return m_wordWrap; }
    ReportElement &setFrame(ReportFrame frame);
    ReportFrame frame() const { return m_frame; }
    ReportElement &setColor(const QColor &color);
    QColor color() const { return m_color; }
    ReportElement &setBackground(const QColor &color);
    QColor background() const { return m_background; }
    ReportElement &setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // A text its handler prints blank where it repeats the line above (a medicine's name on
    // its second purchase): a spreadsheet fills the blank in.
    ReportElement &setBlankWhenRepeated(bool blank);
    bool blankWhenRepeated() const { return m_blankWhenRepeated; }
    ReportElement &onPrint(PrintHandler handler);
    const PrintHandler &printHandler() const { return m_onPrint; }

private:
    ReportElement(Kind kind, const QRectF &rect);

    Kind m_kind;
    QRectF m_rect;
    QLineF m_line;
    QString m_text;
    QString m_field;
    QString m_mask;
    const ReportDataSource *m_source = nullptr;
    ReportSystemData m_systemData = ReportSystemData::Title;
    ReportExpression m_expression;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    ReportFontStyle m_font;
    bool m_wordWrap = false;
    ReportFrame m_frame;
    QColor m_color = Qt::black;
    QColor m_background;
    bool m_enabled = true;
    bool m_blankWhenRepeated = false;
    PrintHandler m_onPrint;
};
