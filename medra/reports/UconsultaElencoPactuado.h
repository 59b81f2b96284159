#pragma once

#include "uModeloConsulta.h"
#include "uRelMedicamentosPactuados.h"

// "Elencos Pactuados": the medicines pactuated for the installation's state, and their report.
class TfrmConsultaElencoPactuado : public TfrmModeloConsulta {
    Q_OBJECT

public:
    explicit TfrmConsultaElencoPactuado(QWidget *parent = nullptr);

    QryElencoPactuado QryConsulta;

public Q_SLOTS:
    void FormShow() override;
    void BbtPesquisarClick() override;
};
