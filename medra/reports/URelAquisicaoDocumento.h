#pragma once

#include "URelAquisicao.h"

// "Aquisição por Tipo de Documento": the documents of one kind, in date order, with one
// grand total.
class TFormRelAquisicaoDocumento : public TFormRelAquisicao {
    Q_OBJECT

public:
    TFormRelAquisicaoDocumento(TDMPrincipal &dm, const SelecaoRelatorio &selecao,
                               QObject *parent = nullptr);

    ReportBand *SummaryBand1;
};
