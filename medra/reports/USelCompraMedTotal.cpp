/*
 * Shows the selection window for the total value of acquired medicines. Once the base selection is
 * valid, it previews TFormRelCompraMedTotal built from that selection.
 */
#include "USelCompraMedTotal.h"

#include "URelCompraMedTotal.h"

#include "data/UDMPrincipal.h"

TFormSelCompraMedTotal::TFormSelCompraMedTotal(QWidget *parent) : TFormSelecaoModelo(parent)
{
    setObjectName(QStringLiteral("FormSelCompraMedTotal"));
    setWindowTitle(QStringLiteral("Valor Total de Medicamentos Adquiridos"));
}

void TFormSelCompraMedTotal::BbtImprimeClick()
{
    // The base validates the fields and sets SelecaoValida; nothing is built when it fails.
    TFormSelecaoModelo::BbtImprimeClick();
    if (!SelecaoValida)
        return;
    TFormRelCompraMedTotal FormRelCompraMedTotal(*DMPrincipal, selecao(), this);
    visualiza(FormRelCompraMedTotal);
}
