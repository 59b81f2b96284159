/*
 * Builds the edit form for the standard transfer amounts. It binds the form's edit data source to
 * the shared data module's TB_Repasse_Mestre table. It then adds a year combo box from caixaAno,
 * starting at AnosCompetencia::primeiroAnoRepasse, and three edit fields for the federal, state
 * and municipal values of that table.
 */
#include "uRepasseMestre.h"

#include "CamposPactuacao.h"
#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"

TfrmRepasseMestre::TfrmRepasseMestre(QWidget *parent) : TfrmModeloEdicao(parent)
{
    setObjectName(QStringLiteral("frmRepasseMestre"));
    setWindowTitle(QStringLiteral("Repasse Padrão"));
    dtsEdicao->setDataset(&DMPrincipal->TB_Repasse_Mestre);
    DBBoxAno = caixaAno(this, AnosCompetencia::primeiroAnoRepasse);
    // Each campo call gives an object name, a caption and the column of TB_Repasse_Mestre the edit
    // is bound to.
    DBEdit1 = campo<TDBEdit>(QStringLiteral("DBEdit1"), QStringLiteral("Valor Repasse Federal"),
                             QStringLiteral("VL_REPASSE_FEDERAL_MESTRE"));
    DBEdit2 = campo<TDBEdit>(QStringLiteral("DBEdit2"), QStringLiteral("Valor Repasse Estadual"),
                             QStringLiteral("VL_REPASSE_ESTADUAL_MESTRE"));
    DBEdit3 = campo<TDBEdit>(QStringLiteral("DBEdit3"), QStringLiteral("Valor Repasse Municipal"),
                             QStringLiteral("VL_REPASSE_MUNICIPAL_MESTRE"));
}
