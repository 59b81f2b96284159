/*
 * Sets up the payee-type acquisition selection: it gives the base window its label, the payee
 * kinds and the message for a missing kind, and builds a TFormRelAquisicaoFavorecido from the
 * selection.
 */
#include "USelAquisicaoFavorecido.h"

#include "URelAquisicaoFavorecido.h"

#include "data/UDMPrincipal.h"

TFormSelAquisicaoFavorecido::TFormSelAquisicaoFavorecido(QWidget *parent)
    : TFormSelAquisicao(QStringLiteral("Tipo de Favorecido"), TiposDeFavorecido(),
                        QStringLiteral("Informe o Tipo de Favorecido"), parent)
{
    setObjectName(QStringLiteral("FormSelAquisicaoFavorecido"));
    setWindowTitle(QStringLiteral("Aquisicao por Tipo de Favorecido"));
}

std::unique_ptr<TFormRelAquisicao>
TFormSelAquisicaoFavorecido::criaRelatorio(const SelecaoRelatorio &selecao)
{
    // Called by the base's BbtImprimeClick only after the base selection and the kind have passed
    // their checks.
    return std::make_unique<TFormRelAquisicaoFavorecido>(*DMPrincipal, selecao, this);
}
