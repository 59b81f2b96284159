#pragma once

#include "Report.h"
#include "ReportDataSource.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class DecisionCube;
class ReportElement;

// Prints what a pivot grid shows, cell by cell: one row of fixed-width labels on the detail
// band, one grid row per detail, header rows first. Columns beyond the band's width are left
// out, and so is the grid's outline column. Without a report of its own to print into it
// builds a bare one for each run.
class TDecisionGridRpt : public QObject {
    Q_OBJECT

public:
    explicit TDecisionGridRpt(QObject *parent = nullptr);
    ~TDecisionGridRpt() override;

    // Copies the grid's column width, row height, fonts and colours; none whitens the colours.
    void setDecisionGrid(const DecisionCube *grid);
    const DecisionCube *DecisionGrid() const { return m_grid; }
    void setQuickRep(Report *report) { m_quickRep = report; }
    Report *QuickRep() const { return m_quickRep; }

    bool PrintInColor = true;
    bool ShowGridLines = true;
    int ColumnWidth = 100; // pixels, as the grid's
    int RowHeight = 20;
    QFont CaptionFont;
    QColor CaptionFontColor = Qt::black;
    QFont LabelFont;
    QFont DataFont;
    QColor CaptionColor = Qt::white;
    QColor LabelColor = Qt::white;
    QColor DataColor = Qt::white;
    QColor DataSumColor = Qt::white;
    QColor LabelSumColor = Qt::white;
    QColor GridColor = Qt::white;

    // The report with the grid handed to the output (a window's preview), which sees it
    // until it returns. Nothing without a grid.
    void Print(const std::function<void(Report &)> &output) { run(output); }
    // The same pages without a screen; false when nothing was written.
    bool PrintToPdf(const QString &path);
    ReportDocument document(const QPageLayout &layout);
    // The grid's rows as a spreadsheet's table, the columns as printed: one header line (the
    // caption rows above a column joined), the report's title; empty without a grid.
    ReportSheet table();
    // The pixels of a printed row's width in a report's page area.
    static int bandWidth(const Report &report);
    int printedColumns() const { return m_printedColumns; }

private:
    // The report's data set for one run: each row it asks for fills the labels.
    class RowFeeder : public ReportDataSource {
    public:
        explicit RowFeeder(TDecisionGridRpt &owner) : m_owner(owner) { }
        void first() override { m_owner.fillLabels(); }
        void next() override;
        bool atEnd() const override;
        bool isEmpty() const override { return false; }
        QVariant value(const QString &) const override { return {}; }

    private:
        TDecisionGridRpt &m_owner;
    };

    void run(const std::function<void(Report &)> &output);
    void prepare();
    void resetRows();
    void fillLabels();
    void paint(ReportElement &label, int col) const;
    void cleanUp();

    QPointer<const DecisionCube> m_grid;
    Report *m_quickRep = nullptr;

    // One run.
    int m_colCount = 0;
    int m_fixedCols = 0;
    int m_rowCount = 0;
    int m_fixedRows = 0;
    int m_currentRow = 0;
    int m_printedColumns = 0;
    std::unique_ptr<Report> m_ownReport;
    Report *m_report = nullptr;
    ReportBand *m_band = nullptr;
    bool m_bandCreated = false;
    qsizetype m_firstLabel = 0;
    ReportDataSource *m_savedDataSource = nullptr;
    Report::BeforePrint m_savedBeforePrint;
    RowFeeder m_feeder;
};
