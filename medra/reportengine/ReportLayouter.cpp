/*
 * Lays a report out page by page. run() snapshots the fields the bands read, resets the sums and
 * walks the source. For each row it closes the groups whose key changed, opens new group headers,
 * prints the detail band and captures the row for later footers and the summary. Each band is
 * measured before its handlers run, so ensureRoom() can finish the page first. finishPage() places
 * the page footer, draws the frame and hands the page to the sink, whose false stops further rows.
 */
#include "ReportLayouter.h"

#include "Report.h"
#include "ReportDataSource.h"

namespace {

constexpr qreal pageFrameWidth = 0.25; // millimetres

// The outermost group whose key differs from the previous row's; the group count if none.
qsizetype changedGroup(const std::vector<QVariantList> &previous,
                       const std::vector<QVariantList> &current)
{
    // Checks from the outermost level inwards: keys [A,X] followed by [A,Y] give level 1, so only
    // the inner group closes and reopens.
    for (qsizetype level = 0; level < qsizetype(current.size()); ++level) {
        if (previous[level] != current[level])
            return level;
    }
    return qsizetype(current.size());
}

} // namespace

ReportLayouter::ReportLayouter(Report &report, const QPageLayout &layout)
    : m_report(report), m_layout(layout), m_area(layout.paintRect(QPageLayout::Millimeter).size())
{
    m_context.font = report.font();
    m_context.title = report.title();
    m_context.width = m_area.width();
    m_context.row = &m_lastRow;
}

ReportDocument ReportLayouter::run()
{
    ReportDocument document(m_layout);
    run([&document](const ReportPage &page) {
        document.addPage(page);
        return true;
    });
    return document;
}

bool ReportLayouter::run(const PageSink &sink)
{
    m_pageSink = sink;
    ReportDataSource *source = m_report.dataSource();
    const bool empty = !source || source->isEmpty();
    // An absent or empty source with printIfEmpty unset produces no page, and the sink is never
    // called.
    if (empty && !m_report.printIfEmpty())
        return true;

    // Runs before any row is captured, giving the snapshot the fields read by data texts of the
    // report's source, by expressions and by group keys.
    keepFieldsOfRow();
    for (ReportBand *band : allBands())
        resetSums(*band);
    // A timestamp set on the report wins; otherwise the current time is taken once and used for
    // every page.
    m_context.timestamp
        = m_report.timestamp().isValid() ? m_report.timestamp() : QDateTime::currentDateTime();
    m_report.fireBeforePrint();
    if (source)
        source->first();

    startPage();
    if (!empty)
        processRows(*source);
    // The source is at its end here, so the summary reads the last row's snapshot.
    printBand(m_report.band(ReportBand::Kind::Summary), &m_lastRow);
    finishPage();
    return !m_stopped;
}

void ReportLayouter::startPage()
{
    ++m_context.pageNumber;
    m_page.clear();
    m_y = 0.0;
    m_pageHasBody = false;
    printBand(m_report.band(ReportBand::Kind::PageHeader), currentRow(), false);
    if (m_context.pageNumber == 1)
        printBand(m_report.band(ReportBand::Kind::Title), currentRow(), false);
    printBand(m_report.band(ReportBand::Kind::ColumnHeader), currentRow(), false);
    // printBand marked the page as having a body; clearing the flag lets a first row that is too
    // tall overflow this page instead of breaking to a new one.
    m_pageHasBody = false;
}

void ReportLayouter::finishPage()
{
    ReportBand *footer = m_report.band(ReportBand::Kind::PageFooter);
    if (footer && footer->isEnabled() && footer->fireBeforePrint()) {
        // The footer sits at the bottom of the printable area, not at m_y, and does not move m_y.
        placeBand(*footer, m_area.height() - footer->height(), &m_lastRow);
        footer->fireAfterPrint();
    }
    addPageFrame();
    // Once the sink has refused a page, later pages are still finished but never handed to it.
    if (!m_stopped && !m_pageSink(m_page))
        m_stopped = true;
}

void ReportLayouter::processRows(ReportDataSource &source)
{
    auto &groups = m_report.groups();
    std::vector<QVariantList> keys(groups.size());
    ReportBand *detail = m_report.band(ReportBand::Kind::Detail);
    bool firstRow = true;
    while (!source.atEnd() && !m_stopped) {
        std::vector<QVariantList> rowKeys;
        for (const ReportGroup &group : groups)
            rowKeys.push_back(group.key(source));
        // The first row opens every group from level 0; each later row closes and reopens groups
        // from the first level whose key changed.
        const qsizetype changed = firstRow ? 0 : changedGroup(keys, rowKeys);
        if (!firstRow)
            closeGroups(changed);
        keys = rowKeys;

        // A group header stays on the page of its first row.
        qreal height = measure(detail, &source);
        // For example, a 5 mm detail band plus opening headers of 6 mm and 4 mm needs 15 mm, so a
        // header never ends a page without its row.
        for (qsizetype level = changed; level < qsizetype(groups.size()); ++level)
            height += measure(&groups[level].header(), &source);
        ensureRoom(height);

        // Sums are added before the row's bands print, so a SUM on those bands already includes
        // this row.
        accumulate(source);
        for (qsizetype level = changed; level < qsizetype(groups.size()); ++level)
            printBand(&groups[level].header(), &source);
        printBand(detail, &source);
        // Captured after printing, so a footer that closes the group on the next row reads this
        // row and not the next group's first row.
        m_lastRow.capture(source);
        source.next();
        firstRow = false;
    }
    closeGroups(0);
}

