/*
 * Drives three maintenance windows through key strokes against a database set up per test: the
 * state and municipal transfer exceptions, the standard transfer, and the minimum medicine list.
 * Each test opens one window with abre, answers its questions through m_messages, presses function
 * keys (F2 new, F3 edit, F4 delete, F5 save, F7 grid, F10 close) and then checks both the stored
 * rows and the widgets. init and cleanup bracket every test, so each one starts from an empty
 * window and fresh data. The data-driven test runs one body against three windows to check where
 * focus lands after New.
 */
#include "JanelaFixture.h"

#include "data/AnosCompetencia.h"
#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"
#include "masterdata/uElencoMinimo.h"
#include "masterdata/uExcessaoEstadual.h"
#include "masterdata/uExcessaoMunicipal.h"
#include "masterdata/uRepasseMestre.h"

#include <QRadioButton>
#include <QToolButton>

namespace {

// Municipality code used both in the typed selection and in the query that finds the saved row; it
// must match the code the database gives Aracaju.
constexpr int aracaju = 2800308;

} // namespace

// The two transfer exception windows and the agreed medicine list, by key strokes.
class TestExcecoesElenco : public QObject, private JanelaFixture {
    Q_OBJECT

private Q_SLOTS:
    void init() { setUp(); }

    // The window is closed before tearDown, so it never outlives the data it is bound to.
    void cleanup()
    {
        fecha();
        tearDown();
    }

