/*
 * Drives the report selection window, TFormSelRecAlocGastos, with key presses over the program's
 * database fixture. It checks the fields the window fills, the messages it raises, which
 * MessageRecorder collects, and the preview it opens. abre writes the parameters, then builds the
 * window, makes it FormAtivo and shows it as the active window. visualiza wraps one key press so
 * that a preview it opens is captured as PDF pages. cleanup clears FormAtivo before destroying the
 * window, so that global is not left pointing at a destroyed window.
 */
#include "JanelaAtiva.h"
#include "JanelaFixture.h"
#include "MessageRecorder.h"

#include "framework/DBControls.h"
#include "framework/FormAtivo.h"
#include "reports/USelRecAlocGastos.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>

using fixture::aracaju;

// The selection window of the reports, driven with keys, up to the preview of its report.
class TestSelecaoModelo : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::BancoDoPrograma> banco;
    std::unique_ptr<TFormSelRecAlocGastos> janela;
    QTemporaryDir dir;

    TFormSelRecAlocGastos &abre(const QString &uf, int cidade)
    {
        // The parameters are written before the window is built, because it opens on the
        // installation's state and municipality.
        banco->parametros(uf, cidade);
        janela = std::make_unique<TFormSelRecAlocGastos>();
        FormAtivo = janela.get();
        mostraAtiva(janela.get());
        return *janela;
    }

    void tecla(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to the focused widget, as a user's would, falling back to the window when
        // nothing has focus.
        QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : janela.get();
        QTest::keyClick(alvo, Qt::Key(key), modifiers);
    }

    // Presses a key; a preview that it opens is printed to a PDF and closed. The PDF's pages,
    // or none when no preview opened.
    QStringList visualiza(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The lambda captures by reference; it is called inside capturaPreview, while key and
        // modifiers are still alive.
        return fixture::capturaPreview(dir.filePath("preview.pdf"), [&] { tecla(key, modifiers); });
    }

    void mesesDeAracaju()
    {
        for (int mes = 1; mes <= 12; ++mes)
            banco->mes(aracaju, QString::number(mes), {100, 50, 30, 20, 40, 120});
    }

