/*
 * Prints a DecisionCube's visible cells through a Report, either the one set by setQuickRep or one
 * it builds for the run. Each output goes through run. run reads the grid's counts, and prepare
 * adds one row of labels to the detail band and installs RowFeeder as the data source. Then the
 * output callback runs, and a scope guard calls cleanUp. cleanUp removes the labels and gives a
 * borrowed report back its data source, before-print hook and band. The before-print hook rewinds
 * m_currentRow to the first header row, and each row the feeder reaches fills the labels through
 * paint.
 */
#include "agDecisionGridRpt.h"

#include "DecisionCube.h"

#include <QFontMetricsF>
#include <QImage>
#include <QScopeGuard>

namespace {

// Widths and heights are screen pixels, as the grid's; a page is laid out in millimetres.
constexpr qreal pixelsPerInch = 96.0;
constexpr qreal millimetresPerInch = 25.4;

// At 96 pixels per inch, a 100-pixel column is 100 × 25.4 / 96 ≈ 26.46 mm.
qreal millimetres(int pixels)
{
    return pixels * millimetresPerInch / pixelsPerInch;
}

void setFont(ReportElement &label, const QFont &font)
{
    label.setFontFamily(font.family()).setFontSize(font.pointSizeF()).setBold(font.bold());
}

// A text wider than its column is printed smaller rather than cut (not below 5 points).
void fitText(ReportElement &label, QFont font)
{
    // Leaves 1.5 mm of the label's width free. A 10-point text 40 mm wide with 25 mm of room
    // prints at 10 × 25 / 40 = 6.25 points; at 100 mm wide the result would be 2.5 points, so it
    // is held at 5.
    const QString text = label.text();
    const qreal room = label.rect().width() - 1.5;
    QImage device(1, 1, QImage::Format_Mono); // measures at 96 pixels per inch
    const qreal width = QFontMetricsF(font, &device).horizontalAdvance(text) * millimetresPerInch
        / device.logicalDpiX();
    // Empty or fitting text keeps the size paint already set.
    if (text.isEmpty() || width <= room)
        return;
    label.setFontSize(qMax(5.0, font.pointSizeF() * room / width));
}

} // namespace

TDecisionGridRpt::TDecisionGridRpt(QObject *parent) : QObject(parent), m_feeder(*this) { }

TDecisionGridRpt::~TDecisionGridRpt() = default;

void TDecisionGridRpt::setDecisionGrid(const DecisionCube *grid)
{
    // Drops every connection from the old grid to this object, the destroyed hook below included.
    if (m_grid)
        disconnect(m_grid, nullptr, this, nullptr);
    m_grid = grid;
    if (!grid) {
        CaptionColor = LabelColor = DataColor = DataSumColor = LabelSumColor = GridColor
            = Qt::white;
        return;
    }
    // When the grid is destroyed, this object forgets it and whitens its colours.
    connect(grid, &QObject::destroyed, this, [this] { setDecisionGrid(nullptr); });
    const DecisionGridStyle &style = grid->style();
    ColumnWidth = style.DefaultColWidth;
    RowHeight = style.DefaultRowHeight;
    CaptionFont = style.CaptionFont;
    CaptionFontColor = style.CaptionFontColor;
    LabelFont = style.LabelFont;
    DataFont = style.DataFont;
    CaptionColor = style.CaptionColor;
    LabelColor = style.LabelColor;
    DataColor = style.DataColor;
    DataSumColor = style.DataSumColor;
    LabelSumColor = style.LabelSumColor;
    GridColor = style.Color;
}

int TDecisionGridRpt::bandWidth(const Report &report)
{
    // Converts the page width from millimetres to pixels, truncated: 190 mm gives int(190 × 96 /
    // 25.4) = 718.
    return int(report.pageWidth() * pixelsPerInch / millimetresPerInch);
}

bool TDecisionGridRpt::PrintToPdf(const QString &path)
{
    bool written = false;
    // Stays false without a grid, because run then never calls the output.
    run([&](Report &report) { written = report.printToPdf(path); });
    return written;
}

