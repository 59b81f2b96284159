/*
 * Tests the entry window for a municipality's monthly execution. Its flow runs from the month's
 * amounts on page 1 to medicine rows on page 2 and proof documents on page 3, with F2 starting a
 * row, F3 editing it, F5 confirming, F6 cancelling, F10 leaving and ToolButton1 closing the month.
 * Each test seeds rows through FollowupWindowFixture, opens the window with abre(), drives it with
 * keys and clicks, and checks the database with valor() and the messages through m_messages. Its
 * answer() queues the replies to questions, and caixasReais() makes the boxes real ones.
 * casosDasCaixas() and dispara() form a matrix: every box case is run under each of five ways a
 * typed row may leave.
 */
#include "Captura.h"
#include "FollowupFixture.h"

#include "followup/uExecucaoMunicipal.h"
#include "framework/CurrencyEdit.h"
#include "framework/DBControls.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

// empresa is the same fourteen digits the CheckDoc rows accept as a valid CGC. secretaria is the
// party of delivery notes.
const QString empresa = QStringLiteral("11222333000181");
const QString secretaria = QStringLiteral("44555666000181");

} // namespace

class TestExecucaoMunicipal : public QObject, public FollowupWindowFixture<TfrmExecucaoMunicipal> {
    Q_OBJECT

private:
    // The focus comes first so the keys go where a user's typing would. Selecting all in a
    // currency box makes the typed text replace the old value instead of being inserted beside it.
    void digita(QWidget *box, const QString &text)
    {
        box->setFocus();
        if (auto *spin = qobject_cast<TCurrencyEdit *>(box))
            spin->selectAll();
        QTest::keyClicks(box, text);
    }

    void escolheMes(const QString &nome) { QTest::keyClicks(w->CBMes, nome); }

    // Starts from the top and steps down until the item's data equals the code. The count bounds
    // the loop, so an unknown code leaves the last item selected.
    void escolheMedicamento(int codigo)
    {
        QComboBox *combo = w->DBLookupComboBox2;
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < combo->count() && combo->currentData().toInt() != codigo; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }

    // Clicks every button whose text matches. An empty text normally matches none, which is how
    // rows with no type leave a group unset.
    void marca(TDBRadioGroup *group, const QString &texto)
    {
        for (QRadioButton *b : group->findChildren<QRadioButton *>())
            if (b->text() == texto)
                QTest::mouseClick(b, Qt::LeftButton);
    }

    QStringList opcoes(TDBRadioGroup *group)
    {
        QStringList texts;
        for (QRadioButton *b : group->findChildren<QRadioButton *>())
            texts << b->text();
        return texts;
    }

    QStringList meses()
    {
        QStringList items;
        for (int i = 0; i < w->CBMes->count(); ++i)
            items << w->CBMes->itemText(i);
        return items;
    }

    // The month of an installation with its opening balance, open and offered.
    void mesAberto(double gastos = 0)
    {
        saldoInicial();
        mes(1, "1");
        // The spending is written before abre(), so the window reads it when it opens. January is
        // then the month it proposes.
        db().execute("update TB_MOVIMENTO_MUNICIPIO set VL_REC_GASTOS = :G", {{"G", gastos}});
        abre();
        QCOMPARE(w->CBMes->currentText(), QString("Janeiro"));
    }

    void novaLinha(int paginaItens)
    {
        pagina(paginaItens);
        // pagina() can be refused while something is pending, so the page is checked before F2
        // starts a row there.
        QCOMPARE(w->pgEdicao->currentIndex(), paginaItens);
        tecla(Qt::Key_F2);
    }

    void documento(const QString &tipo, const QString &favorecido, const QString &numero,
                   const QString &valorDoc, const QString &tipoFavorecido = {})
    {
        marca(w->DBTipoDocumento, tipo);
        if (!tipoFavorecido.isEmpty())
            marca(w->DBTipoFavorecido, tipoFavorecido);
        digita(w->DBEdit4, favorecido);
        digita(w->DBEdit5, numero);
        digita(w->DBEdit6, valorDoc);
        // The date is typed already formatted. The final focus move out of the last box lets it
        // hand its text to the field before any save.
        digita(w->DBEdit7, "15/01/2003");
        w->DBEdit5->setFocus();
    }

    // The rows of the tests of every way a row may leave its page: a box and what it holds.
    void casosDasCaixas()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("recusa"); // the box's message on a save; empty: stored
        QTest::addColumn<QVariant>("guardado"); // the column stored by a save

