#pragma once

#include "ReportBandRenderer.h"
#include "ReportDocument.h"
#include "ReportRowSnapshot.h"

#include <QPageLayout>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

class Report;
class ReportBand;
class ReportDataSource;

// One generation of a report: walks the rows, fires the handlers in print order and places
// the bands on pages. A band that does not fit before the page footer goes to a new page
// before its handlers run, so a page footer's running total covers exactly its page and the
// pages before it.
class ReportLayouter {
public:
    // Takes each page as it is finished; false stops the generation.
    using PageSink = std::function<bool(const ReportPage &page)>;
    // Takes the drawn items of each band placed, the page headers and footers too.
    using BandSink = std::function<void(const ReportBand &band, const ReportPage &items)>;

    ReportLayouter(Report &report, const QPageLayout &layout);

    void setBandSink(BandSink sink) { m_bandSink = std::move(sink); }
    // False when the sink stopped it.
    bool run(const PageSink &sink);
    ReportDocument run();

private:
    void startPage();
    void finishPage();
    void processRows(ReportDataSource &source);
    void closeGroups(qsizetype from);
    void ensureRoom(qreal height);
    qreal bodyBottom() const;
    qreal heightOf(const ReportBand *band) const;
    void printBand(ReportBand *band, const ReportDataSource *row, bool keepOnPage = true);
    qreal placeBand(ReportBand &band, qreal top, const ReportDataSource *row);
    qreal measure(const ReportBand *band, const ReportDataSource *row);
    const ReportDataSource *currentRow() const;
    void keepFieldsOfRow();
    std::vector<ReportBand *> allBands() const;
    void accumulate(const ReportDataSource &row);
    void resetSums(ReportBand &band);
    void addPageFrame();

    Report &m_report;
    QPageLayout m_layout;
    QSizeF m_area;
    PageSink m_pageSink;
    BandSink m_bandSink;
    bool m_stopped = false;
    ReportPage m_page;
    ReportRenderContext m_context;
    ReportRowSnapshot m_lastRow;
    qreal m_y = 0.0;
    bool m_pageHasBody = false;
};
