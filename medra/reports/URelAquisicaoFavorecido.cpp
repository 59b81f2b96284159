/*
 * Makes the acquisition report filtered by kind of favoured party, using ST_TIPO_FAVORECIDO as the
 * kind column. The rows are grouped on ST_TIPO_DOC. Each group is headed by the document kind's
 * name and closed by a footer that holds criaTotal's total, and the query opens after the bands
 * are built.
 */
#include "URelAquisicaoFavorecido.h"

#include "TiposAquisicao.h"

TFormRelAquisicaoFavorecido::TFormRelAquisicaoFavorecido(TDMPrincipal &dm,
                                                         const SelecaoRelatorio &selecao,
                                                         QObject *parent)
    : TFormRelAquisicao(dm, QStringLiteral("ST_TIPO_FAVORECIDO"),
                        QStringLiteral("Tipo de Favorecido : "), parent)
{
    setObjectName(QStringLiteral("FormRelAquisicaoFavorecido"));
    RelModelo.setTitle(QStringLiteral("Aquisição por Tipo de Favorecido"));
    QRGroup1 = &RelModelo.addGroup(QStringLiteral("IBQuery1.ST_TIPO_DOC"));
    QRGroup1->header().setHeight(6.0).setSheetColumn(QStringLiteral("Tipo de Documento"));
    // At print time the stored code is replaced by the name that nomeTipoDocumento returns.
    QRDBText9 = &QRGroup1->header()
                     .addDataText(QStringLiteral("ST_TIPO_DOC"), {1, 1, 80, 4.5})
                     .setBold(true)
                     .onPrint([](QString &texto) { texto = nomeTipoDocumento(texto); });
    // The group footer, not a report summary, receives the total.
    SummaryBand1 = &QRGroup1->footer();
    criaTotal(*SummaryBand1);
    abre(selecao);
}
