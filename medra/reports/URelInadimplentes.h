#pragma once

#include "URelModelo2.h"

#include "data/Dataset.h"
#include "reportengine/ReportSomas.h"

// "Estados / Municípios Inadimplentes": month by month, for one municipality and a range of
// months of the installation's year, the monthly share of the municipal yearly incentive, the
// municipality's own allocation, the shortfall with its sign and the commitment notes issued,
// with totals. An empty selection gives no page.
class TFormRelInadimplentes : public TFormRelModelo2 {
    Q_OBJECT

public:
    TFormRelInadimplentes(TDMPrincipal &dm, const SelecaoRelatorio &selecao,
                          QObject *parent = nullptr);
    ~TFormRelInadimplentes() override;

    Dataset IBQuery1;
    DataSource DataSource1;
    Dataset IBQuery2; // the commitment notes of IBQuery1's month
    ReportBand *SummaryBand1;
    ReportElement *QRLabelInadimplencia;

private:
    enum Total { Pactuados, Alocado, Inadimplencia, Empenhado, NumeroDeTotais };

    void FormCreate(const SelecaoRelatorio &selecao);
    void defineConsultas();
    void criaBandas();
    void DetailBand1BeforePrint();

    DatasetReportSource m_consulta;
    DatasetReportSource m_empenhos;
    ReportSomas m_totais {NumeroDeTotais};
    QList<ReportElement *> m_rotulosTotais;
};
