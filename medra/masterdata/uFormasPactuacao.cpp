/*
 * Edit window over the pactuation modality table. The constructor points the generic edit frame at
 * that table and adds one edit for the modality code and one for its description. Nothing else is
 * added to the inherited behaviour.
 */
#include "uFormasPactuacao.h"

#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"

TfrmFormasPactuacao::TfrmFormasPactuacao(QWidget *parent) : TfrmModeloEdicao(parent)
{
    setObjectName(QStringLiteral("frmFormasPactuacao"));
    setWindowTitle(QStringLiteral("Modalidades de Pactuação"));
    dtsEdicao->setDataset(&DMPrincipal->TB_Forma_Pactuacao);
    // The code column, bound by name like every field of this frame.
    DBEdit1 = campo<TDBEdit>(QStringLiteral("DBEdit1"), QStringLiteral("Modalidade de Pactuação"),
                             QStringLiteral("CO_FORMA_PACTUACAO"));
    DBEdit2 = campo<TDBEdit>(QStringLiteral("DBEdit2"), QStringLiteral("Descrição"),
                             QStringLiteral("DS_FORMA_PACTUACAO"));
}
