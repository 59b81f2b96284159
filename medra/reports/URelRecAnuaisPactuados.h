#pragma once

#include "URelModelo.h"

#include "data/Dataset.h"
#include "reportengine/ReportSomas.h"

// The municipalities of a state with a yearly incentive and a pactuation for the year: form of
// pactuation, the federal, state and municipal incentive and their sum.
class QryRecAnuaisPactuados : public Dataset {
    Q_OBJECT

public:
    explicit QryRecAnuaisPactuados(Database &db, QObject *parent = nullptr);

    void abre(const QString &ano, const QString &uf);
    // The column total of a field over all rows, wherever the current row is.
    double total(const QString &campo) const;
};

// "Recursos Anuais Pactuados": the rows of the query window, with the totals of the rows
// printed so far in each page footer.
class TfrmRelRecAnuaisPactuados : public TFormRelModelo {
    Q_OBJECT

public:
    TfrmRelRecAnuaisPactuados(TDMPrincipal &dm, Dataset &consulta, QObject *parent = nullptr);

    // "Estado :" followed by the chosen state's name.
    void mostraSelecao(const SelecaoRelatorio &selecao) override;

    ReportElement *QRLabel3;
    ReportElement *QrFederal;
    ReportElement *QrEstadual;
    ReportElement *QrMunicipal;
    ReportElement *QrTotal;

private:
    void criaBandas();
    void DetailBand1BeforePrint();

    Dataset &m_consulta;
    DatasetReportSource m_linhas;
    ReportSomas m_totais {4};
};
