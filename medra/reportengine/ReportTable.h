#pragma once

#include "ReportBand.h"
#include "ReportCsv.h"
#include "ReportDocument.h"

// A printed report as a table: the column header's labels give the columns (labels stacked
// over one another make one column), every band printed in the body gives a row (details,
// group headers and footers, the summary with its totals), each text in the column it lies
// under. A report without a column header (a printed grid) gives its texts in the order they
// print, its first row the header.
class ReportTable {
public:
    void addBand(const ReportBand &band, const ReportPage &items);
    ReportCsv csv() const;

private:
    struct Column {
        qreal left;
        qreal right;
    };

    void setColumns(const ReportPage &items);
    qsizetype columnOf(const QRectF &rect) const;

    QList<Column> m_columns;
    bool m_hasHeader = false;
    ReportCsv m_csv;
};
