#include "DecisionGraph.h"

#include "DecisionCube.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QValueAxis>

namespace {

// A page's chart is drawn at this width in screen pixels, then scaled as an image of this
// many times the pixels: sharp on paper, with the proportions of the window's chart.
constexpr qreal pageChartWidth = 960.0;
constexpr qreal imageScale = 3.0;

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
    chart.setTitleFont(titleFont);
    chart.setLocalizeNumbers(true);
    chart.setLocale(QLocale());
    chart.legend()->setAlignment(Qt::AlignBottom);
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
    series->attachAxis(categories);

    auto *values = new QValueAxis;
    values->setLabelFormat(labelFormat(cube.displayFormat()));
    values->setTitleText(QStringLiteral("Valor (R$)"));
    chart.addAxis(values, Qt::AlignLeft);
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

    QImage image((size * imageScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(imageScale);
    image.fill(Qt::white);
    {
        QPainter imagePainter(&image);
        imagePainter.setRenderHint(QPainter::Antialiasing);
        scene.render(&imagePainter, QRectF(QPointF(0.0, 0.0), size), chart->geometry());
    }
    painter.drawImage(target, image);
}
