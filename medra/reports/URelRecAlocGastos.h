#pragma once

#include "URelModelo2.h"

#include "data/Dataset.h"

// "Recursos Alocados x Recursos Gastos": month by month, for one municipality and a range of
// months of the installation's year, the balance carried in, the three spheres' allocations,
// the income of the invested funds, the medicines received in kind, the spending and the
// resulting balance, with totals.
// Landscape; an empty selection gives no page.
class TFormRelRecAlocGastos : public TFormRelModelo2 {
    Q_OBJECT

public:
    TFormRelRecAlocGastos(TDMPrincipal &dm, const SelecaoRelatorio &selecao,
                          QObject *parent = nullptr);
    ~TFormRelRecAlocGastos() override;

    Dataset IBQuery1;
    ReportBand *SummaryBand1;

private:
    void FormCreate(const SelecaoRelatorio &selecao);
    void defineConsulta();
    void criaCabecalhoColunas();
    void criaDetalhe();
    void criaResumo();

    DatasetReportSource m_consulta;
};
