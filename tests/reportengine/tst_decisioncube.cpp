/*
 * Checks the pivot model that sums VALOR by state (rows) and by kind of FAVORECIDO (columns),
 * where the kinds are fixed beforehand. Each test builds a cube through monta and reads it back
 * through cellText and cellState. Their coordinates put header rows and header columns at negative
 * numbers and data from 0. texto turns the whole grid into rows of strings so that an expected
 * grid is compared in one step. The drag test works through model indexes instead, which start at
 * 0 at the top-left corner.
 */
#include "reportengine/DecisionCube.h"

#include <QMimeData>
#include <QtTest>

using Rows = QList<QVariantList>;
using Grid = QList<QStringList>;

namespace {

// Order of the values in each row passed to load.
const QStringList campos = {"FAVORECIDO", "UF", "VALOR"};
// The kinds as they come from the data, padded with spaces; the grid shows them trimmed.
const QStringList tipos = {"Distribuidora     ", "Drogaria/Farmácia ", "Industria Privada "};

// The whole grid as text, the outline column left out: header rows first.
Grid texto(const DecisionCube &cube)
{
    Grid grid;
    // Rows run from -fixedRows, the caption row, and columns from -1, the row caption column;
    // column -2, the outline column, is skipped. The one-cell case gives three lines: the caption,
    // UF with the kind, and SE with the sum.
    for (int row = -cube.fixedRows(); row < cube.rowCount() - cube.fixedRows(); ++row) {
        QStringList linha;
        for (int col = -1; col < cube.columnCount() - cube.fixedCols(); ++col)
            linha << cube.cellText(col, row);
        grid << linha;
    }
    return grid;
}

void monta(DecisionCube &cube, const Rows &linhas)
{
    // UF goes on rows and FAVORECIDO on columns; only the listed kinds can become columns, and a
    // listed kind with no data gets no column.
    cube.setDimensions("UF", "FAVORECIDO");
    cube.setDimensionValues("FAVORECIDO", tipos);
    // Sums VALOR and shows it with dots for thousands and a comma for decimals, so 1234.5 prints
    // as 1.234,500.
    cube.setSummary("VALOR", "###,###,###,##0.000");
    cube.load(campos, linhas);
}

} // namespace

// The pivot of rows by state and kind: which rows and columns it has, what each cell sums.
class TestDecisionCube : public QObject {
    Q_OBJECT

private Q_SLOTS:

    void cells_data()
    {
        QTest::addColumn<Rows>("linhas");
        QTest::addColumn<Grid>("grade");
        const QStringList cabecalho = {"", "FAVORECIDO"};
        // With no data there is no caption text, no column and no row, only the row caption UF.
        QTest::newRow("empty data set") << Rows() << Grid {{""}, {"UF"}};
        QTest::newRow("one cell") << Rows {{"Distribuidora     ", "SE", 1234.5}}
                                  << Grid {cabecalho, {"UF", "Distribuidora"}, {"SE", "1.234,500"}};
        // SE's two Drogaria rows sum to 15,250; BA has no Industria row, so that cell is blank; BA
        // sorts before SE although SE comes first in the data.
        QTest::newRow("two states by two kinds, sums and a gap")
            << Rows {{"Drogaria/Farmácia ", "SE", 10.0},
                     {"Drogaria/Farmácia ", "SE", 5.25},
                     {"Industria Privada ", "SE", 1000000.0},
                     {"Drogaria/Farmácia ", "BA", 0.001}}
            << Grid {{"", "FAVORECIDO", ""},
                     {"UF", "Drogaria/Farmácia", "Industria Privada"},
                     {"BA", "0,001", ""},
                     {"SE", "15,250", "1.000.000,000"}};
        // Outro is not a listed kind, so its rows add to no cell, and PE, which has only Outro
        // rows, gets no row.
        QTest::newRow("a kind outside the list counted nowhere")
            << Rows {{"Distribuidora     ", "SE", 1.0}, {"Outro", "SE", 7.0}, {"Outro", "PE", 9.0}}
            << Grid {cabecalho, {"UF", "Distribuidora"}, {"SE", "1,000"}};
        // A null state or a null value leaves its row out of every sum.
        QTest::newRow("null state or value counted nowhere")
            << Rows {{"Distribuidora     ", "SE", 2.0},
                     {"Distribuidora     ", QVariant(), 7.0},
                     {"Industria Privada ", "SE", QVariant()}}
            << Grid {{"", "FAVORECIDO", ""},
                     {"UF", "Distribuidora", "Industria Privada"},
                     {"SE", "2,000", ""}};
        QTest::newRow("columns in the list's order, whatever the rows' order")
            << Rows {{"Industria Privada ", "SE", 3.0}, {"Distribuidora     ", "AL", 1.0}}
            << Grid {{"", "FAVORECIDO", ""},
                     {"UF", "Distribuidora", "Industria Privada"},
                     {"AL", "1,000", ""},
                     {"SE", "", "3,000"}};
    }

