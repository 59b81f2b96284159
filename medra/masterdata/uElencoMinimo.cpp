/*
 * Sets up the maintenance window for medicines. It binds the edit source to the data module's
 * Tb_Elenco_Minimo and places a code edit, a description edit and a yes/no radio group on the edit
 * panel. The insert handler extends the base one.
 */
#include "uElencoMinimo.h"

#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"

TfrmElencoMinimo::TfrmElencoMinimo(QWidget *parent) : TfrmModeloEdicao(parent)
{
    setObjectName(QStringLiteral("frmElencoMinimo"));
    setWindowTitle(QStringLiteral("Relação Pactuada de Medicamentos"));
    dtsEdicao->setDataset(&DMPrincipal->Tb_Elenco_Minimo);
    dbeCO_SEQ_MEDICAMENTO
        = campo<TDBEdit>(QStringLiteral("dbeCO_SEQ_MEDICAMENTO"), QStringLiteral("Código"),
                         QStringLiteral("CO_SEQ_MEDICAMENTO"));
    dbeDS_MEDICAMENTO
        = campo<TDBEdit>(QStringLiteral("dbeDS_MEDICAMENTO"), QStringLiteral("Descrição"),
                         QStringLiteral("DS_MEDICAMENTO"));
    DBRadioGroup2
        = campo<TDBRadioGroup>(QStringLiteral("DBRadioGroup2"), QStringLiteral("Elenco Mínimo ?"),
                               QStringLiteral("ST_ELENCO_MINIMO"));
    // The shown labels Sim and Não store S and N in ST_ELENCO_MINIMO.
    DBRadioGroup2->setItems({QStringLiteral("Sim"), QStringLiteral("Não")},
                            {QStringLiteral("S"), QStringLiteral("N")}, 2);
}

// A new medicine starts as one of the minimum list.
void TfrmElencoMinimo::BbtInserirClick()
{
    TfrmModeloEdicao::BbtInserirClick();
    // The base handler runs first, so the focus and the default value apply to the record it
    // leaves current.
    dbeCO_SEQ_MEDICAMENTO->setFocus();
    dataset()->fieldByName(QStringLiteral("ST_ELENCO_MINIMO"))->setValue(QStringLiteral("S"));
}
