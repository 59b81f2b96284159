/*
 * Edit window over the state transfer exception table: the constructor points the generic edit
 * frame at that table and adds the year, state and value controls. The federation-unit table is
 * opened while the window is shown and closed again when it closes.
 */
#include "uExcessaoEstadual.h"

#include "CamposPactuacao.h"
#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"

TfrmExcessaoEstadual::TfrmExcessaoEstadual(QWidget *parent) : TfrmModeloEdicao(parent)
{
    setObjectName(QStringLiteral("frmExcessaoEstadual"));
    setWindowTitle(QStringLiteral("Exceção de Repasse Padrão Estadual"));
    dtsEdicao->setDataset(&DMPrincipal->TB_Repasse_Estadual_Excessao);
    DBBoxAno = caixaAno(this);
    DBBoxEstado = caixaEstado(this);
    DBEdit1 = campo<TDBEdit>(QStringLiteral("DBEdit1"), QStringLiteral("Valor Repasse"),
                             QStringLiteral("VL_REPASSE_ESTADUAL_EXCESSAO"));
}

void TfrmExcessaoEstadual::FormShow()
{
    TfrmModeloEdicao::FormShow();
    // Opened after the frame's own show steps, so it is open for as long as the window is on
    // screen.
    DMPrincipal->TB_Unidade_Federacao.open();
}

void TfrmExcessaoEstadual::FormClose()
{
    TfrmModeloEdicao::FormClose();
    DMPrincipal->TB_Unidade_Federacao.close();
}