    void cells()
    {
        QFETCH(Rows, linhas);
        QFETCH(Grid, grade);
        DecisionCube cube;
        monta(cube, linhas);
        QCOMPARE(texto(cube), grade);
        // rowCount and columnCount include the fixed header rows and columns. The grid's two
        // header lines and its row caption column are subtracted, leaving one per data row or
        // column.
        QCOMPARE(cube.rowCount(), cube.fixedRows() + grade.size() - 2);
        QCOMPARE(cube.columnCount(), cube.fixedCols() + grade.first().size() - 1);
    }

    void outsideTheGridIsAnError_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        // With two states, two kinds and no totals, valid columns and valid rows both run from -2
        // to 1.
        QTest::newRow("left of the outline column") << -3 << 0;
        QTest::newRow("above the caption row") << 0 << -3;
        QTest::newRow("right of the last column") << 2 << 0;
        QTest::newRow("below the last row") << 0 << 2;
    }

    void outsideTheGridIsAnError()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        DecisionCube cube;
        monta(cube, {{"Distribuidora     ", "SE", 1.0}, {"Industria Privada ", "BA", 2.0}});
        // Outside the grid, the text is [Error] and the state has no flag.
        QCOMPARE(cube.cellText(col, row), QString("[Error]"));
        QCOMPARE(cube.cellState(col, row), DecisionCube::CellState());
        QCOMPARE(cube.cellText(-2, 0), QString()); // the outline column is in the grid
    }

    void cellKinds()
    {
        using C = DecisionCube;
        DecisionCube cube;
        monta(cube, {{"Distribuidora     ", "SE", 1.0}, {"Industria Privada ", "BA", 2.0}});
        // Checks the column caption, the row caption, a column value, a row value and a data cell
        // with no flag.
        QCOMPARE(cube.cellState(0, -2), C::CellState(C::ColCaption));
        QCOMPARE(cube.cellState(-1, -1), C::CellState(C::RowCaption));
        QCOMPARE(cube.cellState(1, -1), C::CellState(C::ColValue));
        QCOMPARE(cube.cellState(-1, 1), C::CellState(C::RowValue));
        QCOMPARE(cube.cellState(1, 1), C::CellState());

        // Totals add a column and a row at index 2, each flagged Sum; SE's 1 and BA's 2 give 3,000
        // in the corner.
        cube.setTotals(true);
        QCOMPARE(texto(cube).last(), (QStringList {"Total", "1,000", "2,000", "3,000"}));
        QCOMPARE(texto(cube).at(1),
                 (QStringList {"UF", "Distribuidora", "Industria Privada", "Total"}));
        QCOMPARE(cube.cellState(2, -1), C::CellState(C::ColValue | C::Sum));
        QCOMPARE(cube.cellState(-1, 2), C::CellState(C::RowValue | C::Sum));
        QCOMPARE(cube.cellState(2, 2), C::CellState(C::Sum));
    }

    // Dropping the row caption onto the column header area swaps rows and columns.
    void draggingACaptionPivots()
    {
        DecisionCube cube;
        monta(cube, {{"Distribuidora     ", "SE", 1.0}, {"Industria Privada ", "BA", 2.0}});
        QSignalSpy reset(&cube, &QAbstractItemModel::modelReset);
        // Model indexes are cell coordinates plus 2. index(1,1) is cell (-1,-1), index(0,2) is
        // cell (0,-2), index(3,3) is data cell (1,1), and index(3,1) is row value cell (-1,1).
        const QModelIndex linhas = cube.index(1, 1); // "UF"
        const QModelIndex colunas = cube.index(0, 2); // "FAVORECIDO"
        QVERIFY(cube.flags(linhas) & Qt::ItemIsDragEnabled);
        // Data cells cannot be dragged.
        QVERIFY(!(cube.flags(cube.index(3, 3)) & Qt::ItemIsDragEnabled));
        std::unique_ptr<QMimeData> arrasto(cube.mimeData({linhas}));
        QVERIFY(arrasto);
        // The row caption cannot be dropped on a row value or on a data cell.
        QVERIFY(!cube.canDropMimeData(arrasto.get(), Qt::CopyAction, -1, -1, cube.index(3, 1)));
        QVERIFY(!cube.canDropMimeData(arrasto.get(), Qt::CopyAction, -1, -1, cube.index(3, 3)));
        QVERIFY(cube.dropMimeData(arrasto.get(), Qt::CopyAction, -1, -1, colunas));
        // A successful drop resets the model exactly once.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(texto(cube),
                 (Grid {{"", "UF", ""},
                        {"FAVORECIDO", "BA", "SE"},
                        {"Distribuidora", "", "1,000"},
                        {"Industria Privada", "2,000", ""}}));
        QCOMPARE(cube.rowDimension(), QString("FAVORECIDO"));

        // After the swap, index(0,2) holds UF; dropping it on the row area swaps back, and the
        // states are rows again in ascending order.
        std::unique_ptr<QMimeData> volta(cube.mimeData({cube.index(0, 2)}));
        QVERIFY(cube.dropMimeData(volta.get(), Qt::CopyAction, -1, -1, cube.index(3, 1)));
        QCOMPARE(cube.rowValues(), (QStringList {"BA", "SE"}));
    }
};

QTEST_MAIN(TestDecisionCube)
#include "tst_decisioncube.moc"
