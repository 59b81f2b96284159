/*
 * Checks TDBGridSearch, the incremental search that opens as a modal box when the hot key F8 is
 * pressed over a grid bound to the medicine list. pressHotKey schedules the test's steps to run
 * inside that box's event loop, presses F8, and reports whether a box opened. RecordingGrid notes
 * every key it receives, so tests can tell whether F8 also reached the grid. The tests cover
 * prefix matching with and without case and accents, and restoring the position on any close but
 * Enter. They also cover digit-only input and matching by value on numeric columns, the hot key
 * with Shift or while disabled, the data field setting, and the box's width and screen position.
 */
#include "ProgramFixture.h"

#include "data/UDMPrincipal.h"
#include "framework/DBGrid.h"
#include "framework/gridsrch.h"
#include "framework/grs_dlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A grid that notes the keys it was given.
class RecordingGrid : public TDBGrid {
public:
    using TDBGrid::TDBGrid;
    // Key codes in the order they arrived; the tests count F8 in this list.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        keys << event->key();
        // Every key is passed on, so recording does not change how the grid behaves.
        TDBGrid::keyPressEvent(event);
    }
};

} // namespace

// The incremental search on the medicine list (ordered by description), driven by keys.
class TestGridSearch : public QObject, private ProgramFixture {
    Q_OBJECT

private:
    std::unique_ptr<RecordingGrid> m_grid;
    std::unique_ptr<TDBGridSearch> m_search;
    Dataset *ds() { return &DMPrincipal->Tb_Elenco_Minimo; }
    // The description at the dataset's current record, which is where the search leaves the
    // result.
    QString current() { return ds()->fieldByName("DS_MEDICAMENTO")->asString(); }

    // Runs steps on the search box once it is open; false when none opened.
    bool pressHotKey(const std::function<void(TfdbgridSearchdlg *)> &steps,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        bool opened = false;
        // The zero-delay timer fires inside the modal box's own event loop, started by the F8
        // press below. Only there can the box be found and driven; without it keyClick would block
        // until a user closed the box.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<TfdbgridSearchdlg *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = true;
            steps(dialog);
            // Rejects the box if the steps left it open, so that the key press below returns.
            if (dialog->isVisible())
                dialog->reject();
        });
        QTest::keyClick(m_grid.get(), Qt::Key_F8, modifiers);
        // Lets events posted while the box closed run before the test checks the result.
        QCoreApplication::processEvents();
        return opened;
    }

    void searchColumn(const QString &field)
    {
        // The search runs on the grid's current column, so the current index is set to row 0 in
        // the field's column.
        m_grid->setCurrentIndex(
            m_grid->model()->index(0, m_grid->datasetModel()->columnOf(ds()->fieldByName(field))));
    }

