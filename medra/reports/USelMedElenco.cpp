/*
 * Adds an optional medicine, picked from the minimum list, to the base selection and previews
 * TFormRelCompraElenco. The list's table is opened when the window is shown and closed when it
 * ends. selecao turns an empty choice into medicine 0.
 */
#include "USelMedElenco.h"

#include "URelCompraElenco.h"

#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"
#include "framework/Mensagem.h"

TFormSelMedElenco::TFormSelMedElenco(QWidget *parent) : TFormSelecaoModelo(parent)
{
    setObjectName(QStringLiteral("FormSelMedElenco"));
    setWindowTitle(QStringLiteral("Relatório Descritivo de Aquisição de Equipamentos"));
    DBLookupComboBox1 = new TDBLookupComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // The list shows DS_MEDICAMENTO and keeps CO_SEQ_MEDICAMENTO. Its table is only opened in
    // FormShow.
    DBLookupComboBox1->setListSource(&DMPrincipal->dsTb_Elenco_Minimo);
    DBLookupComboBox1->setKeyField(QStringLiteral("CO_SEQ_MEDICAMENTO"));
    DBLookupComboBox1->setListField(QStringLiteral("DS_MEDICAMENTO"));
    DBLookupComboBox1->setMinimumContentsLength(40);
    adicionaCampo(QStringLiteral("Medicamento"), DBLookupComboBox1);
}

void TFormSelMedElenco::FormShow()
{
    TFormSelecaoModelo::FormShow();
    DMPrincipal->Tb_Elenco_Minimo.open();
    // Starts with no medicine chosen, which selecao reports as medicine 0.
    DBLookupComboBox1->setCurrentIndex(-1);
    DBLookUpEstado->setFocus();
}

void TFormSelMedElenco::done(int result)
{
    // The shared table is closed whatever the dialog's result, before the base ends the dialog.
    Mensagem::executa([] { DMPrincipal->Tb_Elenco_Minimo.close(); });
    TFormSelecaoModelo::done(result);
}

SelecaoRelatorio TFormSelMedElenco::selecao() const
{
    SelecaoRelatorio s = TFormSelecaoModelo::selecao();
    s.nomeMedicamento = DBLookupComboBox1->currentText();
    // With no text there is no key to read, so 0 stands for "no medicine".
    s.medicamento = s.nomeMedicamento.isEmpty() ? 0 : DBLookupComboBox1->currentData().toInt();
    return s;
}

void TFormSelMedElenco::BbtImprimeClick()
{
    TFormSelecaoModelo::BbtImprimeClick();
    if (!SelecaoValida)
        return;
    TFormRelCompraElenco FormRelCompraElenco(*DMPrincipal, selecao(), this);
    visualiza(FormRelCompraElenco);
}
