/*
 * Implements a base edit dialog: a bar of command buttons above an area where either the edit
 * panel or a grid over dataset() is visible. Clicks, key presses, the first show and closing all
 * run through executa, so an exception becomes a message and the dialog keeps running.
 * HabilitaEdicao moves the buttons between browsing (Novo, Alterar, Apagar, Pesquisar) and editing
 * (Confirmar, Cancelar). EscondeComponentes locks or unlocks the controls of formAtivo().
 * Pesquisar opens a search mode that hides the panel and shows the grid; Confirmar, Cancelar or a
 * double click then return to the panel.
 */
#include "Modelo.h"

#include "BotaoBarra.h"
#include "CurrencyEdit.h"
#include "DBControls.h"
#include "FormAtivo.h"
#include "Mensagem.h"
#include "data/DbErrorText.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shown in the status bar while the grid is in search mode.
const QString dicaPesquisa = QStringLiteral("Pressione F8 p/ pesquisar pela coluna selecionada");

bool isDataAware(const QWidget *widget)
{
    // True when the widget also derives from DataAware; checked by dynamic_cast, not qobject_cast.
    return dynamic_cast<const DataAware *>(widget) != nullptr;
}

} // namespace

// clWindow for an unlocked control, clBtnFace for a locked one.
void pinta(QWidget *widget, bool unlock)
{
    // The colour comes from the application palette, not the widget's own, so a control painted
    // locked and then unlocked returns to the normal base colour.
    const QColor color = QApplication::palette().color(unlock ? QPalette::Base : QPalette::Button);
    QPalette palette = widget->palette();
    // All three groups are set, so a disabled control shows the same colour as an enabled one.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, color);
    widget->setPalette(palette);
}

bool isPlainEdit(const QWidget *widget)
{
    // Keeps only bare line edits. It leaves out data-aware ones, currency edits, and the line
    // edits that a combo box or spin box holds inside itself.
    return qobject_cast<const QLineEdit *>(widget) && !isDataAware(widget)
        && !qobject_cast<const TCurrencyEdit *>(widget)
        && !qobject_cast<QComboBox *>(widget->parentWidget())
        && !qobject_cast<QAbstractSpinBox *>(widget->parentWidget());
}

