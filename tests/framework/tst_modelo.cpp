/*
 * Drives the generic maintenance window over real tables of the data module with function keys,
 * clicks and typing, and checks button states, locked editors, the messages shown and what reaches
 * the database. Each test opens a JanelaTeste through abre, which makes it the active form and
 * shows it, and tecla sends keys to the focused control, or to the window when nothing has focus.
 * init and cleanup wrap every test in the fixture's setUp and tearDown, and cleanup destroys the
 * window before tearDown runs. Messages the program would show are recorded by m_messages, and
 * answers to its questions are set with answer before the key that asks them.
 */
#include "JanelaAtiva.h"
#include "ProgramFixture.h"

#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"
#include "framework/FormAtivo.h"
#include "framework/Modelo.h"
#include "framework/grs_dlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// A maintenance window over any dataset of the data module, with a plain edit beside the
// data-aware ones.
class JanelaTeste : public TfrmModeloEdicao {
public:
    // Points the window's data source at the dataset first, then adds one data-aware edit per
    // listed field, passing the field name as all three arguments of campo. It then adds a plain
    // line edit with no field on pnlEdicao, registered through adicionaCampo, so tests can see how
    // the window treats an unbound control.
    explicit JanelaTeste(Dataset &dataset, const QStringList &fields)
    {
        dtsEdicao->setDataset(&dataset);
        for (const QString &f : fields)
            edits << campo<TDBEdit>(f, f, f);
        EdtLivre = new QLineEdit(pnlEdicao);
        EdtLivre->setObjectName("EdtLivre");
        adicionaCampo("Livre", EdtLivre);
    }
    // Kept in the order of the fields list, so edits[0] is the first field given to the
    // constructor.
    QList<TDBEdit *> edits;
    QLineEdit *EdtLivre;
};

// Reads one value straight from the data module's database connection rather than from the
// window's dataset, so tests see what was actually stored.
QVariant selectOne(const QString &sql)
{
    return DMPrincipal->IBDatabaseGeral.selectValue(sql);
}

} // namespace

// The generic edit window on real tables, driven by keys.
class TestModelo : public QObject, private ProgramFixture {
    Q_OBJECT

private:
    // Owns the window under test; abre replaces it and cleanup resets it.
    std::unique_ptr<JanelaTeste> m_window;

    // The data module's own datasets, returned by reference; repasse serves as the empty table in
    // these tests and elenco as the one with rows.
    Dataset &elenco() { return DMPrincipal->Tb_Elenco_Minimo; }
    Dataset &repasse() { return DMPrincipal->TB_Repasse_Mestre; }

