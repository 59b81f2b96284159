/*
 * Exercises the pactuation modality window and the standard transfer window as the main window
 * opens them: each one is set as FormAtivo and shown through mostraAtiva. m_window owns the window
 * that abre creates, so cleanup destroys it before tearDown releases the data. The file-level
 * tecla sends keys to the focused control, or to the window shown last when nothing has focus.
 * selectOne and modalidade read values straight from the database to check what F5 saved, moved or
 * deleted. One test runs the modality window modally and drives it from a zero-delay timer inside
 * its event loop.
 */
#include "JanelaAtiva.h"
#include "ProgramFixture.h"

#include "data/AnosCompetencia.h"
#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"
#include "framework/FormAtivo.h"
#include "framework/grs_dlg.h"
#include "masterdata/uFormasPactuacao.h"
#include "masterdata/uRepasseMestre.h"

#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Returns the first value of the query from the general database of the data module.
QVariant selectOne(const QString &sql)
{
    return DMPrincipal->IBDatabaseGeral.selectValue(sql);
}

// The key goes to the focused control, or to the window shown last.
QWidget *janela = nullptr;
// Keys such as F2 need a receiver even before any control has focus; janela supplies it.
void tecla(int key)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : janela;
    QTest::keyClick(target, Qt::Key(key));
}

} // namespace

// The two maintenance windows on their shared datasets, as the main window opens them.
class TestFormasPactuacao : public QObject, private ProgramFixture {
    Q_OBJECT

private:
    // Holds the open window, so cleanup can delete it before tearDown.
    std::unique_ptr<TfrmModeloEdicao> m_window;

    template<class Window> Window *abre()
    {
        auto *window = new Window(nullptr);
        m_window.reset(window);
        // Both the active form and the fallback target for keys must point at the new window
        // before it is shown.
        FormAtivo = janela = window;
        mostraAtiva(window);
        return window;
    }
    // The modality's description for a code, used to tell whether a row was saved, moved or left
    // as it was.
    QString modalidade(const QString &code)
    {
        return selectOne(QString("select DS_FORMA_PACTUACAO from TB_FORMA_PACTUACAO "
                                 "where CO_FORMA_PACTUACAO = '%1'")
                             .arg(code))
            .toString();
    }

private Q_SLOTS:

    void init() { setUp(); }

    void cleanup()
    {
        // The window is destroyed before tearDown, while the datasets it uses are still present.
        m_window.reset();
        tearDown();
    }

    void opensModallyAndClosesItsDataset()
    {
        TfrmFormasPactuacao window(nullptr);
        FormAtivo = &window;
        // exec blocks, so the checks and the F10 that ends the dialog run from a zero-delay timer
        // inside its event loop: the dataset is open and the first record, code 1, is showing.
        QTimer::singleShot(0, &window, [&] {
            QVERIFY(DMPrincipal->TB_Forma_Pactuacao.isActive());
            QCOMPARE(window.DBEdit1->text(), QString("1"));
            QTest::keyClick(&window, Qt::Key_F10);
        });
        window.exec();
        QCOMPARE(window.windowTitle(), QString("Modalidades de Pactuação"));
        // Closing the window also closes its dataset.
        QVERIFY(!DMPrincipal->TB_Forma_Pactuacao.isActive());
    }

    void insertEditMoveAndDeleteModality()
    {
        auto *w = abre<TfrmFormasPactuacao>();
        // Three answers: saving the new row, saving the changed key, and confirming the deletion.
        m_messages->answer({true, true, true});
        tecla(Qt::Key_F2);
        w->DBEdit1->setFocus();
        QTest::keyClicks(w->DBEdit1, "5");
        tecla(Qt::Key_Return);
        QTest::keyClicks(w->DBEdit2, "Nova modalidade");
        tecla(Qt::Key_F5);
        QCOMPARE(modalidade("5"), QString("Nova modalidade"));

        // Changing the key moves the row.
        tecla(Qt::Key_F3);
        // Selecting all makes "9" replace "5" rather than append to it.
        w->DBEdit1->selectAll();
        QTest::keyClicks(w->DBEdit1, "9");
        tecla(Qt::Key_F5);
        QCOMPARE(modalidade("9"), QString("Nova modalidade"));
        QVERIFY(selectOne("select count(*) from TB_FORMA_PACTUACAO where CO_FORMA_PACTUACAO = '5'")
                    .toInt()
                == 0);
        QCOMPARE(w->DBEdit1->text(), QString("9"));

        tecla(Qt::Key_F4);
        // Deleting the moved row leaves the four rows that were there before the insert.
        QCOMPARE(selectOne("select count(*) from TB_FORMA_PACTUACAO").toInt(), 4);
        QCOMPARE(m_messages->texts().last(),
                 QString("Você deseja realmente excluir este registro?"));
    }