    // The amount typed with the keypad's decimal key, then the same year and state again.
    void excecaoEstadual()
    {
        auto *w = abre<TfrmExcessaoEstadual>();
        // The year list runs from 2001 to next year; for example, in 2026 the last item is 2027.
        QCOMPARE(w->DBBoxAno->itemText(0), QString("2001"));
        QCOMPARE(w->DBBoxAno->itemText(w->DBBoxAno->count() - 1),
                 QString::number(AnosCompetencia::hoje().year() + 1));
        // Two answers, one for each F5 in this test: the first save and the duplicate attempt.
        m_messages->answer({true, true});
        tecla(Qt::Key_F2);
        digita(w->DBBoxAno, "2003");
        tecla(Qt::Key_Return);
        // Return after the year must move focus to the state box, or the next key strokes would go
        // to the wrong control.
        QCOMPARE(QApplication::focusWidget(), w->DBBoxEstado);
        QTest::keyClicks(w->DBBoxEstado, "SE");
        tecla(Qt::Key_Return);
        QTest::keyClicks(w->DBEdit1, "0");
        // The keypad's decimal key must produce the decimal separator, so "0", keypad period and
        // "75" store 0.75 and show "0,75".
        tecla(Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClicks(w->DBEdit1, "75");
        tecla(Qt::Key_F5);
        QCOMPARE(valor("select VL_REPASSE_ESTADUAL_EXCESSAO from TB_REPASSE_ESTADUAL_EXCESSAO "
                       "where NU_ANO_COMPET = '2003' and CO_UF = 'SE'")
                     .toDouble(),
                 0.75);
        QCOMPARE(w->DBEdit1->text(), QString("0,75"));

        tecla(Qt::Key_F2);
        digita(w->DBBoxAno, "2003");
        // The pause keeps "SE" from being read as a continuation of the year typed just before.
        QTest::qWait(QApplication::keyboardInputInterval() + 100);
        digita(w->DBBoxEstado, "SE");
        tecla(Qt::Key_F5);
        // The duplicate year and state is refused, and the table still holds only the first row.
        QCOMPARE(m_messages->texts().last(), QString("Registro Existente"));
        QCOMPARE(conta("select count(*) from TB_REPASSE_ESTADUAL_EXCESSAO"), 1);
    }

    void excecaoMunicipal()
    {
        auto *w = abre<TfrmExcessaoMunicipal>();
        m_messages->answer({true});
        tecla(Qt::Key_F2);
        digita(w->DBBoxAno, "2004");
        tecla(Qt::Key_Return);
        QTest::keyClicks(w->DBBoxEstado, "SE");
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->DBBoxMunicipio);
        QTest::keyClicks(w->DBBoxMunicipio, "Aracaju");
        tecla(Qt::Key_Return);
        QTest::keyClicks(w->DBEdit1, "1,25");
        tecla(Qt::Key_F5);
        // Only the save confirmation appears, which shows the municipality was accepted.
        QCOMPARE(m_messages->texts(), QStringList {"Confirma a gravação do registro"});
        QCOMPARE(valor("select VL_REPASSE_MUNICIPAL_EXCESSAO from TB_REPASSE_MUNICIPAL_EXCESSAO "
                       "where NU_ANO_COMPET = '2004' and CO_UF = 'SE' and CO_CIDADE = :C",
                       {{"C", aracaju}})
                     .toDouble(),
                 1.25);

        // The search grid shows the municipality's name.
        tecla(Qt::Key_F7);
        // After F7 the grid's model holds the saved rows; its column 2 must show the
        // municipality's name, not its code.
        const QAbstractItemModel *grid = w->dbgEdicao->model();
        QStringList titulos;
        for (int c = 0; c < grid->columnCount(); ++c)
            titulos << grid->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titulos, (QStringList {"Ano de Competência", "UF", "Município", "Valor Repasse"}));
        QCOMPARE(grid->data(grid->index(0, 2)).toString(), QString("Aracaju"));
        // After F6 the municipality box must again resolve the stored code to the name.
        tecla(Qt::Key_F6);
        QCOMPARE(w->DBBoxMunicipio->currentText(), QString("Aracaju"));
    }

    // After Novo the typing goes into the first box at once, not lost until Tab.
    void novoTypesIntoTheFirstBox_data()
    {
        QTest::addColumn<QString>("janela");
        QTest::newRow("Repasse Padrão") << "repasse";
        QTest::newRow("state exception") << "estadual";
        QTest::newRow("municipal exception") << "municipal";
    }

    void novoTypesIntoTheFirstBox()
    {
        QFETCH(QString, janela);
        // Only the window class differs between rows; the year box is kept so the typed text can
        // be checked afterwards.
        QComboBox *ano = janela == "repasse" ? abre<TfrmRepasseMestre>()->DBBoxAno
            : janela == "estadual"           ? abre<TfrmExcessaoEstadual>()->DBBoxAno
                                             : abre<TfrmExcessaoMunicipal>()->DBBoxAno;
        tecla(Qt::Key_F2);
        // Waits until some widget holds focus, because focus may settle only after events are
        // processed.
        QTRY_VERIFY(QApplication::focusWidget());
        // Typing goes to whatever has focus, so the check on the year box proves focus landed
        // there.
        QTest::keyClicks(QApplication::focusWidget(), "2003");
        QCOMPARE(ano->currentText(), QString("2003"));
    }

    // A municipality is required; the record stays in editing with the message.
    void excecaoMunicipalSemMunicipio()
    {
        auto *w = abre<TfrmExcessaoMunicipal>();
        m_messages->answer({true});
        tecla(Qt::Key_F2);
        digita(w->DBBoxAno, "2004");
        digita(w->DBBoxEstado, "SE");
        digita(w->DBEdit1, "1");
        tecla(Qt::Key_F5);
        // Two messages: the save confirmation, then the one naming the missing municipality.
        QCOMPARE(m_messages->texts().size(), 2);
        QVERIFY(m_messages->texts().last().contains("Município"));
        // The save button stays enabled, so the record is still being edited and nothing was
        // written.
        QVERIFY(w->BbtGravar->isEnabled());
        QCOMPARE(conta("select count(*) from TB_REPASSE_MUNICIPAL_EXCESSAO"), 0);
    }

    void novoMedicamentoComecaNoElencoMinimo()
    {
        auto *w = abre<TfrmElencoMinimo>();
        m_messages->answer({true, true});
        tecla(Qt::Key_F2);
        // On New, focus starts at the medicine code, and the list flag defaults to "S".
        QCOMPARE(QApplication::focusWidget(), w->dbeCO_SEQ_MEDICAMENTO);
        QCOMPARE(w->DBRadioGroup2->value(), QString("S"));
        QTest::keyClicks(w->dbeCO_SEQ_MEDICAMENTO, "9001");
        tecla(Qt::Key_Return);
        // Ninety characters are typed but only 80 are kept, which shows the description's length
        // limit.
        QTest::keyClicks(w->dbeDS_MEDICAMENTO, QString(90, QLatin1Char('x')));
        QCOMPARE(w->dbeDS_MEDICAMENTO->text().size(), 80);
        tecla(Qt::Key_F5);
        QCOMPARE(valor("select ST_ELENCO_MINIMO from TB_ELENCO_MINIMO where "
                       "CO_SEQ_MEDICAMENTO = 9001")
                     .toString(),
                 QString("S"));

        tecla(Qt::Key_F3);
        // The second radio button of the group is "Não"; clicking it during editing stores "N".
        QRadioButton *nao = w->DBRadioGroup2->findChildren<QRadioButton *>().at(1);
        QCOMPARE(nao->text(), QString("Não"));
        QTest::mouseClick(nao, Qt::LeftButton);
        tecla(Qt::Key_F5);
        QCOMPARE(valor("select ST_ELENCO_MINIMO from TB_ELENCO_MINIMO where "
                       "CO_SEQ_MEDICAMENTO = 9001")
                     .toString(),
                 QString("N"));
        // Changing the list flag leaves PACTUADA null.
        QVERIFY(valor("select PACTUADA from TB_ELENCO_MINIMO where CO_SEQ_MEDICAMENTO = 9001")
                    .isNull());
    }
};

QTEST_MAIN(TestExcecoesElenco)
#include "tst_excecoeselenco.moc"
