#pragma once

#include "ReportElement.h"
#include "ReportStyle.h"

#include <QLineF>
#include <QRectF>
#include <QString>

#include <deque>
#include <functional>

class ReportDataSource;

// A horizontal strip of a report, as wide as the page area, printed at the moments its kind
// says. Its height is in millimetres; its elements keep their address for handlers.
class ReportBand {
public:
    enum class Kind {
        PageHeader,
        Title,
        ColumnHeader,
        GroupHeader,
        Detail,
        GroupFooter,
        Summary,
        PageFooter
    };
    // Runs before the band is laid out; clearing printBand leaves the band out this time.
    using BeforePrint = std::function<void(bool &printBand)>;
    using AfterPrint = std::function<void()>;

    ReportBand(Kind kind, qreal height);
    ReportBand(const ReportBand &) = delete;
    ReportBand &operator=(const ReportBand &) = delete;

    Kind kind() const { return m_kind; }
    qreal height() const { return m_height; }
    ReportBand &setHeight(qreal height);

    ReportElement &addLabel(const QString &text, const QRectF &rect);
    // A field of the report's data set, or of another one (a header's parameter row).
    ReportElement &addDataText(const QString &field, const QRectF &rect, const QString &mask = {},
                               const ReportDataSource *source = nullptr);
    ReportElement &addSystemData(ReportSystemData data, const QRectF &rect);
    ReportElement &addExpression(const QString &expression, const QRectF &rect,
                                 const QString &mask = {});
    ReportElement &addLine(const QLineF &line);
    std::deque<ReportElement> &elements() { return m_elements; }
    const std::deque<ReportElement> &elements() const { return m_elements; }

    ReportBand &setFrame(ReportFrame frame);
    ReportFrame frame() const { return m_frame; }
    ReportBand &setFontSize(qreal points);
    ReportBand &setBold(bool bold);
    const ReportFontStyle &fontStyle() const { return m_font; }
    ReportBand &setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // A group header that names its group ("Empenho"): a spreadsheet gets its text as a
    // column of this name on every row below it, instead of a row of its own.
    ReportBand &setSheetColumn(const QString &name);
    QString sheetColumn() const { return m_sheetColumn; }

    ReportBand &onBeforePrint(BeforePrint handler);
    ReportBand &onAfterPrint(AfterPrint handler);
    bool fireBeforePrint();
    void fireAfterPrint();

private:
    ReportElement &add(ReportElement element);

    Kind m_kind;
    qreal m_height;
    std::deque<ReportElement> m_elements;
    ReportFrame m_frame;
    ReportFontStyle m_font;
    bool m_enabled = true;
    QString m_sheetColumn;
    BeforePrint m_beforePrint;
    AfterPrint m_afterPrint;
};
