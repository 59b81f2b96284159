/*
 * Checks the paged edit window with plain unbound inputs: its reduced toolbar, how Cancelar (F6)
 * empties every page and returns to the first, and how the help check box hides the help panel.
 * init builds a fresh JanelaPaginada before each test, makes it the active form and waits until it
 * is exposed; cleanup destroys it before the fixture's tearDown.
 */
#include "ProgramFixture.h"

#include "data/UDMPrincipal.h"
#include "framework/CurrencyEdit.h"
#include "framework/FormAtivo.h"
#include "framework/uModeloPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// A paged window with plain inputs on two pages.
class JanelaPaginada : public TfrmModeloPage {
public:
    // Puts one line edit on the main page and, on an added second tab, one each of line edit,
    // editable combo, plain text editor and currency edit, so emptying is checked for every kind
    // of input.
    JanelaPaginada()
    {
        EdtPrincipal = new QLineEdit(tbsprincipal);
        auto *segunda = new QWidget(pgEdicao);
        pgEdicao->addTab(segunda, "Segunda");
        EdtSegunda = new QLineEdit(segunda);
        CbxSegunda = new QComboBox(segunda);
        CbxSegunda->setEditable(true);
        MemoSegunda = new QPlainTextEdit(segunda);
        EdtValor = new TCurrencyEdit(segunda);
    }
    QLineEdit *EdtPrincipal;
    QLineEdit *EdtSegunda;
    QComboBox *CbxSegunda;
    QPlainTextEdit *MemoSegunda;
    TCurrencyEdit *EdtValor;
};

} // namespace

class TestModeloPage : public QObject, private ProgramFixture {
    Q_OBJECT

private:
    std::unique_ptr<JanelaPaginada> m_window;

private Q_SLOTS:

    void init()
    {
        setUp();
        m_window = std::make_unique<JanelaPaginada>();
        FormAtivo = m_window.get();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset();
        tearDown();
    }

    // Only Sair, Novo, Confirmar and Cancelar may be visible, in that order and with those
    // captions, and only Sair enabled at opening.
    void reducedToolBar()
    {
        QStringList shown;
        for (QToolButton *b : m_window->ToolBar1->findChildren<QToolButton *>())
            if (!b->isHidden())
                shown << b->text();
        QCOMPARE(shown,
                 (QStringList {"&Sair (F10)", "&Novo (F2)", "&Confirmar (F5)", "Ca&ncelar (F6)"}));
        QVERIFY(m_window->BbtSair->isEnabled());
        QVERIFY(!m_window->BbtInserir->isEnabled());
        QVERIFY(!m_window->BbtGravar->isEnabled());
        QVERIFY(!m_window->BbtCancelar->isEnabled());
    }

    // F6 is pressed on the second page with every input filled and the help text set. Every page
    // must be emptied, the currency value reset to 0, the first page shown again and Novo,
    // Confirmar and Cancelar turned off.
    void cancelEmptiesEveryPage()
    {
        QTest::keyClicks(m_window->EdtPrincipal, "um");
        m_window->pgEdicao->setCurrentIndex(1);
        QTest::keyClicks(m_window->EdtSegunda, "dois");
        QTest::keyClicks(m_window->CbxSegunda, "tres");
        QTest::keyClicks(m_window->MemoSegunda, "quatro");
        m_window->EdtValor->setValue(12.5);
        m_window->mmAjuda->setPlainText("Ajuda da pagina");
        // A derived window offers Cancelar while an entry is under way.
        m_window->BbtInserir->setEnabled(true);
        m_window->BbtGravar->setEnabled(true);
        m_window->BbtCancelar->setEnabled(true);
        QTest::keyClick(m_window->EdtSegunda, Qt::Key_F6);
        QCOMPARE(m_window->pgEdicao->currentIndex(), 0);
        QCOMPARE(m_window->EdtPrincipal->text(), QString());
        QCOMPARE(m_window->EdtSegunda->text(), QString());
        QCOMPARE(m_window->CbxSegunda->currentText(), QString());
        QCOMPARE(m_window->MemoSegunda->toPlainText(), QString());
        QCOMPARE(m_window->EdtValor->value(), 0.0);
        QCOMPARE(m_window->mmAjuda->toPlainText(), QString());
        QVERIFY(!m_window->BbtInserir->isEnabled());
        QVERIFY(!m_window->BbtGravar->isEnabled());
        QVERIFY(!m_window->BbtCancelar->isEnabled());
    }

    // processEvents lets the layout give the freed room to pgEdicao before its width is measured
    // again.
    void escondeAjudaHidesHelpPanel()
    {
        const int before = m_window->pgEdicao->width();
        QTest::mouseClick(m_window->cbEsconde, Qt::LeftButton);
        QVERIFY(m_window->pnAjuda->isHidden());
        QCoreApplication::processEvents();
        QVERIFY(m_window->pgEdicao->width() > before);
        QCOMPARE(m_window->cbEsconde->text(), QString("Esconde Ajuda"));
    }
};

QTEST_MAIN(TestModeloPage)
#include "tst_modelopage.moc"