private Q_SLOTS:

    void init() { banco = std::make_unique<fixture::BancoDoPrograma>(); }

    void cleanup()
    {
        FormAtivo = nullptr;
        janela.reset();
        banco.reset();
    }

    void opensOnTheInstallation_data()
    {
        QTest::addColumn<int>("cidade");
        QTest::addColumn<QString>("municipio");
        // A state installation has city 0, and the window opens with no municipality chosen.
        QTest::newRow("state installation") << 0 << QString();
        QTest::newRow("municipal installation") << aracaju << QString("Aracaju");
    }

    void opensOnTheInstallation()
    {
        QFETCH(int, cidade);
        QFETCH(QString, municipio);
        TFormSelRecAlocGastos &w = abre("SE", cidade);
        QCOMPARE(w.windowTitle(), QString("Recursos Alocados x Recursos Gastos"));
        QCOMPARE(w.DBLookUpEstado->currentText(), QString("SE"));
        QCOMPARE(w.DBLookupMunicipio->currentText(), municipio);
        QCOMPARE(w.DBLookupMunicipio->count(), 75); // the municipalities of Sergipe
        QCOMPARE(w.ComboInicio->currentText(), QString("Janeiro"));
        QCOMPARE(w.ComboFim->currentText(), QString("Dezembro"));
        // Neither month list is editable, so typing only selects an existing month.
        QVERIFY(!w.ComboInicio->isEditable() && !w.ComboFim->isEditable());
        QCOMPARE(QApplication::focusWidget(), w.DBLookUpEstado);
    }

    void noStateIsRefused()
    {
        TFormSelRecAlocGastos &w = abre(QString(), 0);
        QCOMPARE(w.DBLookUpEstado->currentText(), QString());
        // Focus is moved away first, so the check below shows the refusal puts focus back on the
        // state.
        w.ComboFim->setFocus();
        MessageRecorder mensagens;
        QCOMPARE(visualiza(Qt::Key_F7), QStringList());
        QCOMPARE(mensagens.texts(), QStringList {"Informe o Estado"});
        QVERIFY(!w.SelecaoValida);
        QCOMPARE(QApplication::focusWidget(), w.DBLookUpEstado);
    }

    void keysOfTheWindow()
    {
        mesesDeAracaju();
        TFormSelRecAlocGastos &w = abre("SE", aracaju);
        MessageRecorder mensagens;
        // F7 with Ctrl, Shift or Alt opens nothing, records no message and leaves the selection
        // unvalidated.
        for (const auto modifier : {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier})
            QCOMPARE(visualiza(Qt::Key_F7, modifier), QStringList());
        QVERIFY(!w.SelecaoValida);
        // Return moves focus from the state to the municipality.
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.DBLookupMunicipio);
        // Ctrl+F10 and Escape leave the window open; plain F10 closes it.
        tecla(Qt::Key_F10, Qt::ControlModifier);
        tecla(Qt::Key_Escape);
        QVERIFY(w.isVisible());
        tecla(Qt::Key_F10);
        QVERIFY(!w.isVisible());
        QCOMPARE(mensagens.texts(), QStringList());
    }

    void choosingAStateListsItsMunicipalities()
    {
        TFormSelRecAlocGastos &w = abre("SE", aracaju);
        QTest::keyClicks(w.DBLookUpEstado, "SP");
        QCOMPARE(w.DBLookUpEstado->currentText(), QString("SP"));
        // Choosing SP reloads the municipality list with that state's entries and leaves no
        // municipality chosen.
        QCOMPARE(w.DBLookupMunicipio->count(), 645);
        QCOMPARE(w.DBLookupMunicipio->currentText(), QString());
        QTest::keyClicks(w.DBLookupMunicipio, "Campinas");
        QCOMPARE(w.DBLookupMunicipio->currentText(), QString("Campinas"));
        // Picking a name also moves the data module's current rows, so the window's choice reaches
        // the data module.
        QCOMPARE(DMPrincipal->TB_Cidade.fieldByName("NO_CIDADE")->asString(), QString("Campinas"));
        QCOMPARE(DMPrincipal->TB_Unidade_Federacao.fieldByName("NO_UF")->asString(),
                 QString("São Paulo"));
    }

    void previewPrintsTheChosenSelection()
    {
        mesesDeAracaju();
        TFormSelRecAlocGastos &w = abre("SE", aracaju);
        // Two Returns move focus from the state through the municipality to the first month.
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.ComboInicio);
        // Typing a prefix selects the matching month, so "Mar" gives Março, month 3.
        QTest::keyClicks(w.ComboInicio, "Mar");
        tecla(Qt::Key_Return);
        QTest::keyClicks(w.ComboFim, "Mai");
        const QString pagina = visualiza(Qt::Key_F7).value(0);
        QVERIFY(w.SelecaoValida);
        QCOMPARE(w.MesInicio, QString("3"));
        QCOMPARE(w.MesFim, QString("5"));
        QVERIFY(pagina.contains("Período : Março à Maio de 2002"));
        QVERIFY(pagina.contains("Município : Aracaju"));
        QVERIFY(
            QRegularExpression("\\n\\s*3\\s.*\\n\\s*4\\s.*\\n\\s*5\\s").match(pagina).hasMatch());
    }

    // A reversed month range has nothing to print: no preview, and the user is told so.
    void emptySelectionOpensNoPreview()
    {
        mesesDeAracaju();
        TFormSelRecAlocGastos &w = abre("SE", aracaju);
        w.ComboInicio->setFocus();
        QTest::keyClicks(w.ComboInicio, "Dez");
        QTest::keyClicks(w.ComboFim, "Jan");
        MessageRecorder mensagens;
        QCOMPARE(visualiza(Qt::Key_F7), QStringList());
        // The reversed range passes validation, with months 12 and 1 kept as chosen; the refusal
        // comes only from the empty result.
        QVERIFY(w.SelecaoValida);
        QCOMPARE(w.MesInicio, QString("12"));
        QCOMPARE(w.MesFim, QString("1"));
        QCOMPARE(mensagens.texts(), QStringList {"Nada a imprimir na seleção"});
    }

    // A month that is no number, left by a tool outside the program, makes the report's query
    // fail in the engine: the window tells it in the program's words, with the engine's text
    // only as the detail, and goes on.
    void anEngineErrorIsToldAsEveryWindowTellsIt()
    {
        mesesDeAracaju();
        // Month 4 of the movement table is turned into 'X', a text that cannot convert to a
        // number.
        banco->db().execute("update TB_MOVIMENTO_MUNICIPIO set NU_MES_COMPET = 'X' where "
                            "NU_MES_COMPET = '4'");
        TFormSelRecAlocGastos &w = abre("SE", aracaju);
        MessageRecorder mensagens;
        QCOMPARE(visualiza(Qt::Key_F7), QStringList());
        // Exactly one message, of the Falha kind, with the program's wording first and the
        // engine's text as its detail.
        QCOMPARE(mensagens.messages().size(), 1);
        QCOMPARE(mensagens.messages().first().kind, Mensagem::Falha);
        const QString texto = mensagens.texts().first();
        QVERIFY2(texto.startsWith("Erro no banco de dados.\n\nDetalhe: ")
                     && texto.contains("conversion error"),
                 qPrintable(texto));
        QVERIFY(w.isVisible());
        // After the row is restored, a second F7 opens one page and adds no message, so the
        // failure left the window usable.
        banco->db().execute("update TB_MOVIMENTO_MUNICIPIO set NU_MES_COMPET = '4' where "
                            "NU_MES_COMPET = 'X'");
        QCOMPARE(visualiza(Qt::Key_F7).size(), 1);
        QCOMPARE(mensagens.messages().size(), 1);
    }
};

QTEST_MAIN(TestSelecaoModelo)
#include "tst_selecaomodelo.moc"
