#include "USelCompraMedTotal.h"

#include "URelCompraMedTotal.h"

TFormSelCompraMedTotal::TFormSelCompraMedTotal(QWidget *parent) : TFormSelecaoModelo(parent)
{
    setObjectName(QStringLiteral("FormSelCompraMedTotal"));
    setWindowTitle(QStringLiteral("Valor Total de Medicamentos Adquiridos"));
}

void TFormSelCompraMedTotal::BbtImprimeClick()
{
    TFormSelecaoModelo::BbtImprimeClick();
    if (!SelecaoValida)
        return;
    TFormRelCompraMedTotal FormRelCompraMedTotal(selecao(), this);
    visualiza(FormRelCompraMedTotal);
}
