#pragma once

#include "URelModelo.h"

#include "data/Dataset.h"

// "Comparativo de preços por Medicamento": the unit prices paid for one medicine in a range of
// months of the installation's year. A municipal installation lists its own purchases,
// cheapest first; a state installation those of every municipality of the state, or of the
// chosen one. An empty selection gives no page.
class TFormRelComparativo : public TFormRelModelo {
    Q_OBJECT

public:
    TFormRelComparativo(TDMPrincipal &dm, const SelecaoRelatorio &selecao,
                        QObject *parent = nullptr);
    ~TFormRelComparativo() override;

    void mostraSelecao(const SelecaoRelatorio &selecao) override;

    Dataset IBQuery1;
    ReportElement *QRPeriodo;
    ReportElement *QrMedicamento;

private:
    void FormCreate(const SelecaoRelatorio &selecao);
    static QStringList consultaMunicipal(bool comMunicipio);
    static QStringList consultaEstadual(bool comMunicipio);
    void criaBandas();

    DatasetReportSource m_consulta;
};