void ReportLayouter::closeGroups(qsizetype from)
{
    auto &groups = m_report.groups();
    // Innermost footers print first, and each footer's sums reset after it prints so that the next
    // group of that level starts from zero.
    for (qsizetype level = qsizetype(groups.size()) - 1; level >= from; --level) {
        printBand(&groups[level].footer(), &m_lastRow);
        resetSums(groups[level].footer());
    }
}

void ReportLayouter::ensureRoom(qreal height)
{
    // On a page holding only its headers a new page would not help: the band overflows.
    if (m_pageHasBody && m_y + height > bodyBottom() + 1e-6) {
        finishPage();
        startPage();
    }
}

qreal ReportLayouter::bodyBottom() const
{
    return m_area.height() - heightOf(m_report.band(ReportBand::Kind::PageFooter));
}

qreal ReportLayouter::heightOf(const ReportBand *band) const
{
    return band && band->isEnabled() ? band->height() : 0.0;
}

void ReportLayouter::printBand(ReportBand *band, const ReportDataSource *row, bool keepOnPage)
{
    if (!band || !band->isEnabled())
        return;
    if (keepOnPage)
        ensureRoom(measure(band, row));
    // A handler that returns false skips the band: it takes no height and does not mark the page
    // as having a body.
    if (!band->fireBeforePrint())
        return;
    m_y += placeBand(*band, m_y, row);
    m_pageHasBody = true;
    band->fireAfterPrint();
}

qreal ReportLayouter::placeBand(ReportBand &band, qreal top, const ReportDataSource *row)
{
    m_context.row = row;
    ReportPage items;
    const qreal height = ReportBandRenderer(m_context).render(band, top, items);
    if (m_bandSink)
        m_bandSink(band, items);
    m_page.append(items);
    return height;
}

// The height a band will take with the row's texts, before its handlers run, so that a
// band that wraps a long text moves to a new page before they count it on this one.
qreal ReportLayouter::measure(const ReportBand *band, const ReportDataSource *row)
{
    if (!band || !band->isEnabled())
        return 0.0;
    m_context.row = row;
    ReportPage scratch;
    return ReportBandRenderer(m_context).render(*band, 0.0, scratch);
}

const ReportDataSource *ReportLayouter::currentRow() const
{
    const ReportDataSource *source = m_report.dataSource();
    // After the last row the live source has nothing to read, so bands placed then read the
    // snapshot.
    return source && !source->atEnd() ? source : &m_lastRow;
}

void ReportLayouter::keepFieldsOfRow()
{
    QStringList values;
    QStringList texts;
    for (const ReportBand *band : allBands()) {
        for (const ReportElement &element : band->elements()) {
            // Data texts with their own source are left out; fields with no display format are
            // also listed among the texts.
            if (element.kind() == ReportElement::Kind::DataText && !element.source()) {
                values.append(element.field());
                if (element.displayFormat().isEmpty())
                    texts.append(element.field());
            }
            if (element.kind() == ReportElement::Kind::Expression)
                values.append(element.expressionValue().fields());
        }
    }
    for (const ReportGroup &group : m_report.groups())
        values.append(group.fields());
    values.removeDuplicates();
    texts.removeDuplicates();
    m_lastRow.setFields(values, texts);
}

std::vector<ReportBand *> ReportLayouter::allBands() const
{
    std::vector<ReportBand *> bands;
    for (const auto kind :
         {ReportBand::Kind::PageHeader, ReportBand::Kind::Title, ReportBand::Kind::ColumnHeader,
          ReportBand::Kind::Detail, ReportBand::Kind::Summary, ReportBand::Kind::PageFooter}) {
        if (ReportBand *band = m_report.band(kind))
            bands.push_back(band);
    }
    for (ReportGroup &group : m_report.groups()) {
        bands.push_back(&group.header());
        bands.push_back(&group.footer());
    }
    return bands;
}

void ReportLayouter::accumulate(const ReportDataSource &row)
{
    // Expressions in every band accumulate, page footers included, and only group footers reset
    // theirs, so a page footer's total runs over all rows so far.
    for (ReportBand *band : allBands()) {
        for (ReportElement &element : band->elements()) {
            if (element.kind() == ReportElement::Kind::Expression)
                element.expressionValue().accumulate(row);
        }
    }
}

void ReportLayouter::resetSums(ReportBand &band)
{
    for (ReportElement &element : band.elements()) {
        if (element.kind() == ReportElement::Kind::Expression)
            element.expressionValue().reset();
    }
}

void ReportLayouter::addPageFrame()
{
    const ReportFrame frame = m_report.pageFrame();
    const QRectF area(QPointF(0.0, 0.0), m_area);
    auto add = [this](const QLineF &line) {
        ReportItem item;
        item.type = ReportItem::Type::Line;
        item.line = line;
        item.lineWidth = pageFrameWidth;
        m_page.append(item);
    };
    if (frame.testFlag(ReportSide::Top))
        add(QLineF(area.topLeft(), area.topRight()));
    if (frame.testFlag(ReportSide::Bottom))
        add(QLineF(area.bottomLeft(), area.bottomRight()));
    if (frame.testFlag(ReportSide::Left))
        add(QLineF(area.topLeft(), area.bottomLeft()));
    if (frame.testFlag(ReportSide::Right))
        add(QLineF(area.topRight(), area.bottomRight()));
}
