#pragma once

#include "ReportBand.h"
#include "ReportDocument.h"
#include "ReportGroup.h"
#include "ReportSheet.h"
#include "ReportStyle.h"

#include <QDateTime>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>

class ReportDataSource;

// A band report: a data set, bands and the handlers that run while it is laid out. Each
// generation (preview, print from the preview, PDF) lays the pages out afresh from the
// report's BeforePrint on, so totals kept by handlers start again every time.
class Report {
public:
    using BeforePrint = std::function<void()>;

    Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }
    void setOrientation(QPageLayout::Orientation orientation) { m_orientation = orientation; }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    void setMargins(const QMarginsF &millimetres) { m_margins = millimetres; }
    QPageLayout pageLayout() const;
    qreal pageWidth() const; // of the page area, in millimetres
    void setFont(const QFont &font) { m_font = font; }
    QFont font() const { return m_font; }
    void setPageFrame(ReportFrame frame) { m_pageFrame = frame; }
    ReportFrame pageFrame() const { return m_pageFrame; }
    // When false, an empty data set gives no page at all.
    void setPrintIfEmpty(bool print) { m_printIfEmpty = print; }
    bool printIfEmpty() const { return m_printIfEmpty; }
    void setDataSource(ReportDataSource *source) { m_source = source; }
    ReportDataSource *dataSource() const { return m_source; }
    // The date and time printed; by default the moment each generation starts.
    void setTimestamp(const QDateTime &timestamp) { m_timestamp = timestamp; }
    QDateTime timestamp() const { return m_timestamp; }

    // One band of each of these kinds; a second call for a kind gives the same band.
    ReportBand &addBand(ReportBand::Kind kind, qreal height);
    ReportBand *band(ReportBand::Kind kind) const;
    void removeBand(ReportBand::Kind kind);
    // Groups nest in the order they are added, the first the outermost.
    ReportGroup &addGroup(const QString &expression);
    std::deque<ReportGroup> &groups() { return m_groups; }

    void onBeforePrint(BeforePrint handler) { m_beforePrint = std::move(handler); }
    const BeforePrint &beforePrint() const { return m_beforePrint; }
    void fireBeforePrint();

    bool hasPages() const;
    ReportDocument generate();
    ReportDocument generate(const QPageLayout &layout);
    // Hands each page to the sink as soon as it is laid out; false when the sink refused one.
    bool generate(const QPageLayout &layout, const std::function<bool(const ReportPage &)> &sink);
    // The title, selection, rows and totals as a spreadsheet's table (one generation).
    ReportSheet table();
    // Written whole or not at all; empty text on success, else the reason. A report without
    // a page writes nothing (answers "Nada a imprimir na seleção"). The sheet is a workbook
    // for a name ending in .xlsx, else CSV.
    QString writePdf(const QString &path);
    QString writeSheet(const QString &path);
    // False, writing or showing nothing, when the report has no page or the file failed.
    bool printToPdf(const QString &path);
    static QString nothingToPrint();

private:
    QString m_title;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QMarginsF m_margins {12.7, 12.7, 12.7, 12.7};
    QFont m_font;
    ReportFrame m_pageFrame;
    bool m_printIfEmpty = true;
    ReportDataSource *m_source = nullptr;
    QDateTime m_timestamp;
    std::map<ReportBand::Kind, std::unique_ptr<ReportBand>> m_bands;
    std::deque<ReportGroup> m_groups;
    BeforePrint m_beforePrint;
};
