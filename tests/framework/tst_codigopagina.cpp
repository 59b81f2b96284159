/*
 * Checks that the name box of an edit window keeps out characters that Windows-1252 cannot hold,
 * and that what it accepts is what gets saved. Text can arrive typed one key at a time, pasted
 * with Ctrl+V or Shift+Insert, or dropped. JanelaTeste builds an edit window over the medicine
 * list, with either a data-aware edit or an editable combo for the name. digita and arrasta
 * deliver key events and a drag-and-drop directly to that box. Each data row starts a record,
 * types code 500 and "Dipirona ", then feeds the row's input. It checks the box text, the tooltip
 * naming any refused character, that no message box appeared, and the value stored after saving
 * with F5.
 */
#include "ProgramFixture.h"

#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"
#include "framework/FormAtivo.h"
#include "framework/Modelo.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

// The medicine list with its name in a data-aware edit or in an editable data-aware combo.
class JanelaTeste : public TfrmModeloEdicao {
public:
    JanelaTeste(Dataset &dataset, bool combo)
    {
        // The window's data source is pointed at the dataset before the fields are created with
        // campo.
        dtsEdicao->setDataset(&dataset);
        EdtCodigo = campo<TDBEdit>("EdtCodigo", "Código", "CO_SEQ_MEDICAMENTO");
        if (combo) {
            auto *box = campo<TDBComboBox>("CbxNome", "Medicamento", "DS_MEDICAMENTO");
            // Made editable so the combo has a line edit to receive typed, pasted and dropped
            // text.
            box->setEditable(true);
            nome = box;
        } else {
            nome = campo<TDBEdit>("EdtNome", "Medicamento", "DS_MEDICAMENTO");
        }
    }
    TDBEdit *EdtCodigo;
    QWidget *nome;

    // Returns the widget that actually holds the text: the combo's inner line edit, or otherwise
    // nome itself cast to a QLineEdit.
    QLineEdit *caixaNome() const
    {
        auto *box = qobject_cast<QComboBox *>(nome);
        return box ? box->lineEdit() : static_cast<QLineEdit *>(nome);
    }
};

// One key press per character with the character as its text, as a keyboard layout or an
// input method delivers it (an emoji is one press of two UTF-16 units).
void digita(QWidget *target, const QString &text)
{
    // toUcs4 yields whole code points, so a character outside the BMP such as 💊 (U+1F48A) is sent
    // as one event carrying both of its UTF-16 units, not as two halves.
    for (const char32_t c : text.toUcs4())
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString::fromUcs4(&c, 1),
                            Qt::NoModifier);
}

void arrasta(QLineEdit *target, const QString &text)
{
    QMimeData data;
    data.setText(text);
    // The drop point is two pixels from the right edge at mid-height, so the dropped text lands
    // after the "Dipirona " already in the box, as the expected results assume.
    const QPointF at(target->width() - 2, target->height() / 2);
    // A drag-enter is sent before the drop, in the order a real drag delivers them.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

} // namespace

// Every text the program stores must fit the code page of the exchange files; the text boxes
// keep out what does not, however it comes in, and tell the user without a box to close.
class TestCodigoPagina : public QObject, private ProgramFixture {
    Q_OBJECT

private:
    std::unique_ptr<JanelaTeste> m_window;

private Q_SLOTS:
    void init()
    {
        setUp();
        // Hides any tooltip left over from the previous row, since rows with nothing refused check
        // that no tooltip is visible.
        QToolTip::hideText();
    }

    void cleanup()
    {
        m_window.reset();
        tearDown();
    }