    // Replacing m_window destroys any window already open. The global FormAtivo is set before
    // mostraAtiva shows the window.
    JanelaTeste *abre(Dataset &dataset, const QStringList &fields)
    {
        m_window = std::make_unique<JanelaTeste>(dataset, fields);
        FormAtivo = m_window.get();
        mostraAtiva(m_window.get());
        return m_window.get();
    }
    // Gives edits[0] the code CO_SEQ_MEDICAMENTO and edits[1] the description DS_MEDICAMENTO,
    // which the tests index by position.
    JanelaTeste *abreElenco() { return abre(elenco(), {"CO_SEQ_MEDICAMENTO", "DS_MEDICAMENTO"}); }
    void tecla(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target
            = QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    // Clicks once and then double-clicks at the centre of the cell's rectangle, in viewport
    // coordinates.
    void doubleClick(const QModelIndex &index)
    {
        const QPoint at = m_window->dbgEdicao->visualRect(index).center();
        QTest::mouseClick(m_window->dbgEdicao->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(m_window->dbgEdicao->viewport(), Qt::LeftButton, {}, at);
    }
    // One character per button in the order Sair, Inserir, Editar, Excluir, Gravar, Cancelar,
    // Pesquisar; for example "1111001" means every button is enabled except Gravar and Cancelar.
    QString botoes()
    {
        QString on;
        for (QToolButton *b :
             {m_window->BbtSair, m_window->BbtInserir, m_window->BbtEditar, m_window->BbtExcluir,
              m_window->BbtGravar, m_window->BbtCancelar, m_window->BbtPesquisar})
            on += b->isEnabled() ? '1' : '0';
        return on;
    }

private Q_SLOTS:

    void init() { setUp(); }

    // The window is destroyed before the fixture's tearDown.
    void cleanup()
    {
        m_window.reset();
        tearDown();
    }

    // A typed year takes four digits and nothing else: "20067" would overflow the column and
    // "ab'd" would be stored as a year.
    void yearBoxTakesFourDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("five digits") << "20067"
                                     << "2006";
        QTest::newRow("letters and a quote") << "ab'd"
                                             << "";
        QTest::newRow("a year") << "2004"
                                << "2004";
    }

    // Opens the empty repasse table with no bound edits and adds a year combo bound to
    // NU_ANO_COMPET. F2 starts an insert so the typed text can reach the field, and both the shown
    // text and the field value are compared; for example "20067" leaves "2006" in each.
    void yearBoxTakesFourDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        JanelaTeste *w = abre(repasse(), {});
        auto *ano = w->campo<TDBComboBox>("DBBoxAno", "Ano", "NU_ANO_COMPET");
        ano->setEditable(true);
        ano->aceitaAno();
        ano->show();
        tecla(Qt::Key_F2);
        ano->setFocus();
        QTest::keyClicks(ano, typed);
        QCOMPARE(ano->currentText(), shown);
        QCOMPARE(repasse().fieldByName("NU_ANO_COMPET")->asString(), shown);
    }