TfrmModeloEdicao::TfrmModeloEdicao(QWidget *parent)
    : QDialog(parent), DGSProcura(new TDBGridSearch(this)), dtsEdicao(new DataSource(this))
{
    setObjectName(QStringLiteral("frmModeloEdicao"));
    setWindowTitle(QStringLiteral("Formulario Basico de Edicao"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dtsEdicao->setObjectName(QStringLiteral("dtsEdicao"));
    DGSProcura->setObjectName(QStringLiteral("DGSProcura"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    criaToolBar();
    criaAreaEdicao();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);

    // Must follow criaAreaEdicao, which creates dbgEdicao.
    DGSProcura->setDBGrid(dbgEdicao);
    DGSProcura->setHotKey(Qt::Key_F8);
    // Names are found as the database orders them: "acido" finds "Ácido fólico".
    DGSProcura->setCaseInsensitive(true);
    DGSProcura->setEnabled(true);
    // The filter is installed on the whole application, so F-keys reach FormKeyDown even when a
    // child control has focus; eventFilter then keeps only this window's widgets.
    qApp->installEventFilter(this);
}

QToolButton *TfrmModeloEdicao::botao(const QString &name, const QString &text, const QString &hint,
                                     QStyle::StandardPixmap icon)
{
    QToolButton *button = botaoBarra(ToolBar1, name, text, hint, icon);
    button->setMinimumHeight(36);
    // Before the stretch that ends the bar, once there is one.
    auto *bar = static_cast<QBoxLayout *>(ToolBar1->layout());
    // During criaToolBar the bar has no stretch yet, so buttons are appended. After it, buttons a
    // derived window adds go just before the stretch and stay left of the empty space.
    const bool stretch = bar->count() > 0 && bar->itemAt(bar->count() - 1)->spacerItem();
    bar->insertWidget(stretch ? bar->count() - 1 : bar->count(), button);
    return button;
}

QFrame *TfrmModeloEdicao::separador()
{
    auto *line = new QFrame(ToolBar1);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    // Appended at the end, unlike botao, which inserts before the stretch.
    ToolBar1->layout()->addWidget(line);
    return line;
}

void TfrmModeloEdicao::criaToolBar()
{
    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFrameShape(QFrame::StyledPanel);
    auto *bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(0);
    BbtSair = botao(QStringLiteral("BbtSair"), QStringLiteral("&Sair (F10)"),
                    QStringLiteral("Sair"), QStyle::SP_DialogCloseButton);
    separador();
    BbtInserir = botao(QStringLiteral("BbtInserir"), QStringLiteral("&Novo (F2)"),
                       QStringLiteral("Inserir"), QStyle::SP_FileIcon);
    BbtEditar = botao(QStringLiteral("BbtEditar"), QStringLiteral("&Alterar (F3)"),
                      QStringLiteral("Alterar"), QStyle::SP_FileDialogDetailedView);
    BbtExcluir = botao(QStringLiteral("BbtExcluir"), QStringLiteral("Apa&gar (F4)"),
                       QStringLiteral("Apagar"), QStyle::SP_TrashIcon);
    BbtGravar = botao(QStringLiteral("BbtGravar"), QStringLiteral("&Confirmar (F5)"),
                      QStringLiteral("Gravar"), QStyle::SP_DialogApplyButton);
    BbtCancelar = botao(QStringLiteral("BbtCancelar"), QStringLiteral("Ca&ncelar (F6)"),
                        QStringLiteral("Cancelar"), QStyle::SP_DialogCancelButton);
    sepPesquisar = separador();
    sepPesquisar->setObjectName(QStringLiteral("sepPesquisar"));
    BbtPesquisar = botao(QStringLiteral("BbtPesquisar"), QStringLiteral("&Pesquisar (F7)"),
                         QStringLiteral("Pesquisar"), QStyle::SP_FileDialogContentsView);
    // Added last so that every later botao call inserts before it.
    bar->addStretch();
    layout()->addWidget(ToolBar1);

    // liga wraps each click in executa, so a failing handler shows a message instead of leaving
    // the slot with an exception.
    liga(BbtSair, &TfrmModeloEdicao::BbtSairClick);
    liga(BbtInserir, &TfrmModeloEdicao::BbtInserirClick);
    liga(BbtEditar, &TfrmModeloEdicao::BbtEditarClick);
    liga(BbtExcluir, &TfrmModeloEdicao::BbtExcluirClick);
    liga(BbtGravar, &TfrmModeloEdicao::BbtGravarClick);
    liga(BbtCancelar, &TfrmModeloEdicao::BbtCancelarClick);
    liga(BbtPesquisar, &TfrmModeloEdicao::BbtPesquisarClick);
}

// Every button of the bar, also those a derived window added, as wide as the widest caption
// needs and at least 80 pixels: no caption is cut and the bar looks even.
void TfrmModeloEdicao::igualaBotoes()
{
    // findChildren searches recursively, so buttons a derived window put on the bar are included.
    const QList<QToolButton *> buttons = ToolBar1->findChildren<QToolButton *>();
    int width = 80;
    for (const QToolButton *b : buttons)
        width = qMax(width, b->sizeHint().width());
    for (QToolButton *b : buttons)
        b->setFixedWidth(width);
}

void TfrmModeloEdicao::liga(QToolButton *button, void (TfrmModeloEdicao::*handler)())
{
    // The member pointer is called on this, so a derived class's own handler can be connected the
    // same way.
    connect(button, &QToolButton::clicked, this,
            [this, handler] { executa([this, handler] { (this->*handler)(); }); });
}

void TfrmModeloEdicao::criaAreaEdicao()
{
    auto *area = new QWidget(this);
    auto *stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);

    // pnlFundo and dbgEdicao share cell 0,0 of the grid layout, so hiding one and showing the
    // other swaps the view in the same space.
    pnlFundo = new QFrame(area);
    pnlFundo->setObjectName(QStringLiteral("pnlFundo"));
    auto *fundo = new QVBoxLayout(pnlFundo);
    fundo->setContentsMargins(6, 6, 6, 6);
    pnlEdicao = new QFrame(pnlFundo);
    pnlEdicao->setObjectName(QStringLiteral("pnlEdicao"));
    pnlEdicao->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlEdicao->setFocusPolicy(Qt::ClickFocus);
    pnlEdicao->setMinimumHeight(160);
    fundo->addWidget(pnlEdicao);

    dbgEdicao = new TDBGrid(area);
    dbgEdicao->setObjectName(QStringLiteral("dbgEdicao"));
    dbgEdicao->setDataSource(dtsEdicao);
    // Starts hidden; the panel is the normal view and the grid appears only in search mode.
    dbgEdicao->hide();
    connect(dbgEdicao, &QAbstractItemView::doubleClicked, this,
            [this] { executa([this] { dbgEdicaoDblClick(); }); });
    // Not wrapped in executa; a click only changes the column the F8 search uses.
    connect(dbgEdicao, &QAbstractItemView::clicked, this, &TfrmModeloEdicao::dbgEdicaoCellClick);

    stack->addWidget(pnlFundo, 0, 0);
    stack->addWidget(dbgEdicao, 0, 0);
    layout()->addWidget(area);
}

void TfrmModeloEdicao::adicionaCampo(const QString &label, QWidget *control, QWidget *page)
{
    // A null page puts the control on pnlEdicao.
    QWidget *onde = page ? page : pnlEdicao;
    auto *form = qobject_cast<QFormLayout *>(onde->layout());
    // The form layout is created on the first field added to a page, and later fields reuse it.
    if (!form) {
        form = new QFormLayout(onde);
        form->setContentsMargins(16, 16, 16, 16);
        form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        form->setHorizontalSpacing(12);
    }
    auto *text = new QLabel(label, onde);
    // The buddy makes the label's mnemonic move focus to the control.
    text->setBuddy(control);
    form->addRow(text, control);
}

void TfrmModeloEdicao::executa(const std::function<void()> &handler)
{
    Mensagem::executa(handler);
}

QWidget *TfrmModeloEdicao::formAtivo()
{
    // The sweeps in EscondeComponentes act on FormAtivo when it is set, so they reach the modal
    // window being shown rather than this one.
    return FormAtivo ? FormAtivo : this;
}

bool TfrmModeloEdicao::emPesquisa() const
{
    // BbtPesquisarClick hides pnlFundo and FormShow shows it again, so its hidden state marks
    // search mode.
    return pnlFundo->isHidden();
}

void TfrmModeloEdicao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimized; only a show
    // the program asks for resets the form.
    if (event->spontaneous())
        return;
    executa([this] { FormShow(); });
    // Sized once, after FormShow and igualaBotoes, so the final contents are measured before
    // setFixedSize locks the size.
    if (!m_dimensionado) {
        igualaBotoes();
        adjustSize();
        setFixedSize(size());
        m_dimensionado = true;
    }
}

void TfrmModeloEdicao::done(int result)
{
    // FormClose runs before QDialog::done, so the dataset is closed before the dialog hides;
    // close, accept and reject all end here.
    executa([this] { FormClose(); });
    QDialog::done(result);
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TfrmModeloEdicao::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on widgets of this window are handled; returning true consumes the key
    // before the focused widget sees it.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        bool handled = false;
        // If FormKeyDown throws, handled stays false and the key goes on to its widget.
        executa([&] { handled = FormKeyDown(static_cast<QKeyEvent *>(event)); });
        return handled;
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmModeloEdicao::FormKeyDown(QKeyEvent *event)
{
    // Any Shift, Ctrl or Alt leaves the key alone, so combinations such as Alt mnemonics still
    // work.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    auto clica = [](QToolButton *button) {
        // A disabled button does not consume its key, which then reaches the focused control.
        if (!button->isEnabled())
            return false;
        button->click();
        return true;
    };
    switch (event->key()) {
    case Qt::Key_F2:
        return clica(BbtInserir);
    case Qt::Key_F3:
        // When Alterar is disabled, as in search mode, F3 runs the grid search instead, and
        // Execute's result decides whether the key is consumed.
        return clica(BbtEditar) || DGSProcura->Execute();
    case Qt::Key_F4:
        return clica(BbtExcluir);
    case Qt::Key_F5:
        return clica(BbtGravar);
    case Qt::Key_F6:
        return clica(BbtCancelar);
    case Qt::Key_F7:
        return clica(BbtPesquisar);
    case Qt::Key_F10:
        return clica(BbtSair);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on as Tab does.
        focusNextPrevChild(true);
        return true;
    default:
        return false;
    }
}

void TfrmModeloEdicao::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the window.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// States

void TfrmModeloEdicao::HabilitaEdicao(bool browsing)
{
    // A missing dataset counts as empty.
    const bool empty = !dataset() || dataset()->isEmpty();
    // For example, browsing an empty dataset enables Sair, Novo and Pesquisar, and disables
    // Alterar, Apagar, Gravar and Cancelar.
    BbtSair->setEnabled(browsing);
    BbtInserir->setEnabled(browsing);
    BbtEditar->setEnabled(browsing && !empty);
    BbtExcluir->setEnabled(browsing && !empty);
    BbtGravar->setEnabled(!browsing);
    BbtCancelar->setEnabled(!browsing);
    BbtPesquisar->setEnabled(browsing);
}

void TfrmModeloEdicao::EscondeComponentes(bool unlock)
{
    // Searches every descendant of formAtivo(), not just pnlEdicao.
    for (QWidget *w : formAtivo()->findChildren<QWidget *>()) {
        if (isPlainEdit(w)) {
            // Plain edits are cleared and currency edits set to 0; both are then painted and
            // enabled or disabled below.
            static_cast<QLineEdit *>(w)->clear();
        } else if (auto *currency = qobject_cast<TCurrencyEdit *>(w)) {
            currency->setValue(0);
        } else if (qobject_cast<TDBRadioGroup *>(w)) {
            w->setEnabled(unlock);
            continue;
        } else if (!qobject_cast<QComboBox *>(w) && !qobject_cast<QPlainTextEdit *>(w)
                   && !qobject_cast<QTextEdit *>(w) && !qobject_cast<TDBEdit *>(w)
                   && !qobject_cast<QDateEdit *>(w)) {
            // The listed control types fall through to be painted without clearing; any other
            // widget is left untouched.
            continue;
        }
        pinta(w, unlock);
        w->setEnabled(unlock);
    }
}

void TfrmModeloEdicao::FormShow()
{
    // Enables Alterar and Apagar even for an empty dataset, unlike HabilitaEdicao(true);
    // BbtEditarClick then returns early on an empty one.
    for (QToolButton *b : {BbtSair, BbtInserir, BbtEditar, BbtExcluir, BbtPesquisar})
        b->setEnabled(true);
    BbtGravar->setEnabled(false);
    BbtCancelar->setEnabled(false);
    EscondeComponentes(false);
    dbgEdicao->hide();
    pnlFundo->show();
    // Opens the dataset only when it is inactive, so showing the form again after a save does not
    // reopen it.
    if (dataset() && !dataset()->isActive())
        dataset()->open();
}

void TfrmModeloEdicao::FormClose()
{
    if (dataset())
        dataset()->close();
}

void TfrmModeloEdicao::BbtSairClick()
{
    close();
}

void TfrmModeloEdicao::BBsaiClick()
{
    close();
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfrmModeloEdicao::BbtInserirClick()
{
    // Buttons go to editing and controls are unlocked before the insert, and focus is set after
    // it.
    HabilitaEdicao(false);
    EscondeComponentes(true);
    dbgEdicao->setEnabled(false);
    dataset()->insert();
    focaPrimeiraCaixa();
}

void TfrmModeloEdicao::BbtEditarClick()
{
    // An empty dataset leaves the window in browsing.
    if (dataset()->isEmpty())
        return;
    HabilitaEdicao(false);
    EscondeComponentes(true);
    dataset()->edit();
    focaPrimeiraCaixa();
}

// What the user types after Novo or Alterar goes into the first box, in tab order.
void TfrmModeloEdicao::focaPrimeiraCaixa()
{
    // Walks the focus chain from the panel until it comes back to the panel, which has ClickFocus.
    // The first eligible control inside the panel takes focus; if none qualifies, focus stays
    // where it is.
    for (QWidget *w = pnlEdicao->nextInFocusChain(); w != pnlEdicao; w = w->nextInFocusChain()) {
        const auto *edit = qobject_cast<QLineEdit *>(w);
        const bool caixa = (edit && !edit->isReadOnly()) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QAbstractButton *>(w) || dynamic_cast<DataAware *>(w);
        if (caixa && pnlEdicao->isAncestorOf(w) && w->isVisible() && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TfrmModeloEdicao::BbtGravarClick()
{
    // In search mode Confirmar keeps the grid's current record: tag-0 fields are hidden again, the
    // grid is hidden, and dbgEdicaoDblClick restores the panel in browsing.
    if (emPesquisa()) {
        mostraCamposOcultos(true);
        dbgEdicao->setEnabled(false);
        StatusBar1->clearMessage();
        dbgEdicao->hide();
        dbgEdicaoDblClick();
        return;
    }
    // entregaTextos runs first, so a typed value that fails to convert stops the save before the
    // confirmation box.
    if (!dataset() || !dataset()->isEditing() || !entregaTextos())
        return;
    if (!Mensagem::confirma(QStringLiteral("Confirma a gravação do registro"))) {
        // On No the record stays in editing and focus returns to the panel.
        pnlEdicao->setFocus();
        return;
    }
    if (!grava())
        return;
    // Refresh runs after a successful post. FormShow then locks the controls, and
    // HabilitaEdicao(true) sets Alterar and Apagar by emptiness.
    dataset()->refresh();
    FormShow();
    HabilitaEdicao(true);
}

// Posts the record; on failure the user is told once and the record stays in editing.
bool TfrmModeloEdicao::grava()
{
    try {
        dataset()->post();
        return true;
    } catch (const DbError &e) {
        // A duplicate key gets the short notice; any other database error gets dbErrorText's
        // wording.
        if (e.isUniqueViolation())
            Mensagem::informa(QStringLiteral("Registro Existente"));
        else
            Mensagem::falha(dbErrorText(e));
    } catch (const std::exception &) {
        Mensagem::informa(QStringLiteral("Problema na Gravação !! ... operação cancelada"));
    }
    return false;
}

// Typed text that a control has not handed to its field yet.
bool TfrmModeloEdicao::entregaTextos()
{
    // Recursive over the panel; stops at the first control whose commitText fails, so the fields
    // of later controls are not updated.
    for (QWidget *w : pnlEdicao->findChildren<QWidget *>()) {
        if (auto *control = dynamic_cast<DataAware *>(w); control && !control->commitText())
            return false;
        if (auto *currency = qobject_cast<TCurrencyEdit *>(w); currency && !currency->commitText())
            return false;
    }
    return true;
}

void TfrmModeloEdicao::BbtCancelarClick()
{
    // Outside editing, Cancelar can only come from search mode, and it leaves the grid the way
    // Confirmar does.
    if (dataset() && dataset()->isEditing()) {
        dataset()->cancel();
    } else {
        mostraCamposOcultos(true);
        dbgEdicao->hide();
        dbgEdicaoDblClick();
    }
    // Both paths end in browsing with the controls locked and the grid disabled.
    dbgEdicao->setEnabled(false);
    StatusBar1->clearMessage();
    HabilitaEdicao(true);
    EscondeComponentes(false);
}

void TfrmModeloEdicao::BbtExcluirClick()
{
    if (!dataset() || !dataset()->isActive()) {
        Mensagem::informa(QStringLiteral("A tabela de edição não está ativa !!!"));
        return;
    }
    if (dataset()->isEmpty())
        Mensagem::informa(QStringLiteral("Você não pode excluir um registro numa tabela vazia"));
    else if (Mensagem::confirma(QStringLiteral("Você deseja realmente excluir este registro?")))
        executa([this] { apagaRegistro(); });
    // Recomputed after the delete, so removing the last record disables Alterar and Apagar.
    HabilitaEdicao(true);
}

void TfrmModeloEdicao::apagaRegistro()
{
    dataset()->remove();
}

void TfrmModeloEdicao::BbtPesquisarClick()
{
    try {
        // Makes tag-0 fields visible in the grid for searching.
        mostraCamposOcultos(false);
        for (QToolButton *b : {BbtSair, BbtInserir, BbtEditar, BbtExcluir, BbtPesquisar})
            b->setEnabled(false);
        BbtGravar->setEnabled(true);
        BbtCancelar->setEnabled(true);
        pnlFundo->hide();
        dbgEdicao->show();
        dbgEdicao->setEnabled(true);
        dbgEdicao->setFocus();
        // The grid's current column becomes the search field, or an empty name when there is no
        // current column.
        const Field *selected = dbgEdicao->selectedField();
        DGSProcura->setDataField(selected ? selected->fieldName() : QString());
        StatusBar1->showMessage(dicaPesquisa);
    } catch (const std::exception &) {
        // A std::exception here shows this fixed notice rather than executa's falha.
        Mensagem::informa(QStringLiteral("Sistema em prototipação !!!"));
    }
}

void TfrmModeloEdicao::mostraCamposOcultos(bool visible)
{
    if (!dataset())
        return;
    // Only fields with tag 0 change; others keep whatever visibility they already have.
    for (const auto &f : dataset()->fields())
        if (f->tag() == 0)
            f->setVisible(visible);
    // The grid rereads field visibility after the change.
    dbgEdicao->resetColumns();
}

void TfrmModeloEdicao::dbgEdicaoDblClick()
{
    // A double click on a record in search mode returns to the panel in browsing.
    HabilitaEdicao(true);
    StatusBar1->clearMessage();
    FormShow();
}

void TfrmModeloEdicao::dbgEdicaoCellClick(const QModelIndex &index)
{
    // A column with no field leaves the search field as it was.
    if (const Field *f = dbgEdicao->datasetModel()->fieldAt(index.column()))
        DGSProcura->setDataField(f->fieldName());
}
