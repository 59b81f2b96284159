/*
 * Shows the selection window for allocated against spent resources. Once the base selection is
 * valid, it previews TFormRelRecAlocGastos built from that selection.
 */
#include "USelRecAlocGastos.h"

#include "URelRecAlocGastos.h"

#include "data/UDMPrincipal.h"

TFormSelRecAlocGastos *FormSelRecAlocGastos = nullptr;

TFormSelRecAlocGastos::TFormSelRecAlocGastos(QWidget *parent) : TFormSelecaoModelo(parent)
{
    setObjectName(QStringLiteral("FormSelRecAlocGastos"));
    setWindowTitle(QStringLiteral("Recursos Alocados x Recursos Gastos"));
}

void TFormSelRecAlocGastos::BbtImprimeClick()
{
    // The base validates the fields and sets SelecaoValida; nothing is built when it fails.
    TFormSelecaoModelo::BbtImprimeClick();
    if (!SelecaoValida)
        return;
    // The report is a local object, destroyed after its preview closes.
    TFormRelRecAlocGastos FormRelRecAlocGastos(*DMPrincipal, selecao(), this);
    visualiza(FormRelRecAlocGastos);
}
