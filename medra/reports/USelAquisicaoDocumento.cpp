/*
 * Sets up the document-type acquisition selection: it gives the base window its label, the
 * document kinds and the message for a missing kind, and builds a TFormRelAquisicaoDocumento from
 * the selection.
 */
#include "USelAquisicaoDocumento.h"

#include "URelAquisicaoDocumento.h"

#include "data/UDMPrincipal.h"

TFormSelAquisicaoDocumento::TFormSelAquisicaoDocumento(QWidget *parent)
    : TFormSelAquisicao(QStringLiteral("Tipo de Documento"), TiposDeDocumento(),
                        QStringLiteral("Informe o Tipo de Documento"), parent)
{
    setObjectName(QStringLiteral("FormSelAquisicaoDocumento"));
    setWindowTitle(QStringLiteral("Aquisição por Tipo de Documento"));
}

std::unique_ptr<TFormRelAquisicao>
TFormSelAquisicaoDocumento::criaRelatorio(const SelecaoRelatorio &selecao)
{
    // Called by the base's BbtImprimeClick only after the base selection and the kind have passed
    // their checks.
    return std::make_unique<TFormRelAquisicaoDocumento>(*DMPrincipal, selecao, this);
}
