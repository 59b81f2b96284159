#pragma once

#include "URelRecAnuaisPactuados.h"
#include "uModeloConsulta.h"

class QComboBox;
class QLineEdit;
class TDBLookupComboBox;

// "Recursos Anuais Pactuados": for a chosen year and state, the yearly incentive of each
// pactuated municipality with the column totals; printed only while it has rows.
class TfrmRecAnuaisPactuados : public TfrmModeloConsulta {
    Q_OBJECT

public:
    explicit TfrmRecAnuaisPactuados(QWidget *parent = nullptr);

    QryRecAnuaisPactuados QryConsulta;
    QComboBox *CB_Ano;
    TDBLookupComboBox *LookUpUF;
    QLineEdit *EdtTotFederal;
    QLineEdit *EdtTotEstadual;
    QLineEdit *EdtTotMunicipal;

public Q_SLOTS:
    void FormShow() override;
    void BbtPesquisarClick() override;
    void LookUpUFClick();
    void CB_AnoClick();

private:
    void criaSelecao();
    void criaTotais();
    void mostraTotais();
};
