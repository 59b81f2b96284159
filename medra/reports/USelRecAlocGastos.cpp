#include "USelRecAlocGastos.h"

#include "URelRecAlocGastos.h"

TFormSelRecAlocGastos *FormSelRecAlocGastos = nullptr;

TFormSelRecAlocGastos::TFormSelRecAlocGastos(QWidget *parent) : TFormSelecaoModelo(parent)
{
    setObjectName(QStringLiteral("FormSelRecAlocGastos"));
    setWindowTitle(QStringLiteral("Recursos Alocados x Recursos Gastos"));
}

void TFormSelRecAlocGastos::BbtImprimeClick()
{
    TFormSelecaoModelo::BbtImprimeClick();
    if (!SelecaoValida)
        return;
    TFormRelRecAlocGastos FormRelRecAlocGastos(selecao(), this);
    visualiza(FormRelRecAlocGastos);
}