    void duplicateModalityIsRegistroExistente()
    {
        auto *w = abre<TfrmFormasPactuacao>();
        m_messages->answer({true});
        tecla(Qt::Key_F2);
        QTest::keyClicks(w->DBEdit1, "2");
        QTest::keyClicks(w->DBEdit2, "Outra");
        tecla(Qt::Key_F5);
        // Code 2 already exists, so the confirmation is followed by "Registro Existente". The
        // stored description stays as it was, and the edit keeps what was typed.
        QCOMPARE(m_messages->texts(),
                 (QStringList {"Confirma a gravação do registro", "Registro Existente"}));
        QCOMPARE(modalidade("2"), QString("Medicamentos fornecidos pelo Estado"));
        QCOMPARE(w->DBEdit2->text(), QString("Outra"));
    }

    void searchChoosesModality()
    {
        auto *w = abre<TfrmFormasPactuacao>();
        tecla(Qt::Key_F7);
        QCOMPARE(w->dbgEdicao->model()->headerData(1, Qt::Horizontal).toString(),
                 QString("Descrição da Pactuação"));
        // F8 opens a modal search dialog, so the zero-delay timer runs inside it: it types code 3
        // and presses Return to choose that row.
        QTimer::singleShot(0, w, [] {
            auto *box = qobject_cast<TfdbgridSearchdlg *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QTest::keyClicks(box->Edit, "3");
            QTest::keyClick(box->Edit, Qt::Key_Return);
        });
        tecla(Qt::Key_F8);
        tecla(Qt::Key_F5);
        QCOMPARE(w->DBEdit2->text(), QString("Mista: recursos e medicamentos do Estado"));
    }

    void standardTransferWithAmounts()
    {
        auto *w = abre<TfrmRepasseMestre>();
        // The standard transfer's year list starts at 2000, one year earlier than the exception
        // windows.
        QCOMPARE(w->DBBoxAno->itemText(0), QString("2000"));
        QCOMPARE(w->DBBoxAno->itemText(w->DBBoxAno->count() - 1),
                 QString::number(AnosCompetencia::hoje().year() + 1));
        m_messages->answer({true, true});
        tecla(Qt::Key_F2);
        w->DBBoxAno->setFocus();
        QTest::keyClicks(w->DBBoxAno, "2003");
        tecla(Qt::Key_Return);
        // Return after the year moves to the first amount field.
        QCOMPARE(QApplication::focusWidget(), w->DBEdit1);
        QTest::keyClicks(w->DBEdit1, "1,50");
        QTest::keyClicks(w->DBEdit2, "0,75");
        QTest::keyClicks(w->DBEdit3, "2");
        tecla(Qt::Key_F5);
        QCOMPARE(selectOne("select VL_REPASSE_FEDERAL_MESTRE from TB_REPASSE_MESTRE "
                           "where NU_ANO_COMPET = '2003'")
                     .toDouble(),
                 1.5);
        // No filter is needed, since the table holds only the row just saved.
        QCOMPARE(selectOne("select VL_REPASSE_ESTADUAL_MESTRE from TB_REPASSE_MESTRE").toDouble(),
                 0.75);
        QCOMPARE(w->DBEdit1->text(), QString("1,50"));

        // The same year again.
        tecla(Qt::Key_F2);
        w->DBBoxAno->setFocus();
        QTest::keyClicks(w->DBBoxAno, "2003");
        tecla(Qt::Key_F5);
        QCOMPARE(m_messages->texts().last(), QString("Registro Existente"));
        QCOMPARE(selectOne("select count(*) from TB_REPASSE_MESTRE").toInt(), 1);
    }

    // A typed year must be one of the years offered; the current one is.
    void typedYearOutsideTheListRefused()
    {
        // Fixes the clock at 2026-12-15, so the years offered run from 2000 to 2027.
        AnosCompetencia::defineRelogio([] { return QDate(2026, 12, 15); });
        auto *w = abre<TfrmRepasseMestre>();
        m_messages->answer({true});
        tecla(Qt::Key_F2);
        w->DBBoxAno->setFocus();
        QTest::keyClicks(w->DBBoxAno, "1999");
        QTest::keyClicks(w->DBEdit1, "1");
        tecla(Qt::Key_F5);
        // A typed year outside the list is refused with the range in the message. Focus returns to
        // the year box, and nothing is stored.
        QCOMPARE(m_messages->texts(),
                 QStringList {"O Ano de Competência 1999 não é um dos anos oferecidos (2000 a "
                              "2027)."});
        QCOMPARE(QApplication::focusWidget(), w->DBBoxAno);
        QCOMPARE(selectOne("select count(*) from TB_REPASSE_MESTRE").toInt(), 0);
        w->DBBoxAno->lineEdit()->selectAll();
        QTest::keyClicks(w->DBBoxAno, "2026");
        tecla(Qt::Key_F5);
        // The clock is reset before the last check, so a failure there cannot leave the fixed date
        // for later tests.
        AnosCompetencia::defineRelogio(nullptr);
        QCOMPARE(selectOne("select NU_ANO_COMPET from TB_REPASSE_MESTRE").toString(),
                 QString("2026"));
    }
};

QTEST_MAIN(TestFormasPactuacao)
#include "tst_formaspactuacao.moc"
