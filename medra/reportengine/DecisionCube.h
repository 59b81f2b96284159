#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFlags>
#include <QFont>
#include <QHash>
#include <QStringList>
#include <QVariant>

#include <optional>

class Dataset;

// How a pivot grid is drawn: sizes in screen pixels, fonts and background colours by the
// kind of cell. The printed grid copies them.
struct DecisionGridStyle {
    int DefaultColWidth = 100;
    int DefaultRowHeight = 20;
    QFont CaptionFont;
    QColor CaptionFontColor = Qt::black;
    QFont LabelFont;
    QFont DataFont;
    QColor CaptionColor = Qt::white;
    QColor LabelColor = Qt::white;
    QColor LabelSumColor = Qt::white;
    QColor DataColor = Qt::white;
    QColor DataSumColor; // invalid: none, the grid's own colour shows
    QColor Color = Qt::white; // the grid's own background
};

// A pivot of rows of a data set: one dimension on the rows, the other on the columns, each
// cell the sum of a measure over the rows with those two values. The model is the whole grid
// as it is drawn and printed: fixed header rows and columns first, then the data. In grid
// coordinates data cells start at 0 and header cells count down from -1; the leftmost fixed
// column is the outline column, empty.
//
// The user pivots by dragging one dimension's caption onto the other's header area.
class DecisionCube : public QAbstractTableModel {
    Q_OBJECT

public:
    enum CellKind {
        RowCaption = 0x1,
        ColCaption = 0x2,
        Sum = 0x4,
        RowValue = 0x8,
        ColValue = 0x10,
    };
    Q_DECLARE_FLAGS(CellState, CellKind)

    explicit DecisionCube(QObject *parent = nullptr);

    // A dimension is a field of the rows; with a list of values only those form rows or
    // columns, in the list's order, and rows of any other value are counted nowhere.
    // Without one the values found are sorted. A null value is counted nowhere.
    void setDimensions(const QString &rowField, const QString &colField);
    void setDimensionValues(const QString &field, const QStringList &values);
    void setSummary(const QString &field, const QString &displayFormat);
    void setTotals(bool totals);

    // Reads the rows afresh: from a dataset, or from plain values in the order of fields.
    void load(const Dataset &dataset);
    void load(const QStringList &fields, const QList<QVariantList> &rows);
    void clear();

    // Swaps the dimensions of rows and columns.
    void pivot();

    QString rowDimension() const { return m_fields[m_rowDim]; }
    QString colDimension() const { return m_fields[1 - m_rowDim]; }
    // The values along each axis, without the totals.
    const QStringList &rowValues() const { return m_values[m_rowDim]; }
    const QStringList &colValues() const { return m_values[1 - m_rowDim]; }
    // The sum of a data cell (row and column count from 0); none when no row fell in it.
    std::optional<double> sum(int row, int col) const;
    QString format(double value) const;
    QString displayFormat() const { return m_mask; }

    int fixedCols() const { return 2; }
    int fixedRows() const { return 2; }
    // "[Error]" outside the grid.
    QString cellText(int col, int row) const;
    CellState cellState(int col, int row) const;

    DecisionGridStyle &style() { return m_style; }
    const DecisionGridStyle &style() const { return m_style; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

private:
    using Key = std::pair<int, int>; // value indexes of the first and second dimension

    void rebuild(const QStringList &fields, const QList<QVariantList> &rows);
    QStringList valuesOf(int dim, const QStringList &found) const;
    int dataRows() const;
    int dataCols() const;
    bool inGrid(int col, int row) const;
    bool isTotalRow(int row) const { return m_totals && row == rowValues().size(); }
    bool isTotalCol(int col) const { return m_totals && col == colValues().size(); }
    std::optional<double> cellSum(int col, int row) const;
    QColor background(CellState state, int col, int row) const;
    // Which dimension's header area a model index lies in: 0 rows, 1 columns, -1 none.
    int headerArea(const QModelIndex &index) const;

    QString m_fields[2];
    QStringList m_domain[2];
    QStringList m_values[2];
    QString m_summary;
    QString m_mask;
    QHash<Key, double> m_sums;
    int m_rowDim = 0; // which dimension lies on the rows
    bool m_totals = false;
    DecisionGridStyle m_style;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DecisionCube::CellState)
