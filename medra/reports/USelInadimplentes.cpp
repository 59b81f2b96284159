/*
 * Shows the selection window for defaulting states and municipalities. Once the base selection is
 * valid, it previews TFormRelInadimplentes built from that selection.
 */
#include "USelInadimplentes.h"

#include "URelInadimplentes.h"

#include "data/UDMPrincipal.h"

TFormSelInadimplentes::TFormSelInadimplentes(QWidget *parent) : TFormSelecaoModelo(parent)
{
    setObjectName(QStringLiteral("FormSelInadimplentes"));
    setWindowTitle(QStringLiteral("Estados / Municipios Inadimplentes"));
}

void TFormSelInadimplentes::BbtImprimeClick()
{
    // The base validates the fields and sets SelecaoValida; nothing is built when it fails.
    TFormSelecaoModelo::BbtImprimeClick();
    if (!SelecaoValida)
        return;
    TFormRelInadimplentes FormRelInadimplentes(*DMPrincipal, selecao(), this);
    visualiza(FormRelInadimplentes);
}
