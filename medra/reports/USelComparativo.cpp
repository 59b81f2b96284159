/*
 * Reuses the medicine list of TFormSelMedElenco for the price comparison. A medicine is required
 * here, and the window prints TFormRelComparativo instead of the descriptive report.
 */
#include "USelComparativo.h"

#include "URelComparativo.h"

#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"
#include "framework/Mensagem.h"

TFormSelComparativo::TFormSelComparativo(QWidget *parent) : TFormSelMedElenco(parent)
{
    setObjectName(QStringLiteral("FormSelComparativo"));
    setWindowTitle(QStringLiteral("Comparativo de preços por Medicamento"));
}

void TFormSelComparativo::FormShow()
{
    TFormSelMedElenco::FormShow();
    // Only the municipality is locked, so the state stays editable. The base FormShow has already
    // cleared the medicine and focused the state.
    if (DMPrincipal->cidade() != 0)
        DBLookupMunicipio->setEnabled(false);
}

void TFormSelComparativo::BbtImprimeClick()
{
    // Only the base step: the descriptive report is not this window's.
    TFormSelecaoModelo::BbtImprimeClick();
    if (!SelecaoValida)
        return;
    // In the base window the medicine is optional; here an empty choice stops the print.
    if (DBLookupComboBox1->currentText().isEmpty()) {
        Mensagem::informa(QStringLiteral("Informe o Medicamento"));
        DBLookupComboBox1->setFocus();
        return;
    }
    // The report is a local object, destroyed when visualiza returns.
    TFormRelComparativo FormRelComparativo(*DMPrincipal, selecao(), this);
    visualiza(FormRelComparativo);
}