ReportDocument TDecisionGridRpt::document(const QPageLayout &layout)
{
    // Without a grid, the empty document for the layout comes back.
    ReportDocument pages(layout);
    run([&](Report &report) { pages = report.generate(layout); });
    return pages;
}

ReportSheet TDecisionGridRpt::table()
{
    ReportSheet sheet;
    run([&](Report &report) {
        sheet.setTitle(report.title());
        auto text = [this](int col, int row) {
            const QString cell = m_grid->cellText(col, row);
            return cell == QLatin1String("[Error]") ? QString() : cell.simplified();
        };
        // A caption over the value columns ("FAVORECIDO") names each of them.
        QStringList header(m_printedColumns);
        // Header rows have the negative indices -m_fixedRows to -1, and caption restarts empty on
        // each row. Above the last header row, a blank cell over a value column repeats the
        // caption to its left. So "FAVORECIDO" over column 0, with blanks over columns 1 and 2,
        // names all three; the texts of row -1 are then appended after a space.
        for (int row = -m_fixedRows; row < 0; ++row) {
            QString caption;
            for (int i = 0; i < m_printedColumns; ++i) {
                // Printed label i is grid column i − m_fixedCols + 1, which skips the outline
                // column: with 2 fixed columns, label 0 is column -1 and label 1 is column 0.
                const int col = i - m_fixedCols + 1;
                QString part = text(col, row);
                if (row < -1 && col >= 0)
                    part = part.isEmpty() ? caption : (caption = part);
                if (!part.isEmpty())
                    header[i] += (header[i].isEmpty() ? QString() : QStringLiteral(" ")) + part;
            }
        }
        sheet.setHeader(header);
        // Data rows 0 to rowCount − fixedRows − 1 are the same rows the feeder prints.
        for (int row = 0; row < m_rowCount - m_fixedRows; ++row) {
            QStringList cells;
            for (int i = 0; i < m_printedColumns; ++i)
                cells << ReportSheet::fromPrinted(text(i - m_fixedCols + 1, row));
            sheet.addRow(cells);
        }
    });
    return sheet;
}

void TDecisionGridRpt::run(const std::function<void(Report &)> &output)
{
    // Without a grid, nothing is prepared and no report is touched.
    if (!m_grid)
        return;
    m_colCount = m_grid->columnCount();
    m_fixedCols = m_grid->fixedCols();
    m_rowCount = m_grid->rowCount();
    m_fixedRows = m_grid->fixedRows();
    prepare();
    // The guard runs cleanUp even when output throws, so a borrowed report gets its labels removed
    // and its settings back.
    const auto cleanUpAfter = qScopeGuard([this] { cleanUp(); });
    output(*m_report);
}

void TDecisionGridRpt::prepare()
{
    m_band = nullptr;
    m_bandCreated = false;
    // A borrowed report keeps its data source for cleanUp and reuses its detail band when it has
    // one.
    if (!m_quickRep) {
        m_ownReport = std::make_unique<Report>();
        m_report = m_ownReport.get();
    } else {
        m_report = m_quickRep;
        m_savedDataSource = m_report->dataSource();
        m_band = m_report->band(ReportBand::Kind::Detail);
    }
    if (!m_band) {
        m_band = &m_report->addBand(ReportBand::Kind::Detail, 0.0);
        m_bandCreated = true;
    }
    // Saved so cleanUp can put it back; the hook installed here rewinds the rows at each print, so
    // printing again starts at the header rows.
    m_savedBeforePrint = m_report->beforePrint();
    m_report->onBeforePrint([this] { resetRows(); });
    m_report->setDataSource(&m_feeder);

    // The outline column is not printed, so one column fewer than the grid has at most.
    m_printedColumns = qMin(bandWidth(*m_report) / ColumnWidth, m_colCount - 1);
    m_band->setHeight(millimetres(RowHeight));
    // The labels go after the band's existing elements; this index lets fillLabels find them and
    // cleanUp erase only them.
    m_firstLabel = m_band->elements().size();
    for (int i = 0; i < m_printedColumns; ++i) {
        const QRectF place(millimetres(i * ColumnWidth), 0.0, millimetres(ColumnWidth),
                           millimetres(RowHeight));
        m_band->addLabel({}, place).setAlignment(Qt::AlignCenter);
    }
    resetRows();
}

