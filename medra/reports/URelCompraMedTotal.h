#pragma once

#include "URelModelo2.h"

#include "data/Dataset.h"
#include "reportengine/ReportSomas.h"

// "Valor Total de Medicamentos Adquiridos": month by month, for one municipality and a range
// of months of the installation's year, the value of medicines of the minimum list and of
// the other pactuated medicines bought, and their sum; the page footer carries the totals of
// the months printed so far. An empty selection gives no page.
class TFormRelCompraMedTotal : public TFormRelModelo2 {
    Q_OBJECT

public:
    TFormRelCompraMedTotal(TDMPrincipal &dm, const SelecaoRelatorio &selecao,
                           QObject *parent = nullptr);
    ~TFormRelCompraMedTotal() override;

    Dataset IBQuery1;
    ReportGroup *QRGroup1;
    ReportElement *QRElencoMinimo;
    ReportElement *QRPactuada;
    ReportElement *QRTotal;

private:
    void FormCreate(const SelecaoRelatorio &selecao);
    void defineConsulta();
    void criaBandas();
    void QRGroup1BeforePrint();

    DatasetReportSource m_consulta;
    ReportSomas m_totais {3};
};
