#include "uRepasseMestre.h"

#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"

TfrmRepasseMestre::TfrmRepasseMestre(QWidget *parent) : TfrmModeloEdicao(parent)
{
    setObjectName(QStringLiteral("frmRepasseMestre"));
    setWindowTitle(QStringLiteral("Repasse Padrão"));
    dtsEdicao->setDataset(&DMPrincipal->TB_Repasse_Mestre);
    DBBoxAno = campo<TDBComboBox>(QStringLiteral("DBBoxAno"), QStringLiteral("Ano Competência"),
                                  QStringLiteral("NU_ANO_COMPET"));
    DBBoxAno->setEditable(true);
    DBBoxAno->aceitaAno();
    DBBoxAno->addItems({QStringLiteral("2000"), QStringLiteral("2001"), QStringLiteral("2002"),
                        QStringLiteral("2003"), QStringLiteral("2004"), QStringLiteral("2005")});
    DBBoxAno->setToolTip(QStringLiteral("Informe o ano de competência da pactuação"));
    DBEdit1 = campo<TDBEdit>(QStringLiteral("DBEdit1"), QStringLiteral("Valor Repasse Federal"),
                             QStringLiteral("VL_REPASSE_FEDERAL_MESTRE"));
    DBEdit2 = campo<TDBEdit>(QStringLiteral("DBEdit2"), QStringLiteral("Valor Repasse Estadual"),
                             QStringLiteral("VL_REPASSE_ESTADUAL_MESTRE"));
    DBEdit3 = campo<TDBEdit>(QStringLiteral("DBEdit3"), QStringLiteral("Valor Repasse Municipal"),
                             QStringLiteral("VL_REPASSE_MUNICIPAL_MESTRE"));
}
