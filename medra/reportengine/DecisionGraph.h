#pragma once

#include <QChartView>

class DecisionCube;

// The bar chart of a pivot: one bar per column of the grid in each of its rows, side by side,
// with a legend naming the columns. It follows the cube, also when the user pivots.
class TDecisionGraph : public QChartView {
    Q_OBJECT

public:
    explicit TDecisionGraph(QWidget *parent = nullptr);

    void setDecisionSource(DecisionCube *cube);
    void setTitle(const QString &title);

    // The same chart, for a page: drawn into the rectangle in the painter's units.
    static void render(const DecisionCube &cube, const QString &title, QPainter &painter,
                       const QRectF &target);

private:
    static void build(QChart &chart, const DecisionCube &cube, const QString &title);
    void rebuild();

    DecisionCube *m_cube = nullptr;
    QString m_title;
};