        struct Caso {
            const char *nome;
            const char *caixa;
            QString digitado;
            QString recusa;
            QVariant guardado;
        };
        // The comma is the decimal separator. A full stop is refused in these boxes rather than
        // read as thousands grouping, and an exponent is refused too.
        const QString numero = QStringLiteral("Número inválido: digite só algarismos.");
        const QString valorInvalido = QStringLiteral("Valor inválido.");
        // For the quantity, "4" with the prefilled unit "2,5" gives a total of 10; for the unit
        // price, "2,5" with the prefilled "4" does the same. A date typed "15012003" is stored as
        // 15 January 2003, and an empty date is stored as null without a refusal.
        const QList<Caso> casos {
            {"quantity", "DBEdit2", "4", {}, 4},
            {"quantity with a full stop", "DBEdit2", "1.5", numero, {}},
            {"quantity with a comma", "DBEdit2", "2,5", numero, {}},
            {"quantity empty", "DBEdit2", "", "informe a Quantidade", {}},
            {"unit price", "DBEdit1", "2,5", {}, 2.5},
            {"unit price with a full stop", "DBEdit1", "1.5", valorInvalido, {}},
            {"unit price with an exponent", "DBEdit1", "1e3", valorInvalido, {}},
            {"unit price empty", "DBEdit1", "", "informe o Valor Unitário", {}},
            {"document value", "DBEdit6", "12,34", {}, 12.34},
            {"document value with a full stop", "DBEdit6", "12.34", valorInvalido, {}},
            {"document value empty", "DBEdit6", "", "informe o Valor", {}},
            {"document date", "DBEdit7", "15012003", {}, QDate(2003, 1, 15)},
            {"document date impossible", "DBEdit7", "31022005", "Data Inválida", {}},
            {"document date empty", "DBEdit7", "", {}, QVariant()},
        };
        // The row name becomes the data tag, which dispara() also uses to name the screen
        // captures.
        for (const Caso &c : casos)
            QTest::newRow(c.nome) << QString(c.caixa) << c.digitado << c.recusa << c.guardado;
    }

    // Starts the save (or another action) with the box under test typed last and the focus
    // still in it, and checks the stored row, the message and that nothing typed is lost.
    // The message boxes are real: on a real display they take the focus away and give it
    // back only later, so nothing may depend on where the focus is.
    void dispara(const QString &gatilho)
    {
        QFETCH(QString, caixa);
        QFETCH(QString, digitado);
        QFETCH(QString, recusa);
        QFETCH(QVariant, guardado);
        // Real boxes are set up before the window opens, so every message in the test is a real
        // box.
        caixasReais();
        mesAberto();
        // Quantity and unit price belong to the medicine page, all other boxes to the document
        // page.
        const bool execucao = caixa == "DBEdit2" || caixa == "DBEdit1";
        auto *box = w->findChild<TDBEdit *>(caixa);
        // Every box but the one under test is filled first, so the box under test is typed last
        // and keeps the focus, which the next QCOMPARE asserts.
        auto preenche = [&](TDBEdit *edit, const QString &texto) {
            if (edit != box)
                digita(edit, texto);
        };
        novaLinha(execucao ? 2 : 3);
        if (execucao) {
            escolheMedicamento(m_minimo);
            preenche(w->DBEdit2, "4");
            preenche(w->DBEdit1, "2,5");
        } else {
            marca(w->DBTipoDocumento, "Nota Fiscal");
            marca(w->DBTipoFavorecido, "Distribuidora");
            preenche(w->DBEdit4, empresa);
            preenche(w->DBEdit5, "NF-1");
            preenche(w->DBEdit6, "12,34");
            preenche(w->DBEdit7, "15012003");
        }
        digita(box, digitado);
        QCOMPARE(QApplication::focusWidget(), box);
        // Runs of non-word characters become dashes. "F5" with the tag "quantity with a full stop"
        // gives "F5-quantity-with-a-full-stop".
        const QString nome = QString(gatilho + " " + QTest::currentDataTag())
                                 .replace(QRegularExpression("\\W+"), "-");
        if (gatilho == "F5")
            captura(w.get(), nome);
        m_messages->clear();
        // One yes is queued for the save confirmation. Triggers that do not save leave it unused.
        m_messages->answer({true});

        // Only F5 and the confirm button save. The tab change, Fecha Movimento and the window
        // close must instead be refused while a row is being typed.
        const bool salva = gatilho == "F5" || gatilho == "button";
        if (gatilho == "F5")
            tecla(Qt::Key_F5);
        else if (gatilho == "button")
            QTest::mouseClick(w->BbtGravar, Qt::LeftButton);
        else if (gatilho == "tab change")
            pagina(1);
        else if (gatilho == "Fecha Movimento")
            QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        else
            w->close();

        const QString tabela
            = execucao ? "TB_EXECUCAO_FISICA_MUNICIPIO" : "TB_FONTE_COMPROVACAO_MUNICIPIO";
        // No trigger may close the month: it stays open in every case.
        QCOMPARE(valor("select SITUACAO from TB_MOVIMENTO_MUNICIPIO").toString(), QString("1"));
        // A stored row brings exactly one confirmation, and the column of the box under test holds
        // the expected value.
        if (salva && recusa.isEmpty()) {
            QCOMPARE(m_messages->texts(), QStringList {"Confirma a gravação do registro ?"});
            const QString coluna = caixa == "DBEdit2" ? "QT_MEDICAMENTO"
                : caixa == "DBEdit1"                  ? "VL_UNITARIO"
                : caixa == "DBEdit6"                  ? "VL_DOC"
                                                      : "DT_DOC";
            const QVariant lido = valor("select " + coluna + " from " + tabela);
            if (guardado.isNull())
                QVERIFY(lido.isNull());
            else if (guardado.typeId() == QMetaType::QDate)
                QCOMPARE(lido.toDate(), guardado.toDate());
            else
                QCOMPARE(lido.toDouble(), guardado.toDouble());
            // The prefilled values equal the tested ones, so every stored medicine row totals 4 ×
            // 2,5 = 10, whichever box was under test.
            if (execucao)
                QCOMPARE(valor("select VL_TOTAL from TB_EXECUCAO_FISICA_MUNICIPIO").toDouble(),
                         10.0);
            return;
        }
        // On any refusal the item table stays empty and the last message is the expected one.
        QCOMPARE(valor("select count(*) from " + tabela).toInt(), 0);
        QVERIFY(!m_messages->texts().isEmpty());
        const QString esperada = salva ? recusa
            : gatilho == "tab change"
            ? QStringLiteral("Mudança não permitida ... Atualização pendente !!")
            : QStringLiteral("Há um registro em edição: confirme-o (F5) ou cancele-o (F6) antes.");
        QCOMPARE(m_messages->texts().last(), esperada);
        // Nothing typed is lost: the row, the text and the window stay.
        QVERIFY(w->isVisible());
        QVERIFY((execucao ? w->Tb_Execucao_Fisica_Municipio : w->Tb_Fonte_comprovacao_Municipio)
                    .isEditing());
        // The date box is left out because its mask shows typed digits with slashes, so its text
        // differs from what was typed.
        if (caixa != "DBEdit7")
            QCOMPARE(box->text(), digitado);
        if (salva) {
            // The window's focus: offscreen no window is made active again after a box.
            QTRY_COMPARE(w->focusWidget(), box);
            captura(w.get(), nome + "-recusa");
        }
    }

