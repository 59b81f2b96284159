/*
 * Turns the generic edit window into a read-only query window. The constructor hides the edit
 * buttons and the toolbar separators, and turns the search button into print. It then lays out the
 * edit panel with pnlTopo above DBGrid1, which is bound to dtsEdicao. FormShow runs after the base
 * so that its disabling of the hidden buttons comes last.
 */
#include "uModeloConsulta.h"

#include <QFrame>
#include <QToolButton>
#include <QVBoxLayout>

TfrmModeloConsulta::TfrmModeloConsulta(QWidget *parent) : TfrmModeloEdicao(parent)
{
    for (QToolButton *b : {BbtInserir, BbtEditar, BbtExcluir, BbtGravar, BbtCancelar})
        b->hide();
    // The separators sit between buttons that are now hidden; left visible, they would show as
    // stray lines.
    for (QFrame *linha : ToolBar1->findChildren<QFrame *>(Qt::FindDirectChildrenOnly))
        linha->hide();
    // The search button becomes the print button, so subclasses print from BbtPesquisarClick.
    BbtPesquisar->setText(QStringLiteral("&Imprimir (F7)"));
    BbtPesquisar->setToolTip(QStringLiteral("Imprimir"));
    BbtPesquisar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));

    // The grid gets stretch 1, so it takes the height pnlTopo leaves; subclasses can add more
    // through layoutEdicao.
    m_layout = new QVBoxLayout(pnlEdicao);
    pnlTopo = new QWidget(pnlEdicao);
    pnlTopo->setObjectName(QStringLiteral("pnlTopo"));
    m_layout->addWidget(pnlTopo);
    DBGrid1 = new TDBGrid(pnlEdicao);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dtsEdicao);
    m_layout->addWidget(DBGrid1, 1);
}

void TfrmModeloConsulta::FormShow()
{
    TfrmModeloEdicao::FormShow();
    // Hidden buttons still answer their keys while enabled.
    for (QToolButton *b : {BbtInserir, BbtEditar, BbtExcluir, BbtGravar, BbtCancelar})
        b->setEnabled(false);
}
