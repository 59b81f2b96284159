#pragma once

#include <QTableView>

class DecisionCube;

// A pivot grid: the cube's cells with its header rows and columns, drawn in the cube's
// colours. Dragging a dimension's caption onto the other header area swaps rows and columns.
class TDecisionGrid : public QTableView {
    Q_OBJECT

public:
    explicit TDecisionGrid(QWidget *parent = nullptr);

    void setDecisionSource(DecisionCube *cube);
    DecisionCube *decisionSource() const { return m_cube; }

    // As tall as its rows, up to a dozen; the rest scrolls.
    QSize sizeHint() const override;

private:
    void arrange();

    DecisionCube *m_cube = nullptr;
};
