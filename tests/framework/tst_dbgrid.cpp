/*
 * Checks how TDBGrid sizes its columns, using a one-row query of an 80-character description, a
 * negative amount with a thousands format and a date. Before each test the dataset is built with
 * its labels and format, opened and wrapped in a data source. After each test the source is
 * dropped before the dataset. The tests check three things. The grid's model loses its columns
 * once its source and dataset are gone. The amount and date columns are never narrower than their
 * content, while the text column is the one that gives way. The grid's minimum size hint leaves
 * room for all its columns.
 */
#include "ProgramFixture.h"

#include "data/UDMPrincipal.h"
#include "framework/DBGrid.h"

#include <QHeaderView>
#include <QtTest>

#include <memory>

// Column widths of the data grid on a row of a long text, an amount and a date.
class TestDBGrid : public QObject, private ProgramFixture {
    Q_OBJECT

private:
    std::unique_ptr<Dataset> m_ds;
    std::unique_ptr<DataSource> m_source;

private Q_SLOTS:

    void init()
    {
        setUp();
        m_ds = std::make_unique<Dataset>(DMPrincipal->IBDatabaseGeral);
        // RDB$DATABASE is the one-row system table of Firebird/InterBase, so the query returns
        // exactly one row.
        m_ds->setSql({"select cast('Acetato de medroxiprogesterona 150 mg/mL injetável' as "
                      "varchar(80)) DS, cast(-987654321.25 as double precision) VL, "
                      "cast('28-DEC-2003' as date) DT from RDB$DATABASE"});
        m_ds->addField("DS", FieldType::String, 80).setDisplayLabel("Medicamento");
        // With thousands grouping and two decimals, the nine-digit negative amount is the widest
        // value the amount column must show whole.
        m_ds->addField("VL", FieldType::Float).setDisplayFormat("###,###,##0.00");
        // The one-letter label keeps the header narrower than the date value it sits over.
        m_ds->addField("DT", FieldType::Date).setDisplayLabel("D");
        m_ds->open();
        m_source = std::make_unique<DataSource>();
        m_source->setDataset(m_ds.get());
    }

    void cleanup()
    {
        m_source.reset();
        m_ds.reset();
        tearDown();
    }

    // A window's data source and dataset are members, gone before its child grid.
    void gridOutlivingItsDataHoldsNoColumns()
    {
        TDBGrid grid;
        grid.setDataSource(m_source.get());
        QCOMPARE(grid.model()->columnCount(), 3);
        // Source and dataset are destroyed while the grid still exists, in the same order as the
        // comment above describes for a window.
        m_source.reset();
        m_ds.reset();
        QCOMPARE(grid.model()->columnCount(), 0);
    }

    void amountsAndDatesNeverCut_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("textWhole");
        QTest::newRow("room to spare") << 900 << true;
        // At 300 pixels the description no longer fits, and it alone is cut.
        QTest::newRow("narrow grid") << 300 << false;
    }

    void amountsAndDatesNeverCut()
    {
        QFETCH(int, width);
        QFETCH(bool, textWhole);
        TDBGrid grid;
        grid.setDataSource(m_source.get());
        grid.resize(width, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QAbstractItemView &view = grid;
        const QFontMetrics metrics = grid.fontMetrics();
        // What a cell needs to show its whole text, as the view measures it.
        QVERIFY(grid.columnWidth(1) >= view.sizeHintForColumn(1));
        QVERIFY(grid.columnWidth(2) >= view.sizeHintForColumn(2));
        // The date column must be strictly wider than "28/12/2003", the date as displayed.
        QVERIFY(grid.columnWidth(2) > metrics.horizontalAdvance("28/12/2003"));
        QCOMPARE(grid.columnWidth(0) >= view.sizeHintForColumn(0), textWhole);
        if (textWhole) // the last column reaches the grid's right edge
            QCOMPARE(grid.horizontalHeader()->length(), grid.viewport()->width());
    }

    void asksForRoomForItsColumns()
    {
        TDBGrid grid;
        grid.setDataSource(m_source.get());
        // Resized to its own minimum width hint; the header's total length must still fit inside
        // the viewport.
        grid.resize(grid.minimumSizeHint().width(), 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(grid.horizontalHeader()->length() <= grid.viewport()->width());
    }
};

QTEST_MAIN(TestDBGrid)
#include "tst_dbgrid.moc"
