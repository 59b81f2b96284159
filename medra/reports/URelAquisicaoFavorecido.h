#pragma once

#include "URelAquisicao.h"

// "Aquisição por Tipo de Favorecido": the documents paid to one kind of favoured party,
// grouped by kind of document with a total per kind.
class TFormRelAquisicaoFavorecido : public TFormRelAquisicao {
    Q_OBJECT

public:
    TFormRelAquisicaoFavorecido(TDMPrincipal &dm, const SelecaoRelatorio &selecao,
                                QObject *parent = nullptr);

    ReportGroup *QRGroup1;
    ReportElement *QRDBText9;
    ReportBand *SummaryBand1; // the group's footer
};
