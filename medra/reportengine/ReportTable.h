#pragma once

#include "ReportBand.h"
#include "ReportDocument.h"
#include "ReportSheet.h"

// A printed report as a spreadsheet's table: the column header's labels give the columns
// (labels stacked over one another make one column), every band printed in the body gives a
// row, each text in the column it lies under. Details (and group headers that print a line)
// are rows; group footers, the summary and the last page footer (running totals) are totals
// rows, their label in the first column; a group header that names its group is a column;
// a blank that stands for the line above is filled in. The first page header's lines that
// tell the selection ("Estado : Sergipe") go above the table. A report without a column
// header (a printed grid) gives its texts in the order they print, its first row the header.
class ReportTable {
public:
    void addBand(const ReportBand &band, const ReportPage &items);
    ReportSheet sheet(const QString &title) const;

private:
    struct Column {
        qreal left;
        qreal right;
    };
    struct Row {
        QStringList headings; // the values of the heading columns known then
        QStringList cells;
        bool total = false;
    };

    void setColumns(const ReportPage &items);
    void addSelection(const ReportPage &items);
    void addHeading(const ReportBand &band, const QList<ReportItem> &texts);
    QStringList cellsOf(const QList<ReportItem> &texts) const;
    QStringList totalsOf(const QList<ReportItem> &texts) const;
    void fillRepeated(const ReportBand &band, QStringList &cells);
    qsizetype columnOf(const QRectF &rect) const;

    QList<Column> m_columns;
    QStringList m_header;
    bool m_hasHeader = false;
    QList<ReportBand::Kind> m_selectionRead;
    QStringList m_selection;
    QStringList m_headingNames;
    QStringList m_headings;
    QStringList m_previousDetail;
    QList<Row> m_rows;
    QStringList m_lastFooter;
};