    // Buttons Sair, Novo, Alterar, Apagar, Confirmar, Cancelar, Pesquisar.
    void stateTable_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("searching");
        QTest::newRow("table with rows") << false << QList<int> {} << "1111001" << true << false;
        QTest::newRow("empty table, as opened")
            << true << QList<int> {} << "1111001" << true << false;
        QTest::newRow("empty table, after a cancel")
            << true << QList<int> {Qt::Key_F2, Qt::Key_F6} << "1100001" << true << false;
        QTest::newRow("inserting")
            << true << QList<int> {Qt::Key_F2} << "0000110" << false << false;
        QTest::newRow("editing") << false << QList<int> {Qt::Key_F3} << "0000110" << false << false;
        QTest::newRow("search") << false << QList<int> {Qt::Key_F7} << "0000110" << true << true;
    }

    // Besides the buttons and panels, each state must be reached without any message being shown.
    void stateTable()
    {
        QFETCH(bool, empty);
        QFETCH(QList<int>, keys);
        QFETCH(QString, enabled);
        QFETCH(bool, locked);
        QFETCH(bool, searching);
        if (empty)
            abre(repasse(), {"NU_ANO_COMPET", "VL_REPASSE_FEDERAL_MESTRE"});
        else
            abreElenco();
        for (int key : keys)
            tecla(key);
        QCOMPARE(botoes(), enabled);
        QCOMPARE(m_window->edits.first()->isEnabled(), !locked);
        QCOMPARE(m_window->pnlFundo->isHidden(), searching);
        QCOMPARE(m_window->dbgEdicao->isHidden(), !searching);
        QVERIFY(m_messages->messages().isEmpty());
    }

    // A locked editor takes the application palette's Button colour as its base; after F3 starts
    // editing, it takes the normal Base colour again.
    void lockedControlsAreGrey()
    {
        abreElenco();
        TDBEdit *edit = m_window->edits.first();
        QCOMPARE(edit->palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::Button));
        tecla(Qt::Key_F3);
        QCOMPARE(edit->palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::Base));
    }

    // For each of the seven keys it adds six rows, 42 in all: the button enabled, hidden, or
    // disabled, and three rows with Shift, Control or Alt held while the button is enabled. Only
    // the plain key on an enabled button, whether shown or hidden, is expected to click it.
    void functionKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("clicked");
        const QList<QPair<int, QString>> keys = {
            {Qt::Key_F2, "BbtInserir"}, {Qt::Key_F3, "BbtEditar"},   {Qt::Key_F4, "BbtExcluir"},
            {Qt::Key_F5, "BbtGravar"},  {Qt::Key_F6, "BbtCancelar"}, {Qt::Key_F7, "BbtPesquisar"},
            {Qt::Key_F10, "BbtSair"}};
        for (const auto &[key, button] : keys) {
            // Row names use the key's text from QKeySequence, such as "F2".
            const QString name = QKeySequence(key).toString();
            QTest::addRow("%s enabled", qPrintable(name))
                << key << button << int(Qt::NoModifier) << "enabled" << true;
            QTest::addRow("%s invisible", qPrintable(name))
                << key << button << int(Qt::NoModifier) << "invisible" << true;
            QTest::addRow("%s disabled", qPrintable(name))
                << key << button << int(Qt::NoModifier) << "disabled" << false;
            for (auto modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier})
                QTest::addRow("%s with %s", qPrintable(name),
                              qPrintable(QKeySequence(modifier).toString()))
                    << key << button << int(modifier) << "enabled" << false;
        }
    }

    // The button is found by object name, set enabled or shown as the row says, and its clicked
    // signal is counted.
    void functionKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, button);
        QFETCH(int, modifiers);
        QFETCH(QString, state);
        QFETCH(bool, clicked);
        abreElenco();
        auto *b = m_window->findChild<QToolButton *>(button);
        QVERIFY(b);
        // "invisible" leaves the button enabled but hidden, and "disabled" leaves it visible but
        // disabled.
        b->setEnabled(state != "disabled");
        b->setVisible(state != "invisible");
        QSignalSpy spy(b, &QToolButton::clicked);
        // F3 on a disabled Alterar opens the incremental search instead.
        QTimer::singleShot(0, this, [] {
            if (auto *dialog = qobject_cast<TfdbgridSearchdlg *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        tecla(key, Qt::KeyboardModifiers(modifiers));
        // Exactly one click is expected, so a key handled twice would fail as well.
        QCOMPARE(spy.count(), clicked ? 1 : 0);
    }

    // Answering No to the save question must leave the record being inserted, keep the typed text,
    // put focus on pnlEdicao and keep the editing buttons "0000110".
    void noOnSaveQuestionKeepsEditing()
    {
        abreElenco();
        tecla(Qt::Key_F2);
        QTest::keyClicks(m_window->edits[1], "Novo");
        // The answer is set before F5 because the question is asked while the key is being
        // handled.
        m_messages->answer({false});
        tecla(Qt::Key_F5);
        QCOMPARE(m_messages->texts(), QStringList {"Confirma a gravação do registro"});
        QCOMPARE(m_messages->messages().first().caption, QString("Confirmação"));
        QCOMPARE(elenco().state(), Dataset::Insert);
        QCOMPARE(m_window->edits[1]->text(), QString("Novo"));
        QCOMPARE(QApplication::focusWidget(), m_window->pnlEdicao);
        QCOMPARE(botoes(), QString("0000110"));
    }

    // Inserts code 500 and a description, answers Yes, and checks the row in the database, the
    // dataset back in Browse on the new record, the editor locked and the browse buttons.
    void saveWritesAndLocks()
    {
        abreElenco();
        tecla(Qt::Key_F2);
        m_window->edits[0]->setFocus();
        QTest::keyClicks(m_window->edits[0], "500");
        tecla(Qt::Key_Return); // Enter moves on as Tab
        // Return must move focus from the code edit to the description edit.
        QCOMPARE(QApplication::focusWidget(), m_window->edits[1]);
        QTest::keyClicks(m_window->edits[1], "Novo remedio");
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        QCOMPARE(
            selectOne("select DS_MEDICAMENTO from TB_ELENCO_MINIMO where CO_SEQ_MEDICAMENTO = 500"),
            QVariant("Novo remedio"));
        QCOMPARE(elenco().state(), Dataset::Browse);
        QCOMPARE(elenco().fieldByName("CO_SEQ_MEDICAMENTO")->asInteger(), 500);
        QCOMPARE(m_window->edits[1]->text(), QString("Novo remedio"));
        QVERIFY(!m_window->edits[1]->isEnabled());
        QCOMPARE(botoes(), QString("1111001"));
    }

    // "1" is meant to collide with an existing code, and an empty code leaves the required field,
    // named in the message as 'Codigo', without a value.
    void failedSaveToldOnceAndKeepsEditing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("duplicate key") << "1"
                                       << "Registro Existente";
        QTest::newRow("required field") << ""
                                        << "O campo 'Codigo' deve ter um valor";
    }

    // After Yes, exactly two messages are expected, the question and then the error, so the
    // failure must be reported once. The insert stays open for correction until F6 cancels it.
    void failedSaveToldOnceAndKeepsEditing()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        abreElenco();
        tecla(Qt::Key_F2);
        QTest::keyClicks(m_window->edits[0], code);
        QTest::keyClicks(m_window->edits[1], "Repetido");
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        QCOMPARE(m_messages->texts(), (QStringList {"Confirma a gravação do registro", message}));
        QCOMPARE(elenco().state(), Dataset::Insert);
        QCOMPARE(m_window->edits[1]->text(), QString("Repetido"));
        QVERIFY(m_window->edits[1]->isEnabled());
        QCOMPARE(botoes(), QString("0000110"));
        // Cancelling discards the insert; the count of 'Repetido' rows shows nothing reached the
        // table.
        tecla(Qt::Key_F6);
        QCOMPARE(elenco().state(), Dataset::Browse);
        QCOMPARE(
            selectOne("select count(*) from TB_ELENCO_MINIMO where DS_MEDICAMENTO = 'Repetido'")
                .toInt(),
            0);
    }

    // removed is the expected drop in the TB_ELENCO_MINIMO row count; only a Yes answer on an open
    // table with rows deletes a record.
    void deleteMessages_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("removed");
        QTest::newRow("empty table")
            << true << false << true << "Você não pode excluir um registro numa tabela vazia" << 0;
        QTest::newRow("inactive table")
            << false << true << true << "A tabela de edição não está ativa !!!" << 0;
        QTest::newRow("answered No")
            << false << false << false << "Você deseja realmente excluir este registro?" << 0;
        QTest::newRow("answered Yes")
            << false << false << true << "Você deseja realmente excluir este registro?" << 1;
    }

    void deleteMessages()
    {
        QFETCH(bool, empty);
        QFETCH(bool, closed);
        QFETCH(bool, yes);
        QFETCH(QString, message);
        QFETCH(int, removed);
        if (empty)
            abre(repasse(), {"NU_ANO_COMPET"});
        else
            abreElenco();
        // Counted on TB_ELENCO_MINIMO even when the window is on the empty repasse table, where
        // removed is 0, so the count must not change.
        const int before = selectOne("select count(*) from TB_ELENCO_MINIMO").toInt();
        // Closes the window's dataset directly, behind the window's back, to reach the
        // inactive-table message.
        if (closed)
            m_window->dtsEdicao->dataset()->close();
        m_messages->answer({yes});
        tecla(Qt::Key_F4);
        QCOMPARE(m_messages->texts(), QStringList {message});
        QCOMPARE(selectOne("select count(*) from TB_ELENCO_MINIMO").toInt(), before - removed);
        // Apagar's state is checked only while the dataset is open: off for the empty table, on
        // otherwise.
        if (!closed)
            QCOMPARE(m_window->BbtExcluir->isEnabled(), !empty);
    }

    void leavingSearchKeepsChosenRecord_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("F5") << "F5";
        QTest::newRow("F6") << "F6";
        QTest::newRow("double-click") << "double-click";
    }

    // With ST_ELENCO_MINIMO tagged 0, the search grid is expected to show only two columns. Five
    // Down presses must leave the cursor at recNo 5, and leaving the search by F5, F6 or a
    // double-click must keep that record in the form, hide the grid, clear the status message and
    // bring back the browse buttons.
    void leavingSearchKeepsChosenRecord()
    {
        QFETCH(QString, how);
        abreElenco();
        elenco().fieldByName("ST_ELENCO_MINIMO")->setTag(0);
        tecla(Qt::Key_F7);
        QCOMPARE(m_window->StatusBar1->currentMessage(),
                 QString("Pressione F8 p/ pesquisar pela coluna selecionada"));
        QCOMPARE(m_window->dbgEdicao->model()->columnCount(), 2);
        for (int i = 0; i < 5; ++i)
            tecla(Qt::Key_Down);
        const QString chosen = elenco().fieldByName("DS_MEDICAMENTO")->asString();
        QCOMPARE(elenco().recNo(), 5);
        if (how == "F5")
            tecla(Qt::Key_F5);
        else if (how == "F6")
            tecla(Qt::Key_F6);
        else
            doubleClick(m_window->dbgEdicao->currentIndex());
        QCOMPARE(elenco().recNo(), 5);
        QCOMPARE(m_window->edits[1]->text(), chosen);
        QVERIFY(!m_window->pnlFundo->isHidden());
        QVERIFY(m_window->dbgEdicao->isHidden());
        QCOMPARE(m_window->StatusBar1->currentMessage(), QString());
        QCOMPARE(botoes(), QString("1111001"));
        // Confirmar and Cancelar show the other columns again; the double-click does not.
        QCOMPARE(elenco().fieldByName("ST_ELENCO_MINIMO")->isVisible(), how != "double-click");
    }

    // After F7, clicking row 3 of the description column makes DS_MEDICAMENTO the searched field.
    // While searching, Alterar is off, so F3 opens the incremental search dialog; the timer types
    // "Sinv" and Return inside the dialog's modal loop while tecla is still blocked, so the
    // captured local opened is still alive.
    void f3OpensIncrementalSearchWhenAlterarIsOff()
    {
        abreElenco();
        tecla(Qt::Key_F7);
        // A click on a cell makes its column the one searched.
        const QModelIndex description = m_window->dbgEdicao->model()->index(3, 1);
        QTest::mouseClick(m_window->dbgEdicao->viewport(), Qt::LeftButton, {},
                          m_window->dbgEdicao->visualRect(description).center());
        QCOMPARE(m_window->DGSProcura->dataField(), QString("DS_MEDICAMENTO"));
        bool opened = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<TfdbgridSearchdlg *>(QApplication::activeModalWidget());
            opened = dialog;
            if (!dialog)
                return;
            QTest::keyClicks(dialog->Edit, "Sinv");
            QTest::keyClick(dialog->Edit, Qt::Key_Return);
        });
        tecla(Qt::Key_F3);
        QVERIFY(opened);
        // The record found for "Sinv" must become the current one.
        QCOMPARE(elenco().fieldByName("DS_MEDICAMENTO")->asString(),
                 QString("Sinvastatina 20 mg comprimido"));
    }

    void plainEditsEmptiedWhenFormViewRestored_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("save");
        QTest::newRow("cancel") << int(Qt::Key_F6) << false;
        QTest::newRow("confirm") << int(Qt::Key_F5) << true;
    }

    // The unbound edit, typed into while editing, must be emptied and locked again whether the
    // edit ends with Confirmar or Cancelar. The answer is Yes only on the confirm row.
    void plainEditsEmptiedWhenFormViewRestored()
    {
        QFETCH(int, key);
        QFETCH(bool, save);
        abreElenco();
        tecla(Qt::Key_F3);
        QTest::keyClicks(m_window->EdtLivre, "anotacao");
        m_messages->answer({save});
        tecla(key);
        QCOMPARE(m_window->EdtLivre->text(), QString());
        QVERIFY(!m_window->EdtLivre->isEnabled());
    }

    // Every toolbar button must be at least as wide as its size hint, all must share the first
    // button's width, each must end inside the toolbar's contents, and that width must be at least
    // 80 pixels.
    void toolBarCaptionsShownWhole()
    {
        abreElenco();
        const QList<QToolButton *> buttons = m_window->ToolBar1->findChildren<QToolButton *>();
        for (QToolButton *b : buttons) {
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
            QCOMPARE(b->width(), buttons.first()->width());
            QVERIFY(b->geometry().right() < m_window->ToolBar1->contentsRect().right());
        }
        QVERIFY(buttons.first()->width() >= 80);
    }

    // The message depends on the field's type: Float fields give "Valor inválido.", Date fields
    // "Data inválida." and Integer fields reject any separator; 31/02/2003 names a day that does
    // not exist.
    void unreadableTextToldByFieldType_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount") << "VL_ALOC_FEDERAL"
                                << "1,2,3"
                                << "Valor inválido.";
        QTest::newRow("date") << "DT_FECHAMENTO"
                              << "31/02/2003"
                              << "Data inválida.";
        QTest::newRow("amount with a letter") << "VL_ALOC_FEDERAL"
                                              << "1e3"
                                              << "Valor inválido.";
        QTest::newRow("number with a full stop") << "CO_CIDADE"
                                                 << "1.5"
                                                 << "Número inválido: digite só algarismos.";
        QTest::newRow("number with a comma") << "CO_CIDADE"
                                             << "2,5"
                                             << "Número inválido: digite só algarismos.";
    }

    void unreadableTextToldByFieldType()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // A dataset local to the test with explicit field types, so each row's message comes from
        // the type of its one field; it must outlive the window opened on it.
        Dataset movimento(DMPrincipal->IBDatabaseGeral);
        movimento.setSql(
            {"select VL_ALOC_FEDERAL, DT_FECHAMENTO, CO_CIDADE from TB_MOVIMENTO_MUNICIPIO"});
        movimento.addField("VL_ALOC_FEDERAL", FieldType::Float);
        movimento.addField("DT_FECHAMENTO", FieldType::Date);
        movimento.addField("CO_CIDADE", FieldType::Integer);
        abre(movimento, {field});
        tecla(Qt::Key_F2);
        TDBEdit *edit = m_window->edits.first();
        QTest::keyClicks(edit, typed);
        // Focus moves to the free edit first, so F5 arrives after the typed text has left its
        // editor.
        m_window->EdtLivre->setFocus();
        tecla(Qt::Key_F5);
        QCOMPARE(m_messages->texts(), QStringList {message});
        QCOMPARE(m_messages->messages().first().caption, QString("Erro"));
        // On error, focus must return to the offending edit with the text kept and the insert
        // still open.
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->text(), typed);
        QCOMPARE(movimento.state(), Dataset::Insert);
        m_window.reset(); // before its dataset
    }

    // Fills the year and the federal amount, with a comma as decimal separator ("1,50" is stored
    // as 1.5), and leaves the state amount untouched: it must be stored as NULL and shown as empty
    // text, not as 0.
    void nullStaysApartFromEmptyText()
    {
        abre(repasse(),
             {"NU_ANO_COMPET", "VL_REPASSE_FEDERAL_MESTRE", "VL_REPASSE_ESTADUAL_MESTRE"});
        tecla(Qt::Key_F2);
        QTest::keyClicks(m_window->edits[0], "2003");
        QTest::keyClicks(m_window->edits[1], "1,50");
        m_messages->answer({true});
        tecla(Qt::Key_F5);
        QCOMPARE(selectOne("select VL_REPASSE_FEDERAL_MESTRE from TB_REPASSE_MESTRE").toDouble(),
                 1.5);
        QVERIFY(selectOne("select VL_REPASSE_ESTADUAL_MESTRE from TB_REPASSE_MESTRE").isNull());
        QCOMPARE(m_window->edits[2]->text(), QString());
    }
};

QTEST_MAIN(TestModelo)
#include "tst_modelo.moc"
