#include "DecisionGraph.h"

#include "DecisionCube.h"
#include "ReportStyle.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QLocale>
#include <QPainter>
#include <QValueAxis>

namespace {

// A page's chart is laid out at this width in screen pixels, then drawn scaled to the page, in
// vectors: the proportions of the window's chart, and its words are text in the PDF.
constexpr qreal pageChartWidth = 960.0;

// Distinct colours, so that side-by-side bars of neighbouring columns never blend.
const QColor barColors[]
    = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
       QColor(0xff, 0x7f, 0x0e), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
       QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f)};

// "%.3f" for "###,###,###,##0.000": the decimals the grid shows.
QString labelFormat(const QString &mask)
{
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    const qsizetype decimals = point < 0 ? 0 : mask.size() - point - 1;
    return QStringLiteral("%.%1f").arg(decimals);
}

// In the reports' family, and without ligatures so that a chart's words are found in its PDF
// as they are written.
QFont unshaped(QFont font)
{
    font.setFamily(reportFontFamily);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void unshapeAxis(QAbstractAxis &axis)
{
    axis.setLabelsFont(unshaped(axis.labelsFont()));
    axis.setTitleFont(unshaped(axis.titleFont()));
}

} // namespace

TDecisionGraph::TDecisionGraph(QWidget *parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setMinimumHeight(280);
}

void TDecisionGraph::setDecisionSource(DecisionCube *cube)
{
    if (m_cube)
        disconnect(m_cube, nullptr, this, nullptr);
    m_cube = cube;
    if (cube)
        connect(cube, &QAbstractItemModel::modelReset, this, &TDecisionGraph::rebuild);
    rebuild();
}

void TDecisionGraph::setTitle(const QString &title)
{
    m_title = title;
    chart()->setTitle(title);
}

void TDecisionGraph::rebuild()
{
    if (m_cube)
        build(*chart(), *m_cube, m_title);
}

void TDecisionGraph::build(QChart &chart, const DecisionCube &cube, const QString &title)
{
    chart.removeAllSeries();
    for (QAbstractAxis *axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    chart.setTitle(title);
    QFont titleFont;
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    chart.setTitleFont(unshaped(titleFont));
    chart.setLocalizeNumbers(true);
    chart.setLocale(QLocale());
    chart.legend()->setAlignment(Qt::AlignBottom);
    chart.legend()->setFont(unshaped(chart.legend()->font()));
    if (cube.rowValues().isEmpty() || cube.colValues().isEmpty())
        return;

    auto *series = new QBarSeries;
    for (int col = 0; col < cube.colValues().size(); ++col) {
        auto *set = new QBarSet(cube.colValues().at(col));
        set->setColor(barColors[col % std::size(barColors)]);
        set->setBorderColor(set->color().darker(130));
        for (int row = 0; row < cube.rowValues().size(); ++row)
            set->append(cube.sum(row, col).value_or(0.0));
        series->append(set);
    }
    series->setBarWidth(0.8);
    chart.addSeries(series);

    auto *categories = new QBarCategoryAxis;
    categories->append(cube.rowValues());
    categories->setTitleText(cube.rowDimension());
    chart.addAxis(categories, Qt::AlignBottom);
    unshapeAxis(*categories); // after the theme gave the axis its fonts
    series->attachAxis(categories);

    auto *values = new QValueAxis;
    values->setLabelFormat(labelFormat(cube.displayFormat()));
    values->setTitleText(QStringLiteral("Valor (R$)"));
    chart.addAxis(values, Qt::AlignLeft);
    unshapeAxis(*values);
    series->attachAxis(values);
    values->setMin(0.0);
    values->applyNiceNumbers();
}

void TDecisionGraph::render(const DecisionCube &cube, const QString &title, QPainter &painter,
                            const QRectF &target)
{
    QGraphicsScene scene;
    auto *chart = new QChart;
    scene.addItem(chart);
    const QSizeF size(pageChartWidth, pageChartWidth * target.height() / target.width());
    chart->setGeometry(QRectF(QPointF(0.0, 0.0), size));
    build(*chart, cube, title);
    // The chart lays its axes and legend out on the next pass of the event loop.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, target, chart->geometry());
    painter.restore();
}