void TDecisionGridRpt::resetRows()
{
    m_currentRow = -m_fixedRows;
}

void TDecisionGridRpt::RowFeeder::next()
{
    // Moves to the next grid row and fills the labels only while rows remain.
    ++m_owner.m_currentRow;
    if (!atEnd())
        m_owner.fillLabels();
}

bool TDecisionGridRpt::RowFeeder::atEnd() const
{
    // Past the last data row: with 3 fixed rows and 10 rows in all, rows -3 to 6 print, 10
    // details.
    return m_owner.m_currentRow > m_owner.m_rowCount - m_owner.m_fixedRows - 1;
}

void TDecisionGridRpt::fillLabels()
{
    for (int i = 0; i < m_printedColumns; ++i)
        paint(m_band->elements()[m_firstLabel + i], i - m_fixedCols + 1);
}

// Cells the grid cannot address print blank; colours and fonts follow the kind of cell.
void TDecisionGridRpt::paint(ReportElement &label, int col) const
{
    const int row = m_currentRow;
    const QString text = m_grid->cellText(col, row);
    label.setText(text == QLatin1String("[Error]") ? QString() : text);
    label.setFrame(ShowGridLines ? ReportFrameAll : ReportFrame());
    // Clears the size that fitText may have shrunk for the previous row's text.
    label.setFontSize(0.0);
    if (!PrintInColor) {
        // In monochrome, texts keep the report's font and are fitted against it.
        fitText(label, m_report->font());
        return;
    }
    using Cube = DecisionCube;
    const Cube::CellState state = m_grid->cellState(col, row);
    const bool sum = state & Cube::Sum;
    const bool caption = state & (Cube::RowCaption | Cube::ColCaption);
    const bool value = state & (Cube::RowValue | Cube::ColValue);
    QColor color;
    const QFont *font = &LabelFont;
    // In header rows, captions take the caption colour and font and value headers take the label
    // colours; other header cells take the grid colour, and the sum colour on sums. Row-header
    // columns (col < 0) take the label colours, and the remaining cells are data in the data font.
    if (row < 0) {
        if (caption) {
            color = CaptionColor;
            font = &CaptionFont;
        } else if (value) {
            color = sum ? LabelSumColor : LabelColor;
        } else {
            color = sum ? LabelSumColor : GridColor;
        }
    } else if (col < 0) {
        color = sum ? LabelSumColor : LabelColor;
    } else {
        color = sum ? DataSumColor : DataColor;
        font = &DataFont;
    }
    label.setBackground(color);
    // Only a caption uses the caption font colour; every other cell prints black.
    label.setColor(font == &CaptionFont ? CaptionFontColor : QColor(Qt::black));
    setFont(label, *font);
    fitText(label, *font);
}

void TDecisionGridRpt::cleanUp()
{
    // An own report goes with its labels. A borrowed one loses the added labels first, then gets
    // back its data source and hook, and loses the detail band only if prepare created it.
    if (m_ownReport) {
        m_ownReport.reset();
    } else if (m_report) {
        auto &elements = m_band->elements();
        elements.erase(elements.begin() + m_firstLabel, elements.end());
        m_report->setDataSource(m_savedDataSource);
        m_report->onBeforePrint(m_savedBeforePrint);
        if (m_bandCreated)
            m_report->removeBand(ReportBand::Kind::Detail);
    }
    m_report = nullptr;
    m_band = nullptr;
    m_savedDataSource = nullptr;
    m_savedBeforePrint = {};
}