private Q_SLOTS:

    void init()
    {
        setUp();
        ds()->open();
        m_grid = std::make_unique<RecordingGrid>();
        m_grid->setDataSource(&DMPrincipal->dsTb_Elenco_Minimo);
        m_grid->setGeometry(100, 100, 500, 200);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
        m_search = std::make_unique<TDBGridSearch>();
        m_search->setDBGrid(m_grid.get());
        m_search->setHotKey(Qt::Key_F8);
        m_search->setEnabled(true);
        // Searches the description column unless a test picks another.
        searchColumn("DS_MEDICAMENTO");
    }

    void cleanup()
    {
        m_search.reset();
        m_grid.reset();
        tearDown();
    }

    void prefixMovesToFirstMatch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<QString>("found");
        const QString first = "Acetato de dexametasona 1 mg/g creme";
        QTest::newRow("exact case") << "Sin" << false << "Sinvastatina 20 mg comprimido";
        // With case counting, "sin" matches nothing, so the current record stays at the first row.
        QTest::newRow("other case, case counts") << "sin" << false << first;
        QTest::newRow("other case, ignored") << "sIN" << true << "Sinvastatina 20 mg comprimido";
        QTest::newRow("first of several")
            << "Sul" << false << "Sulfadiazina de prata 10 mg/g creme";
        // "Sin" moves to Sinvastatina, and the "x" that matches nothing leaves it there.
        QTest::newRow("no match stays") << "Sinx" << false << "Sinvastatina 20 mg comprimido";
        // Without regard to case, also without regard to accents, as the database orders.
        const QString aas = "Ácido acetilsalicílico 100 mg comprimido";
        QTest::newRow("accent as typed") << "Ácido" << false << aas;
        // With case and accents counting, "acido" matches nothing, so the first record stays.
        QTest::newRow("no accent, accents count") << "acido" << false << first;
        QTest::newRow("no accent, lower case")
            << "acido f" << true << "Ácido fólico 0,2 mg/mL solução oral";
        QTest::newRow("no accent, upper case") << "ACIDO" << true << aas;
        // An accent typed on a plain letter is ignored as well: "ÁLB" finds "Albendazol".
        QTest::newRow("accent typed on a plain letter")
            << "ÁLB" << true << "Albendazol 40 mg/mL suspensão oral";
    }

    // The engine orders the list as a Brazilian reader does: accented initials among the others.
    void medicinesInPortugueseOrder()
    {
        QStringList names;
        // The first six rows must interleave "Acetato" and "Ácido" by their letters. A code-point
        // order would put every "Á" after all the names that start with a plain A.
        for (int row = 0; row < 6; ++row)
            names << ds()->value(row, ds()->fieldByName("DS_MEDICAMENTO")->index()).toString();
        QCOMPARE(
            names,
            (QStringList {"Acetato de dexametasona 1 mg/g creme",
                          "Acetato de medroxiprogesterona 150 mg/mL injetável",
                          "Ácido acetilsalicílico 100 mg comprimido",
                          "Ácido acetilsalicílico 500 mg comprimido",
                          "Ácido fólico 0,2 mg/mL solução oral", "Ácido fólico 5 mg comprimido"}));
    }

    void prefixMovesToFirstMatch()
    {
        QFETCH(QString, typed);
        QFETCH(bool, caseInsensitive);
        QFETCH(QString, found);
        m_search->setCaseInsensitive(caseInsensitive);
        QVERIFY(pressHotKey([&](TfdbgridSearchdlg *dialog) {
            QTest::keyClicks(dialog->Edit, typed);
            QTest::keyClick(dialog->Edit, Qt::Key_Return);
        }));
        QCOMPARE(current(), found);
        // The grid's current row must equal the dataset's record number, so the grid shows what
        // the search found.
        QCOMPARE(m_grid->currentIndex().row(), ds()->recNo());
    }

    void emptyTextGoesToFirstRecord()
    {
        // Starts at record 10, away from the first, so the move back to 0 can be seen.
        ds()->moveTo(10);
        QVERIFY(pressHotKey([&](TfdbgridSearchdlg *dialog) {
            QTest::keyClicks(dialog->Edit, "Sin");
            QTest::keyClick(dialog->Edit, Qt::Key_Backspace);
            QTest::keyClick(dialog->Edit, Qt::Key_Backspace);
            QTest::keyClick(dialog->Edit, Qt::Key_Backspace);
            // Checked while the box is still open: clearing the text moves to the first record at
            // once.
            QCOMPARE(ds()->recNo(), 0);
            QTest::keyClick(dialog->Edit, Qt::Key_Enter);
        }));
        QCOMPARE(ds()->recNo(), 0);
    }

    void anyCloseButEnterRestores_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("closed") << false;
    }

    void anyCloseButEnterRestores()
    {
        QFETCH(bool, escape);
        // Starts at record 7, so there is a position to restore different from where "Sin" leads.
        ds()->moveTo(7);
        const QString before = current();
        QVERIFY(pressHotKey([&](TfdbgridSearchdlg *dialog) {
            QTest::keyClicks(dialog->Edit, "Sin");
            // The search moves the record while typing; Esc or closing the box must undo that
            // move.
            QCOMPARE(current(), QString("Sinvastatina 20 mg comprimido"));
            if (escape)
                QTest::keyClick(dialog->Edit, Qt::Key_Escape);
            else
                dialog->close();
        }));
        QCOMPARE(current(), before);
    }

    void numericColumnRefusesLetters()
    {
        searchColumn("CO_SEQ_MEDICAMENTO");
        QString text;
        QVERIFY(pressHotKey([&](TfdbgridSearchdlg *dialog) {
            QTest::keyClicks(dialog->Edit, "1a2");
            text = dialog->Edit->text();
            QTest::keyClick(dialog->Edit, Qt::Key_Return);
        }));
        // The letter is dropped as it is typed, so "1a2" reads "12" and finds code 12.
        QCOMPARE(text, QString("12"));
        QCOMPARE(ds()->fieldByName("CO_SEQ_MEDICAMENTO")->asInteger(), 12);
    }

    // A number column is searched by the value typed, with or without thousands separators:
    // 9000 finds 9.000 even where 90.000 comes first and begins alike.
    void numberColumnFoundByValue_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("found");
        QTest::newRow("without separator") << "9000" << 9000.0;
        QTest::newRow("with separator") << "9.000" << 9000.0;
        QTest::newRow("the larger, without") << "90000" << 90000.0;
        QTest::newRow("the larger, with") << "90.000" << 90000.0;
        QTest::newRow("with decimals") << "1.234,5" << 1234.5;
        // "900" equals no value and does not stop at 900000, whose text begins with it; the
        // current record keeps 90000.
        QTest::newRow("no such value stays") << "900" << 90000.0;
    }

    void numberColumnFoundByValue()
    {
        QFETCH(QString, typed);
        QFETCH(double, found);
        // Four cities with populations 90000, 1234.5, 9000 and 900000. The texts of the first and
        // the last begin with "9000" and "900", so only a match by value picks the intended row.
        const QList<QPair<int, double>> populacoes {
            {2800100, 90000}, {2800209, 1234.5}, {2800308, 9000}, {2800407, 900000}};
        for (const auto &[cidade, populacao] : populacoes)
            DMPrincipal->IBDatabaseGeral.execute(
                "insert into TB_CIDADE_PACTUACAO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                "CO_FORMA_PACTUACAO, QT_POPULACAO, NU_ANO_CENSO) values ('2003', 'SE', :C, '2', "
                ":P, '2000')",
                {{"C", cidade}, {"P", populacao}});
        Dataset &pactuacao = DMPrincipal->TB_Cidade_Pactuacao;
        pactuacao.open();
        m_grid->setDataSource(&DMPrincipal->DsTB_Cidade_Pactuacao);
        const Field *populacao = pactuacao.fieldByName("QT_POPULACAO");
        m_grid->setCurrentIndex(
            m_grid->model()->index(0, m_grid->datasetModel()->columnOf(populacao)));
        m_search->setCaseInsensitive(true);
        QVERIFY(pressHotKey([&](TfdbgridSearchdlg *dialog) {
            QTest::keyClicks(dialog->Edit, typed);
            // Thousands and decimal separators stay in the box in a number column, unlike letters.
            QCOMPARE(dialog->Edit->text(), typed);
            QTest::keyClick(dialog->Edit, Qt::Key_Return);
        }));
        QCOMPARE(populacao->asFloat(), found);
    }

    void hotKeyWithShiftOpensAndReachesGrid()
    {
        QVERIFY(pressHotKey([](TfdbgridSearchdlg *) {}, Qt::ShiftModifier));
        // With Shift, the box still opens and the F8 also reaches the grid, exactly once.
        QCOMPARE(m_grid->keys.count(Qt::Key_F8), 1);
    }

    void disabledLeavesKeyToGrid()
    {
        m_search->setEnabled(false);
        QVERIFY(!pressHotKey([](TfdbgridSearchdlg *) {}));
        // When disabled, no box opens and the grid receives the F8 itself.
        QCOMPARE(m_grid->keys.count(Qt::Key_F8), 1);
    }

    void dataFieldPreferredOverSelectedColumn()
    {
        // The data field set here takes precedence over the selected description column, so the
        // numeric column's rule applies: "S" is dropped and "7" kept.
        m_search->setDataField("CO_SEQ_MEDICAMENTO");
        QString text;
        QVERIFY(pressHotKey([&](TfdbgridSearchdlg *dialog) {
            QTest::keyClicks(dialog->Edit, "S7");
            text = dialog->Edit->text();
        }));
        QCOMPARE(text, QString("7"));
    }

    void boxAsWideAsColumn_data()
    {
        QTest::addColumn<int>("columnWidth");
        QTest::addColumn<int>("boxWidth");
        // The box is the column width plus 4 with a minimum of 50, and the edit is 4 narrower than
        // the box: 180 gives 184 and 180; 20 gives 50 and 46.
        QTest::newRow("wide column") << 180 << 184;
        QTest::newRow("narrow column") << 20 << 50;
    }

    void boxAsWideAsColumn()
    {
        QFETCH(int, columnWidth);
        QFETCH(int, boxWidth);
        const int column = m_grid->datasetModel()->columnOf(ds()->fieldByName("DS_MEDICAMENTO"));
        m_grid->setColumnWidth(column, columnWidth);
        int width = 0;
        int editWidth = 0;
        QVERIFY(pressHotKey([&](TfdbgridSearchdlg *dialog) {
            width = dialog->width();
            editWidth = dialog->Edit->width();
        }));
        QCOMPARE(width, boxWidth);
        QCOMPARE(editWidth, boxWidth - 4);
    }

    void boxPlacedByRoomOnScreen_data()
    {
        QTest::addColumn<QRect>("grid");
        QTest::addColumn<QPoint>("box");
        // Expected positions are derived from the primary screen's height.
        const int screen = QGuiApplication::primaryScreen()->geometry().height();
        // With room below, the box opens at the grid's bottom-left corner: (100, 100 + 200).
        QTest::newRow("below") << QRect(100, 100, 400, 200) << QPoint(100, 300);
        // A grid that ends at the screen bottom puts the box 25 pixels above its top, with x moved
        // from -20 to 0 to stay on screen.
        QTest::newRow("above") << QRect(-20, screen - 100, 400, 100)
                               << QPoint(0, screen - 100 - 25);
        // A grid that fills the screen below y 10 has room neither below nor above, so the box
        // sits at the screen bottom, 25 pixels up.
        QTest::newRow("screen bottom")
            << QRect(100, 10, 400, screen - 10) << QPoint(100, screen - 25);
    }

    void boxPlacedByRoomOnScreen()
    {
        QFETCH(QRect, grid);
        QFETCH(QPoint, box);
        m_grid->setGeometry(grid);
        // Lets the new geometry take effect before the box reads the grid's position.
        QCoreApplication::processEvents();
        QPoint at;
        QVERIFY(pressHotKey([&](TfdbgridSearchdlg *dialog) { at = dialog->pos(); }));
        QCOMPARE(at, box);
    }
};

QTEST_MAIN(TestGridSearch)
#include "tst_gridsearch.moc"
