/*
 * Builds the paged edit window on the base form. Its edit panel holds a fixed-width help panel and
 * a stretching tab widget with a first page, and unused tool bar commands are hidden. FormShow and
 * cancel share one reset path: it clears every input not bound to data, returns to the first page
 * and disables Novo, Confirmar and Cancelar.
 */
#include "uModeloPage.h"

#include "CurrencyEdit.h"
#include "DBControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace {

const QColor fundoAjuda(0, 128, 192);

// Auto-fill is turned on so a Window colour is actually painted behind the widget.
void colore(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

TfrmModeloPage::TfrmModeloPage(QWidget *parent) : TfrmModeloEdicao(parent)
{
    setObjectName(QStringLiteral("frmModeloPage"));
    // The help panel goes left at 170 pixels; the tab widget takes all remaining width through
    // stretch 1.
    auto *layout = new QHBoxLayout(pnlEdicao);
    layout->setContentsMargins(2, 2, 2, 2);
    criaAjuda();
    layout->addWidget(pnAjuda);

    pgEdicao = new QTabWidget(pnlEdicao);
    pgEdicao->setObjectName(QStringLiteral("pgEdicao"));
    pgEdicao->setDocumentMode(true);
    tbsprincipal = new QWidget(pgEdicao);
    tbsprincipal->setObjectName(QStringLiteral("tbsprincipal"));
    pgEdicao->addTab(tbsprincipal, QStringLiteral("Principal"));
    layout->addWidget(pgEdicao, 1);

    // FormShow repeats these three calls each time the window is reset.
    BbtInserir->setEnabled(false);
    BbtGravar->setEnabled(false);
    BbtCancelar->setEnabled(false);
    BbtEditar->hide();
    BbtExcluir->hide();
    // The separator is hidden along with the search button it sets apart.
    sepPesquisar->hide();
    BbtPesquisar->hide();
}

void TfrmModeloPage::criaAjuda()
{
    pnAjuda = new QFrame(pnlEdicao);
    pnAjuda->setObjectName(QStringLiteral("pnAjuda"));
    pnAjuda->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnAjuda->setLineWidth(2);
    pnAjuda->setFixedWidth(170);
    colore(pnAjuda, QPalette::Window, QColor(0, 0, 128));
    auto *layout = new QVBoxLayout(pnAjuda);

    lbTituloAjuda = new QLabel(QStringLiteral("Titulo Ajuda"), pnAjuda);
    lbTituloAjuda->setObjectName(QStringLiteral("lbTituloAjuda"));
    lbAjuda = new QLabel(QStringLiteral("Sub-título Ajuda"), pnAjuda);
    lbAjuda->setObjectName(QStringLiteral("lbAjuda"));
    for (QLabel *label : {lbTituloAjuda, lbAjuda}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        colore(label, QPalette::WindowText, Qt::white);
        layout->addWidget(label);
    }
    QFont titulo = lbTituloAjuda->font();
    titulo.setBold(true);
    lbTituloAjuda->setFont(titulo);

    mmAjuda = new QPlainTextEdit(pnAjuda);
    mmAjuda->setObjectName(QStringLiteral("mmAjuda"));
    mmAjuda->setReadOnly(true);
    mmAjuda->setFrameShape(QFrame::NoFrame);
    // The help text can neither be typed into nor take focus from the controls.
    mmAjuda->setFocusPolicy(Qt::NoFocus);
    colore(mmAjuda, QPalette::Base, fundoAjuda);
    colore(mmAjuda, QPalette::Text, Qt::white);
    layout->addWidget(mmAjuda, 1);

    cbEsconde = new QCheckBox(QStringLiteral("Esconde Ajuda"), pnAjuda);
    cbEsconde->setObjectName(QStringLiteral("cbEsconde"));
    colore(cbEsconde, QPalette::Window, fundoAjuda);
    colore(cbEsconde, QPalette::WindowText, Qt::white);
    layout->addWidget(cbEsconde);
    connect(cbEsconde, &QCheckBox::clicked, this, &TfrmModeloPage::cbEscondeClick);
}

// Resets the window for a new entry; data-aware controls keep their record.
void TfrmModeloPage::FormShow()
{
    limpaEntradas();
    // Focus goes to the active window itself, so no input is left focused after the reset.
    formAtivo()->setFocus();
    pgEdicao->setCurrentIndex(0);
    BbtInserir->setEnabled(false);
    BbtGravar->setEnabled(false);
    BbtCancelar->setEnabled(false);
}

void TfrmModeloPage::limpaEntradas()
{
    for (QWidget *w : formAtivo()->findChildren<QWidget *>()) {
        // Data-aware controls are skipped, so the dataset's record is not written by the reset.
        if (dynamic_cast<DataAware *>(w))
            continue;
        // isPlainEdit runs first and excludes the edit lines of combo and spin boxes, so those are
        // reset only through their owning box.
        if (isPlainEdit(w))
            static_cast<QLineEdit *>(w)->clear();
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->isEditable() ? combo->clearEditText() : combo->setCurrentIndex(-1);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            memo->clear();
        else if (auto *text = qobject_cast<QTextEdit *>(w))
            text->clear();
        else if (auto *currency = qobject_cast<TCurrencyEdit *>(w))
            currency->setValue(0);
    }
}

void TfrmModeloPage::BbtCancelarClick()
{
    // Runs the reset instead of the base cancel handler, so the dataset is not touched here.
    FormShow();
}

void TfrmModeloPage::cbEscondeClick()
{
    // Checked hides the help panel; unchecking shows it again.
    pnAjuda->setVisible(!cbEsconde->isChecked());
}