    void onlyWhatTheCodePageHoldsIsStored_data()
    {
        QTest::addColumn<bool>("combo");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<QString>("recusado");

        // An empty string marks a row where nothing is refused, so no tooltip is expected.
        const QString ok;
        // Columns: edit or combo; how the text arrives ("tecla" for keys, "arrasto" for a drop,
        // otherwise the paste shortcut named); the input; the expected box and stored text; and
        // the refused character as the tooltip quotes it with its code point.
        QTest::newRow("typed a-tilde") << false << "tecla"
                                       << "ã"
                                       << "Dipirona ã" << ok;
        // ã and € both belong to Windows-1252 and pass, while ✓, Ā and 💊 do not.
        QTest::newRow("typed euro") << false << "tecla"
                                    << "€"
                                    << "Dipirona €" << ok;
        QTest::newRow("typed check mark") << false << "tecla"
                                          << "✓"
                                          << "Dipirona "
                                          << "\"✓\" (U+2713)";
        QTest::newRow("typed A-macron") << false << "tecla"
                                        << "Ā"
                                        << "Dipirona "
                                        << "\"Ā\" (U+0100)";
        QTest::newRow("typed emoji") << false << "tecla"
                                     << "💊"
                                     << "Dipirona "
                                     << "\"💊\" (U+1F48A)";
        // A fast typist loses the refused key only.
        QTest::newRow("typed word with a mark") << false << "tecla"
                                                << "a✓b"
                                                << "Dipirona ab"
                                                << "\"✓\" (U+2713)";
        // A pasted text that fits the code page is inserted whole, spaces included.
        QTest::newRow("pasted euro") << false << "Ctrl+V"
                                     << "€ ok"
                                     << "Dipirona € ok" << ok;
        // Pasted text is refused whole: nothing the user pasted changes unseen.
        QTest::newRow("pasted check mark") << false << "Ctrl+V"
                                           << "500 mg ✓"
                                           << "Dipirona "
                                           << "\"✓\" (U+2713)";
        QTest::newRow("pasted A-macron") << false << "Shift+Insert"
                                         << "Ā"
                                         << "Dipirona "
                                         << "\"Ā\" (U+0100)";
        QTest::newRow("pasted emoji") << false << "Ctrl+V"
                                      << "comprimido 💊"
                                      << "Dipirona "
                                      << "\"💊\" (U+1F48A)";
        // Invisible marks that come with text copied from a page are dropped, silently.
        QTest::newRow("pasted zero-width space") << false << "Ctrl+V"
                                                 << "500\u200Bmg\uFEFF"
                                                 << "Dipirona 500mg" << ok;
        // Dropped text follows the same rule as typed text: the accents and cedilla of "solução"
        // all fit the code page.
        QTest::newRow("dropped accents") << false << "arrasto"
                                         << "solução"
                                         << "Dipirona solução" << ok;
        QTest::newRow("dropped emoji") << false << "arrasto"
                                       << "💊"
                                       << "Dipirona "
                                       << "\"💊\" (U+1F48A)";
        // The combo's line edit gets the same check as the plain edit.
        QTest::newRow("combo typed euro") << true << "tecla"
                                          << "€"
                                          << "Dipirona €" << ok;
        QTest::newRow("combo pasted emoji") << true << "Ctrl+V"
                                            << "💊"
                                            << "Dipirona "
                                            << "\"💊\" (U+1F48A)";
    }

    void onlyWhatTheCodePageHoldsIsStored()
    {
        QFETCH(bool, combo);
        QFETCH(QString, modo);
        QFETCH(QString, entrada);
        QFETCH(QString, gravado);
        QFETCH(QString, recusado);
        // A new window per row, so the kind of name box follows the row's combo column.
        m_window = std::make_unique<JanelaTeste>(DMPrincipal->Tb_Elenco_Minimo, combo);
        FormAtivo = m_window.get();
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // F2, code 500 and Return must leave the focus in the name box, which the next lines
        // check. The record saved later is looked up by that code.
        QTest::keyClick(m_window.get(), Qt::Key_F2);
        m_window->EdtCodigo->setFocus();
        QTest::keyClicks(m_window->EdtCodigo, "500");
        QTest::keyClick(m_window->EdtCodigo, Qt::Key_Return);
        QLineEdit *nome = m_window->caixaNome();
        QVERIFY(nome && nome->hasFocus());
        // Every expected text begins with "Dipirona ", typed here in plain ASCII before the input
        // under test.
        QTest::keyClicks(nome, "Dipirona ");

        if (modo == "tecla") {
            digita(nome, entrada);
        } else if (modo == "arrasto") {
            arrasta(nome, entrada);
        } else {
            QGuiApplication::clipboard()->setText(entrada);
            if (modo == "Ctrl+V")
                QTest::keyClick(nome, Qt::Key_V, Qt::ControlModifier);
            else
                QTest::keyClick(nome, Qt::Key_Insert, Qt::ShiftModifier);
        }
        // A refused input leaves only "Dipirona ". For example, pasting "500 mg ✓" leaves none of
        // "500 mg", not just the mark removed.
        QCOMPARE(nome->text(), gravado);
        if (recusado.isEmpty()) {
            QVERIFY(!QToolTip::isVisible());
        } else {
            // QTRY_VERIFY retries, since the tooltip may appear only after the event has returned.
            QTRY_VERIFY(QToolTip::isVisible());
            // For ✓ this reads O caractere "✓" (U+2713) não é aceito (fora do código de página
            // Windows-1252).
            QCOMPARE(QToolTip::text(),
                     QString("O caractere %1 não é aceito (fora do código de página "
                             "Windows-1252).")
                         .arg(recusado));
        }
        QVERIFY(m_messages->texts().isEmpty()); // no box on a refused key

        // The answer is set before F5, so the save confirmation raised by F5 proceeds without a
        // user.
        m_messages->answer({true});
        QTest::keyClick(m_window.get(), Qt::Key_F5);
        // Exactly one message, the save confirmation, must have appeared during the whole row.
        QCOMPARE(m_messages->texts(), QStringList {"Confirma a gravação do registro"});
        // Reads the name back from the table, showing that what the box held is what was stored.
        QCOMPARE(valor("select DS_MEDICAMENTO from TB_ELENCO_MINIMO where CO_SEQ_MEDICAMENTO = "
                       "500")
                     .toString(),
                 gravado);
    }
};

QTEST_MAIN(TestCodigoPagina)
#include "tst_codigopagina.moc"