private Q_SLOTS:

    void init() { setUp(); }

    void cleanup()
    {
        w.reset();
        tearDown();
    }

    // Walks a whole month from entry to close on an installation with no months yet.
    void monthEnteredClosedAndNextProposed()
    {
        abre();
        QCOMPARE(w->windowTitle(),
                 QString("Acompanhamento Municipal       Ano : 2003   Estado : "
                         "SE   Município : Aracaju   Pactuação : 2"));
        // With no month rows and no opening balance, all twelve months are offered and none is
        // chosen.
        QCOMPARE(meses().size(), 12);
        QCOMPARE(w->CBMes->currentIndex(), -1);
        escolheMes("Janeiro");

        pagina(1);
        // The opening balance can be typed for this first month.
        QVERIFY(w->EdtSaldoAnterior->isEnabled());
        QCOMPARE(w->EdtMensalFederal->value(), 100.0);
        QCOMPARE(w->EdtMensalMunicipal->value(), 200.0);
        digita(w->EdtSaldoAnterior, "100");
        digita(w->EdtRecAlocFederal, "1000");
        digita(w->EdtRecAlocEstadual, "500");
        digita(w->EdtRecAlocMunicipal, "250");
        digita(w->EdtRecAlocRendAplic, "7");
        digita(w->EdtRecMedAloc, "30");
        digita(w->EdtRecGastos, "80");
        // 100 + 1000 + 500 + 250 + 7 + 30 = 1887, and less the 80 spent the current balance is
        // 1807.
        QCOMPARE(w->EdtTotal->value(), 1887.0);
        QCOMPARE(w->EdtSaldoAtual->value(), 1807.0);

        // Moving to an item page stores the movement row as open and the typed opening balance of
        // 100.
        novaLinha(2);
        QCOMPARE(valor("select SITUACAO from TB_MOVIMENTO_MUNICIPIO").toString(), QString("1"));
        QCOMPARE(valor("select VL_SALDO_MUNICIPIO from TB_SALDO_INICIAL_MUNICIPIO").toDouble(),
                 100.0);
        // Two yes answers, one for each medicine row saved.
        m_messages->answer({true, true});
        escolheMedicamento(m_minimo);
        digita(w->DBEdit2, "3");
        digita(w->DBEdit1, "10");
        tecla(Qt::Key_F5);
        escolheMedicamento(m_outro);
        digita(w->DBEdit2, "1");
        digita(w->DBEdit1, "50");
        tecla(Qt::Key_F5);
        // Each save starts a new empty row, so the dataset holds the two stored rows and that one.
        QCOMPARE(w->Tb_Execucao_Fisica_Municipio.recordCount(), 3); // two stored and a new one
        // 3 × 10 = 30 of the minimum list and 1 × 50 = 50 of the other medicine. The 50 is also
        // stored in the movement row's pactuated column.
        QCOMPARE(w->EdtTotalElencoMinimo->value(), 30.0);
        QCOMPARE(w->EdtPactuada->value(), 50.0);
        QCOMPARE(w->EdtTotalGeralExecFis->value(), 80.0);
        QCOMPARE(valor("select VL_TOT_OUTROS_PACTUADA from TB_MOVIMENTO_MUNICIPIO").toDouble(),
                 50.0);
        tecla(Qt::Key_F6);

        novaLinha(3);
        m_messages->clear();
        m_messages->answer({true, true});
        documento("Nota Fiscal", empresa, "NF-1", "50", "Distribuidora");
        tecla(Qt::Key_F5);
        // The delivery note is given no party type, yet it is stored with type "5", as the query
        // below shows.
        documento("Guia Remessa", secretaria, "GR-1", "30");
        tecla(Qt::Key_F5);
        // Exactly two confirmations, one per document.
        QCOMPARE(m_messages->texts(), QStringList(2, "Confirma a gravação do registro ?"));
        QCOMPARE(w->EdtTotalNF->value(), 50.0);
        QCOMPARE(w->EdtTotalGuiaRemessa->value(), 30.0);
        QCOMPARE(valor("select ST_TIPO_FAVORECIDO from TB_FONTE_COMPROVACAO_MUNICIPIO "
                       "where ST_TIPO_DOC = 'G'")
                     .toString(),
                 QString("5"));
        tecla(Qt::Key_F6);

        m_messages->clear();
        m_messages->answer({true});
        // One yes is answered for the closing question, and a second message reports the close.
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        QCOMPARE(m_messages->texts(),
                 QStringList({"Confirma Fechamento do mês ?", "Fechamento Efetuado"}));
        // Another connection sees the closed month: it is committed.
        Database other;
        other.attach(m_files->settings());
        Transaction tx(other, Transaction::ReadOnly);
        Statement st(other, "select SITUACAO, DT_FECHAMENTO from TB_MOVIMENTO_MUNICIPIO");
        st.execute(tx);
        QVERIFY(st.next());
        QCOMPARE(st.value(0).toString(), QString("2"));
        QCOMPARE(st.value(1).toDate(), QDate::currentDate());

        // Only the month after the one closed is offered, and the window returns to its first
        // page.
        QCOMPARE(meses(), QStringList {"Fevereiro"});
        QCOMPARE(w->pgEdicao->currentIndex(), 0);
        // The caption no longer names the month closed.
        QCOMPARE(w->windowTitle(),
                 QString("Acompanhamento Municipal       Ano : 2003   Estado : "
                         "SE   Município : Aracaju   Pactuação : 2"));
        // 100 + 1000 + 500 + 250 + 7 + 30 - 80: the balance shown, income included.
        QCOMPARE(w->EdtSaldoAnterior->value(), 1807.0);
    }

    // With months 1 to finished closed, only the next month is offered. After December nothing is
    // left, and the window says the year is complete.
    void proposedMonth_data()
    {
        QTest::addColumn<int>("finished");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("months 1 to 10") << 10 << QStringList {"Novembro"} << QStringList {};
        QTest::newRow("December") << 12 << QStringList {}
                                  << QStringList {"Informações completas para este ano"};
    }

    void proposedMonth()
    {
        QFETCH(int, finished);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, messages);
        saldoInicial();
        for (int m = 1; m <= finished; ++m)
            mes(m, "2", m);
        abre();
        QCOMPARE(meses(), offered);
        QCOMPARE(m_messages->texts(), messages);
        pagina(1);
        // Page 1 opens only when a month is offered and chosen. Otherwise the window stays on page
        // 0.
        QCOMPARE(w->pgEdicao->currentIndex(), offered.isEmpty() ? 0 : 1);
    }

    void spendingAboveTotalIsRefused_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("Confirmar") << 1;
        QTest::newRow("item page") << 2;
    }

    // The seeding here matches negativeBalanceIsCarried, whose -5 shows January's total is 1000,
    // so 1000,01 is one cent over. F5 and a move to an item page are refused alike: page 1 stays,
    // the focus returns to the spending box and nothing is stored.
    void spendingAboveTotalIsRefused()
    {
        QFETCH(int, page);
        mesAberto();
        pagina(1);
        digita(w->EdtRecGastos, "1000,01");
        if (page == 1)
            tecla(Qt::Key_F5);
        else
            pagina(page);
        QCOMPARE(m_messages->texts(),
                 QStringList {"Recursos Gastos não pode ser maior que o Total Alocado"});
        QCOMPARE(w->pgEdicao->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), w->EdtRecGastos);
        QCOMPARE(valor("select VL_REC_GASTOS from TB_MOVIMENTO_MUNICIPIO").toDouble(), 0.0);
    }

    // A negative amount typed is refused however the box is left, and the refusal stops
    // what the key started: no save, no question.
    void negativeAmountRestoresPreviousValue_data()
    {
        QTest::addColumn<QString>("saida");
        QTest::newRow("Tab") << "Tab";
        QTest::newRow("F5") << "F5";
    }

    // Tab commits 5 without saving. Then -3 is refused whether the box is left by Tab or by F5,
    // with one message only: the box shows 5 again, F5 asks nothing, and the database still holds
    // 0.
    void negativeAmountRestoresPreviousValue()
    {
        QFETCH(QString, saida);
        caixasReais();
        mesAberto();
        pagina(1);
        digita(w->EdtRecAlocEstadual, "5");
        tecla(Qt::Key_Tab);
        digita(w->EdtRecAlocEstadual, "-3");
        m_messages->answer({true});
        tecla(saida == "Tab" ? Qt::Key_Tab : Qt::Key_F5);
        QCOMPARE(m_messages->texts(), QStringList {"Valor Negativo não permitido"});
        QCOMPARE(w->EdtRecAlocEstadual->value(), 5.0);
        // QTRY_COMPARE, since a real message box gives the focus back only after a delay.
        QTRY_COMPARE(QApplication::focusWidget(), w->EdtRecAlocEstadual);
        QCOMPARE(w->pgEdicao->currentIndex(), 1);
        QCOMPARE(valor("select VL_ALOC_ESTADUAL from TB_MOVIMENTO_MUNICIPIO").toDouble(), 0.0);
    }

    // Amounts typed on the movement page are never dropped: closing the window or starting a
    // new identification is refused until they are confirmed (F5) or cancelled (F6).
    void typedAmountsAreNotDropped_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("depois");
        QTest::addColumn<double>("guardado");
        QTest::newRow("F10, then confirmed") << "F10"
                                             << "F5" << 52316.55;
        QTest::newRow("close box, then confirmed") << "close box"
                                                   << "F5" << 52316.55;
        QTest::newRow("F10, then cancelled") << "F10"
                                             << "F6" << 1000.0;
        QTest::newRow("F2, then confirmed") << "F2"
                                            << "F5" << 52316.55;
        QTest::newRow("F10 from the identification page") << "identification F10"
                                                          << "F6" << 1000.0;
    }

    // In the amount boxes "52.316,55" reads as 52316.55, with the full stop as thousands grouping.
    // F10, the close box and F2 are each refused with the same message while the window keeps
    // month and amount. After F5 the typed amount is stored; after F6 the earlier 1000 remains.
    void typedAmountsAreNotDropped()
    {
        QFETCH(QString, acao);
        QFETCH(QString, depois);
        QFETCH(double, guardado);
        caixasReais();
        mesAberto();
        pagina(1);
        digita(w->EdtRecAlocFederal, "52.316,55");
        if (acao == "close box")
            w->close();
        else if (acao == "F2")
            tecla(Qt::Key_F2);
        else {
            // The pending amount still blocks F10 when the user has gone back to the
            // identification page.
            if (acao == "identification F10")
                pagina(0);
            tecla(Qt::Key_F10);
        }
        QCOMPARE(m_messages->texts(),
                 QStringList {"Há valores digitados na Movimentação Financeira que não foram "
                              "gravados: confirme-os (F5) ou cancele-os (F6) antes."});
        QVERIFY(w->isVisible());
        QCOMPARE(w->CBMes->currentText(), QString("Janeiro"));
        QCOMPARE(w->EdtRecAlocFederal->value(), 52316.55);
        captura(w.get(),
                QString("valores-digitados-%1")
                    .arg(QTest::currentDataTag())
                    .replace(QRegularExpression("\\W+"), "-"));

        m_messages->answer({true});
        tecla(depois == "F5" ? Qt::Key_F5 : Qt::Key_F6);
        tecla(Qt::Key_F10);
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(valor("select VL_ALOC_FEDERAL from TB_MOVIMENTO_MUNICIPIO").toDouble(), guardado);
    }

    // "1,2,3" has two commas and cannot be read as a number.
    void refusedMedicineRows_data()
    {
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("unitario");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no unit price") << "3"
                                       << ""
                                       << "informe o Valor Unitário"
                                       << "DBEdit1";
        QTest::newRow("no quantity") << ""
                                     << "2"
                                     << "informe a Quantidade"
                                     << "DBEdit2";
        QTest::newRow("unreadable unit price") << "3"
                                               << "1,2,3"
                                               << "Valor inválido."
                                               << "DBEdit1";
    }

    void refusedMedicineRows()
    {
        QFETCH(QString, quantidade);
        QFETCH(QString, unitario);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        mesAberto();
        novaLinha(2);
        escolheMedicamento(m_minimo);
        digita(w->DBEdit2, quantidade);
        digita(w->DBEdit1, unitario);
        m_messages->clear();
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        // The last message names the missing or unreadable box, the focus lands on it, and the row
        // stays in edit with nothing stored.
        QCOMPARE(m_messages->texts().last(), message);
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(w->Tb_Execucao_Fisica_Municipio.isEditing());
        QCOMPARE(valor("select count(*) from TB_EXECUCAO_FISICA_MUNICIPIO").toInt(), 0);
        // Leaving an item page with a row pending is refused.
        pagina(0);
        QCOMPARE(m_messages->texts().last(),
                 QString("Mudança não permitida ... Atualização pendente !!"));
        QCOMPARE(w->pgEdicao->currentIndex(), 2);
    }

    // The total box shows 3 × 0,12345678 = 0,37037034 as "0,37", while the stored unit price keeps
    // all eight decimals. The origin is stored as "M" without being chosen.
    void unitPriceKeepsEightDecimals()
    {
        mesAberto();
        novaLinha(2);
        escolheMedicamento(m_minimo);
        digita(w->DBEdit2, "3");
        digita(w->DBEdit1, "0,12345678");
        w->DBEdit2->setFocus();
        QCOMPARE(w->DBEdit3->text(), QString("0,37"));
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        QCOMPARE(valor("select VL_UNITARIO from TB_EXECUCAO_FISICA_MUNICIPIO").toDouble(),
                 0.12345678);
        QCOMPARE(valor("select ST_ORIGEM from TB_EXECUCAO_FISICA_MUNICIPIO").toString(),
                 QString("M"));
    }

    // Every row is refused on F5 with its message and the focus on the box or radio group to
    // blame.
    void refusedProofDocuments_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("favorecidoTipo");
        QTest::addColumn<QString>("favorecido");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("valorDoc");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no document type") << ""
                                          << "Distribuidora" << empresa << "1"
                                          << "10"
                                          << "Informe o Tipo do Documento !!"
                                          << "DBTipoDocumento";
        QTest::newRow("no party type") << "Nota Fiscal"
                                       << "" << empresa << "1"
                                       << "10"
                                       << "Informe o Tipo do Favorecido !!"
                                       << "DBTipoFavorecido";
        QTest::newRow("delivery note from a distributor") << "Guia Remessa"
                                                          << "Distribuidora" << secretaria << "1"
                                                          << "10"
                                                          << "Tipo Favorecido só pode ser SES"
                                                          << "DBTipoFavorecido";
        QTest::newRow("no value") << "Empenho"
                                  << "Distribuidora" << empresa << "1"
                                  << ""
                                  << "informe o Valor"
                                  << "DBEdit6";
        // Fourteen zeros, which the CheckDoc rows accept as a CGC, draw a differently worded
        // refusal than an eleven-digit CPF does.
        QTest::newRow("fourteen zeros") << "Empenho"
                                        << "Distribuidora"
                                        << "00000000000000"
                                        << "1"
                                        << "10"
                                        << "identificação Inválida"
                                        << "DBEdit4";
        QTest::newRow("a CPF") << "Empenho"
                               << "Distribuidora"
                               << "11144477735"
                               << "1"
                               << "10"
                               << "Identificação Inválida !!"
                               << "DBEdit4";
        QTest::newRow("a CPF with its mask") << "Empenho"
                                             << "Distribuidora"
                                             << "111.444.777-35"
                                             << "1"
                                             << "10"
                                             << "Identificação Inválida !!"
                                             << "DBEdit4";
        QTest::newRow("fourteen zeros with the mask") << "Empenho"
                                                      << "Distribuidora"
                                                      << "00.000.000/0000-00"
                                                      << "1"
                                                      << "10"
                                                      << "identificação Inválida"
                                                      << "DBEdit4";
        // The row inserted below is for 2002 and city 2800100, yet "X-1" for the same party is
        // refused, so the duplicate check reaches beyond this month.
        QTest::newRow("same document and party in another month")
            << "Nota Fiscal"
            << "Drogaria/Farmácia" << empresa << "X-1"
            << "10"
            << "Documento já lançado para este favorecido"
            << "DBEdit5";
        QTest::newRow("party stored with another type") << "Nota Fiscal"
                                                        << "Distribuidora" << empresa << "X-2"
                                                        << "10"
                                                        << "Favorecido já lançado com outro tipo"
                                                        << "DBEdit4";
        // A deposit has no party type, but a party already stored with one still refuses it.
        QTest::newRow("deposit for a party stored with a type")
            << "Depósito"
            << "" << empresa << "X-3"
            << "10"
            << "Favorecido já lançado com outro tipo"
            << "DBEdit4";
    }

    void refusedProofDocuments()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, favorecidoTipo);
        QFETCH(QString, favorecido);
        QFETCH(QString, numero);
        QFETCH(QString, valorDoc);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // The one stored row the duplicate and party-type cases meet.
        db().execute("insert into TB_FONTE_COMPROVACAO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                     "NU_MES_COMPET, ST_TIPO_DOC, NU_FAVORECIDO, NR_NUMERO_DOC, "
                     "ST_TIPO_FAVORECIDO, VL_DOC) values ('2002', 'SE', 2800100, '5', 'N', :F, "
                     "'X-1', '2', 10)",
                     {{"F", empresa}});
        mesAberto();
        novaLinha(3);
        // Marking the delivery note alone sets the party type field to "5". Marking
        // "Distribuidora" over it is then refused.
        if (tipo == "Guia Remessa") {
            marca(w->DBTipoDocumento, tipo);
            QCOMPARE(w->Tb_Fonte_comprovacao_Municipio.findField("ST_TIPO_FAVORECIDO")->asString(),
                     QString("5"));
        }
        documento(tipo, favorecido, numero, valorDoc, favorecidoTipo);
        m_messages->clear();
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        QCOMPARE(m_messages->texts().last(), message);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        // The focus may sit on a radio button inside the group, so the parent's name is accepted
        // too.
        QVERIFY2(focused->objectName() == focus
                     || (focused->parentWidget() && focused->parentWidget()->objectName() == focus),
                 qPrintable(focused->objectName()));
        QVERIFY(w->Tb_Fonte_comprovacao_Municipio.isEditing());
        // Still one row, the inserted one: the refused document added nothing.
        QCOMPARE(valor("select count(*) from TB_FONTE_COMPROVACAO_MUNICIPIO").toInt(), 1);
    }

    // A CNPJ is typed with or without its mask, never cut, and stored as its digits.
    void partyNumberTypedWithItsMask_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::newRow("with the mask") << "11.222.333/0001-81";
        QTest::newRow("digits only") << "11222333000181";
    }

    // The box keeps exactly what was typed, mask included, while NU_FAVORECIDO gets only the
    // fourteen digits.
    void partyNumberTypedWithItsMask()
    {
        QFETCH(QString, digitado);
        mesAberto();
        novaLinha(3);
        documento("Empenho", digitado, "E-1", "10", "Distribuidora");
        QCOMPARE(w->DBEdit4->text(), digitado);
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        QCOMPARE(m_messages->texts(), QStringList {"Confirma a gravação do registro ?"});
        QCOMPARE(valor("select NU_FAVORECIDO from TB_FONTE_COMPROVACAO_MUNICIPIO").toString(),
                 empresa);
    }

    // A quantity reads alike in its box and in the grid.
    void quantityShownAlikeInBoxAndGrid()
    {
        mesAberto();
        novaLinha(2);
        escolheMedicamento(m_minimo);
        digita(w->DBEdit2, "1000");
        digita(w->DBEdit1, "2");
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        QCOMPARE(valor("select QT_MEDICAMENTO from TB_EXECUCAO_FISICA_MUNICIPIO").toInt(), 1000);
        tecla(Qt::Key_F6);
        w->Tb_Execucao_Fisica_Municipio.first();
        QCOMPARE(w->DBEdit2->text(), QString("1.000"));
        QAbstractItemModel *grade = w->DBGrid1->model();
        int qtde = 0;
        // The column is found by its title rather than by position.
        while (grade->headerData(qtde, Qt::Horizontal).toString() != "Qtde")
            ++qtde;
        QCOMPARE(grade->index(0, qtde).data().toString(), QString("1.000"));
    }

    // Leaving a box is checked once: one message, not one per event filter.
    void leavingABoxWarnsOnce()
    {
        mesAberto();
        novaLinha(3);
        digita(w->DBEdit4, "00000000000000");
        w->DBEdit5->setFocus();
        QCOMPARE(m_messages->texts(), QStringList {"identificação Inválida"});
    }

    // Status "3" is refused by the close like status "2", and the status stays "3".
    void closingAFinishedMonthIsRefused()
    {
        // Without an opening balance every month is offered, the exported one too.
        mes(3, "3");
        abre();
        escolheMes("Mar");
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        QCOMPARE(m_messages->texts(), QStringList {"Movimento já está fechado/exportado"});
        QCOMPARE(valor("select SITUACAO from TB_MOVIMENTO_MUNICIPIO").toString(), QString("3"));
    }

    // 10 was spent and the medicine row holds 3 × 3,3333 = 9,9999, which is 10,00 at two decimals,
    // so the execution side agrees. The only document is a deposit of 10, which proves nothing, so
    // the proof total is 0 and the close is refused.
    void closingComparesWithItems()
    {
        mesAberto(10);
        db().execute("insert into TB_FONTE_COMPROVACAO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                     "NU_MES_COMPET, ST_TIPO_DOC, NU_FAVORECIDO, NR_NUMERO_DOC, VL_DOC) values "
                     "('2003', 'SE', :C, '1', 'D', :F, '1', 10)",
                     {{"C", aracaju}, {"F", empresa}});
        db().execute("insert into TB_EXECUCAO_FISICA_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                     "NU_MES_COMPET, CO_SEQ_MEDICAMENTO, QT_MEDICAMENTO, VL_UNITARIO, VL_TOTAL) "
                     "values ('2003', 'SE', :C, '1', :M, 3, 3.3333, 9.9999)",
                     {{"C", aracaju}, {"M", m_minimo}});
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        // The items agree at two decimals; the deposit proves nothing.
        QCOMPARE(m_messages->texts(),
                 QStringList {"Total Movimentação Financeira Diferente do Total da Fonte de "
                              "Comprovação"});
        QCOMPARE(valor("select SITUACAO from TB_MOVIMENTO_MUNICIPIO").toString(), QString("1"));
    }

    // The window is built directly instead of through abre(), so the parameter table is opened by
    // hand first. With no pactuation the window closes itself after show(), hence QTRY_VERIFY.
    void municipalityWithoutPactuation()
    {
        db().execute("delete from TB_CIDADE_PACTUACAO");
        DMPrincipal->TB_Parametro_TOLVE.open();
        w = std::make_unique<TfrmExecucaoMunicipal>();
        w->show();
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(m_messages->texts(), QStringList {"Município sem pactuação"});
    }

    // City 0 makes a state installation: no delivery note among the document types, four party
    // types, and no origin or monthly pactuation boxes.
    void stateMode()
    {
        db().execute("update TB_PARAMETRO_MEDRA set CO_CIDADE = 0");
        abre();
        QCOMPARE(w->windowTitle(),
                 QString("Acompanhamento Estadual        Ano : 2003   Estado : SE"));
        QVERIFY(!w->EdtMunicipio->isVisible());
        QCOMPARE(opcoes(w->DBTipoDocumento), (QStringList {"Nota Fiscal", "Empenho", "Depósito"}));
        QCOMPARE(opcoes(w->DBTipoFavorecido),
                 (QStringList {"Distribuidora", "Drogaria/Farmácia", "Industria Privada",
                               "Industria Pública"}));
        escolheMes("Maio");
        pagina(1);
        QCOMPARE(w->windowTitle(),
                 QString("Acompanhamento Estadual        Ano : 2003   Estado : SE   Mes : Maio"));
        QVERIFY(!w->EdtMensalFederal->isVisible());
        digita(w->EdtRecAlocFederal, "10");
        digita(w->EdtRecGastos, "10");
        novaLinha(2);
        QVERIFY(!w->DBStOrigem->isVisible());
        escolheMedicamento(m_outro);
        digita(w->DBEdit2, "2");
        digita(w->DBEdit1, "5");
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        // City 0, origin "E" and month "5" concatenate to "0E5". The other medicine's 2 × 5 = 10
        // goes to the pactuated column.
        QCOMPARE(valor("select CO_CIDADE || ST_ORIGEM || NU_MES_COMPET from "
                       "TB_EXECUCAO_FISICA_MUNICIPIO")
                     .toString(),
                 QString("0E5"));
        QCOMPARE(valor("select VL_TOT_OUTROS_PACTUADA from TB_MOVIMENTO_MUNICIPIO where "
                       "CO_CIDADE = 0")
                     .toDouble(),
                 10.0);
    }

    // A month that ended below zero hands its real balance on, without a warning; the next
    // month is saved with nothing in it too, since nothing spent exceeds nothing.
    void negativeBalanceIsCarried_data()
    {
        QTest::addColumn<QString>("federal");
        QTest::newRow("with income") << "10";
        QTest::newRow("nothing in it") << "";
    }

    // January is closed with 1005 spent.
    void negativeBalanceIsCarried()
    {
        QFETCH(QString, federal);
        saldoInicial();
        mes(1, "2");
        db().execute("update TB_MOVIMENTO_MUNICIPIO set VL_REC_GASTOS = 1005");
        abre();
        QCOMPARE(w->CBMes->currentText(), QString("Fevereiro"));
        // -5 is January's total less the 1005 spent, so that total is 1000. The negative balance
        // is shown as "-5,00" with no message.
        QCOMPARE(w->EdtSaldoAnterior->value(), -5.0);
        pagina(1);
        QCOMPARE(w->EdtSaldoAnterior->text(), QString("-5,00"));
        QVERIFY(m_messages->texts().isEmpty());
        if (!federal.isEmpty())
            digita(w->EdtRecAlocFederal, federal);
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        // February saves with one confirmation even with nothing typed, and its previous balance
        // is stored as -5.
        QCOMPARE(m_messages->texts(), QStringList {"Confirma a gravação do registro ?"});
        QCOMPARE(valor("select VL_SALDO_ANTERIOR from TB_MOVIMENTO_MUNICIPIO where "
                       "NU_MES_COMPET = '2'")
                     .toDouble(),
                 -5.0);
    }

    // Amounts are typed, never stepped, and a full stop never changes their magnitude.
    void amountsAreNotSteppedOrMisread()
    {
        mesAberto();
        pagina(1);
        digita(w->EdtRecAlocFederal, "15");
        for (int i = 0; i < 3; ++i) {
            QWheelEvent wheel(QPointF(5, 5), w->EdtRecAlocFederal->mapToGlobal(QPointF(5, 5)),
                              QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(w->EdtRecAlocFederal, &wheel);
        }
        tecla(Qt::Key_Up);
        tecla(Qt::Key_PageUp);
        tecla(Qt::Key_Tab);
        QCOMPARE(w->EdtRecAlocFederal->value(), 15.0);
        digita(w->EdtRecAlocEstadual, "1.5");
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        QCOMPARE(m_messages->texts(), QStringList {"Valor inválido."});
        QCOMPARE(QApplication::focusWidget(), w->EdtRecAlocEstadual);
        QCOMPARE(valor("select count(*) from TB_MOVIMENTO_MUNICIPIO where VL_ALOC_ESTADUAL <> 0")
                     .toInt(),
                 0);
    }

    // An exponent and a full stop are refused, as is anything above 999.999.999,99. The keypad's
    // decimal key gives a comma, so "0,5" is stored.
    void unitPriceTyping_data()
    {
        QTest::addColumn<QString>("unitario");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("linhas");
        QTest::newRow("full stop") << "0.5"
                                   << "Valor inválido." << 0;
        QTest::newRow("exponent") << "1e308"
                                  << "Valor inválido." << 0;
        QTest::newRow("keypad decimal") << "KP"
                                        << "" << 1;
        QTest::newRow("over the maximum")
            << "1000000000"
            << "Valor inválido: o maior valor aceito é 999.999.999,99." << 0;
    }

    void unitPriceTyping()
    {
        QFETCH(QString, unitario);
        QFETCH(QString, message);
        QFETCH(int, linhas);
        mesAberto();
        novaLinha(2);
        escolheMedicamento(m_minimo);
        digita(w->DBEdit2, "10");
        if (unitario == "KP") {
            w->DBEdit1->setFocus();
            QTest::keyClick(w->DBEdit1, Qt::Key_0);
            QTest::keyClick(w->DBEdit1, Qt::Key_Period, Qt::KeypadModifier);
            QTest::keyClick(w->DBEdit1, Qt::Key_5);
        } else {
            digita(w->DBEdit1, unitario);
        }
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        if (!message.isEmpty())
            QCOMPARE(m_messages->texts().last(), message);
        QCOMPARE(valor("select count(*) from TB_EXECUCAO_FISICA_MUNICIPIO").toInt(), linhas);
        if (linhas == 1) // the keypad gives 0,5 × 10
            QCOMPARE(valor("select VL_TOTAL from TB_EXECUCAO_FISICA_MUNICIPIO").toDouble(), 5.0);
    }

    // With no medicine chosen the save names it and puts the focus on the medicine combo.
    void missingMedicineIsNamed()
    {
        mesAberto();
        novaLinha(2);
        digita(w->DBEdit2, "10");
        digita(w->DBEdit1, "2");
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        QCOMPARE(m_messages->texts().last(), QString("Informe o Medicamento"));
        QCOMPARE(QApplication::focusWidget(), w->DBLookupComboBox2);
    }

    // F3 edits the row shown every time, also after a save has started the next new row.
    void f3EditsTheCurrentRowAfterASave()
    {
        mesAberto();
        novaLinha(2);
        escolheMedicamento(m_minimo);
        digita(w->DBEdit2, "10");
        digita(w->DBEdit1, "2");
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        QCOMPARE(w->Tb_Execucao_Fisica_Municipio.state(), Dataset::Insert);
        tecla(Qt::Key_F3);
        QCOMPARE(w->Tb_Execucao_Fisica_Municipio.state(), Dataset::Edit);
        QVERIFY(!w->findChild<QDialog *>("grs_dlg")
                || !w->findChild<QDialog *>("grs_dlg")->isVisible());
        QCOMPARE(w->DBEdit2->text(), QString("10"));
        w->DBEdit2->setFocus();
        w->DBEdit2->end(false);
        QTest::keyClick(w->DBEdit2, Qt::Key_0);
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        QCOMPARE(valor("select QT_MEDICAMENTO from TB_EXECUCAO_FISICA_MUNICIPIO").toInt(), 100);
        QCOMPARE(valor("select VL_TOTAL from TB_EXECUCAO_FISICA_MUNICIPIO").toDouble(), 200.0);
        QCOMPARE(m_messages->texts(),
                 (QStringList {"Confirma a gravação do registro ?",
                               "Confirma a gravação do registro ?"}));
    }

    // "Fecha Movimento" with a row half typed: the row stays, the window keeps working.
    void closingWithAHalfTypedRow()
    {
        mesAberto();
        novaLinha(2);
        escolheMedicamento(m_minimo);
        digita(w->DBEdit2, "10");
        digita(w->DBEdit1, "2");
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        QCOMPARE(
            m_messages->texts(),
            QStringList {"Há um registro em edição: confirme-o (F5) ou cancele-o (F6) antes."});
        QCOMPARE(w->Tb_Execucao_Fisica_Municipio.state(), Dataset::Insert);
        QCOMPARE(w->DBEdit2->text(), QString("10"));
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        QCOMPARE(valor("select count(*) from TB_EXECUCAO_FISICA_MUNICIPIO").toInt(), 1);
        // The empty row the save started is no obstacle.
        m_messages->clear();
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        QCOMPARE(m_messages->texts().first(),
                 QString("Total Movimentação Financeira diferente do Total Execução Física"));
        QCOMPARE(w->Tb_Execucao_Fisica_Municipio.state(), Dataset::Browse);
        tecla(Qt::Key_F2);
        QCOMPARE(w->Tb_Execucao_Fisica_Municipio.state(), Dataset::Insert);
    }

    // Another workstation closes the month while a row is typed here: the row is refused.
    void monthClosedElsewhereRefusesItemSave()
    {
        mesAberto();
        novaLinha(2);
        escolheMedicamento(m_minimo);
        digita(w->DBEdit2, "10");
        digita(w->DBEdit1, "2");
        Database outra;
        outra.attach(m_files->settings());
        outra.execute("update TB_MOVIMENTO_MUNICIPIO set SITUACAO = '2'");
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        QCOMPARE(m_messages->texts().last(), QString("Movimento já está fechado/exportado"));
        QCOMPARE(valor("select count(*) from TB_EXECUCAO_FISICA_MUNICIPIO").toInt(), 0);
        QVERIFY(w->Tb_Execucao_Fisica_Municipio.isEditing());
    }

    // Every way a row may leave its page, over every box.
    void f5ReadsWhatTheBoxesShow_data() { casosDasCaixas(); }
    void f5ReadsWhatTheBoxesShow() { dispara("F5"); }
    void confirmButtonReadsWhatTheBoxesShow_data() { casosDasCaixas(); }
    void confirmButtonReadsWhatTheBoxesShow() { dispara("button"); }
    void tabChangeKeepsTheRow_data() { casosDasCaixas(); }
    void tabChangeKeepsTheRow() { dispara("tab change"); }
    void fechaMovimentoKeepsTheRow_data() { casosDasCaixas(); }
    void fechaMovimentoKeepsTheRow() { dispara("Fecha Movimento"); }
    void closingTheWindowKeepsTheRow_data() { casosDasCaixas(); }
    void closingTheWindowKeepsTheRow() { dispara("close"); }

    // A stored row without its total (an older program, or by hand) keeps the month open.
    void closingRefusesARowWithoutTotal()
    {
        mesAberto(10);
        linhaExecucao(1, m_minimo, 10);
        linhaExecucao(1, m_outro, 0);
        db().execute("update TB_EXECUCAO_FISICA_MUNICIPIO set QT_MEDICAMENTO = 4, "
                     "VL_UNITARIO = 2.5, VL_TOTAL = null where CO_SEQ_MEDICAMENTO = :M",
                     {{"M", m_outro}});
        linhaComprovacao(1, "N", "NF-1", 10);
        m_messages->answer({true});
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        QCOMPARE(m_messages->texts(),
                 QStringList {"Há medicamento sem Valor Total na Execução Física: altere-o (F3) "
                              "e confirme-o (F5) antes de fechar o mês."});
        QCOMPARE(valor("select SITUACAO from TB_MOVIMENTO_MUNICIPIO").toString(), QString("1"));
    }

    // The document date is typed into its mask, without slashes.
    void documentDateHasAMask()
    {
        mesAberto();
        novaLinha(3);
        w->DBEdit7->setFocus();
        QTest::keyClicks(w->DBEdit7, "15012003");
        QCOMPARE(w->DBEdit7->text(), QString("15/01/2003"));
        w->DBEdit5->setFocus();
        QCOMPARE(w->Tb_Fonte_comprovacao_Municipio.findField("DT_DOC")->asDateTime().date(),
                 QDate(2003, 1, 15));
        QVERIFY(m_messages->texts().isEmpty());
    }
};

// QTEST_MAIN, since the window needs a full widget application.
QTEST_MAIN(TestExecucaoMunicipal)
#include "tst_execucaomunicipal.moc"
