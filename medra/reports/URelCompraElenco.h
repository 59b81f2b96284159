#pragma once

#include "URelModelo2.h"

#include "data/Dataset.h"
#include "reportengine/ReportSomas.h"

// "Descritivo de Aquisição de Medicamentos": the medicines one municipality bought in a range
// of months of the installation's year, medicine by medicine and month by month, the name
// printed on the first line of each medicine only, with the running total in the page
// footer. An empty selection gives no page.
class TFormRelCompraElenco : public TFormRelModelo2 {
    Q_OBJECT

public:
    TFormRelCompraElenco(TDMPrincipal &dm, const SelecaoRelatorio &selecao,
                         QObject *parent = nullptr);
    ~TFormRelCompraElenco() override;

    Dataset IBQuery1;
    ReportElement *QRDBText6;
    ReportElement *QrTotal;

private:
    void FormCreate(const SelecaoRelatorio &selecao);
    void defineCampos();
    void criaBandas();
    void QRDBText6Print(QString &texto) const;

    DatasetReportSource m_consulta;
    ReportSomas m_total {1};
    QString m_medicamentoAnterior;
};
