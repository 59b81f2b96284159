#pragma once

#include "URelModelo.h"

#include "data/Dataset.h"

// The medicines pactuated for a state, by name, each with its minimum-list flag as stored.
class QryElencoPactuado : public Dataset {
    Q_OBJECT

public:
    explicit QryElencoPactuado(Database &db, QObject *parent = nullptr);

    void abre(const QString &uf);
};

// "Elencos Pactuados": the rows of the query window.
class TfrmRelMedicamentosPactuados : public TFormRelModelo {
    Q_OBJECT

public:
    TfrmRelMedicamentosPactuados(TDMPrincipal &dm, Dataset &consulta, QObject *parent = nullptr);

    // "Estado :" followed by the state's code.
    void mostraSelecao(const SelecaoRelatorio &selecao) override;

    ReportElement *QRLabel3;

private:
    DatasetReportSource m_linhas;
};
