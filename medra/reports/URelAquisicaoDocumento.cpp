/*
 * Makes the acquisition report filtered by kind of document, using ST_TIPO_DOC as the kind column.
 * It adds a summary band that carries one grand total and then opens the query.
 */
#include "URelAquisicaoDocumento.h"

TFormRelAquisicaoDocumento::TFormRelAquisicaoDocumento(TDMPrincipal &dm,
                                                       const SelecaoRelatorio &selecao,
                                                       QObject *parent)
    : TFormRelAquisicao(dm, QStringLiteral("ST_TIPO_DOC"), QStringLiteral("Tipo de Documento : "),
                        parent)
{
    setObjectName(QStringLiteral("FormRelAquisicaoDocumento"));
    RelModelo.setTitle(QStringLiteral("Aquisição por Tipo de Documento"));
    SummaryBand1 = &RelModelo.addBand(ReportBand::Kind::Summary, 7.0);
    criaTotal(*SummaryBand1);
    // Called last, once the title and the summary band are in place.
    abre(selecao);
}
