#pragma once

#include "framework/Modelo.h"

class QComboBox;
class TCurrencyEdit;
class TDBLookupComboBox;

// "Incentivo Anual ao Programa": computes every pactuated municipality's annual incentive of a
// year, over every state, and lists the incentives of one state with their totals.
class TfrmIncentivoAnual : public TfrmModeloEdicao {
    Q_OBJECT

public:
    explicit TfrmIncentivoAnual(QWidget *parent = nullptr);

    QFrame *Panel1;
    QComboBox *CB_Ano;
    TDBLookupComboBox *LookUpUF;
    TDBGrid *DBGrid1;
    QFrame *Panel2;
    TCurrencyEdit *EdtTotFederal;
    TCurrencyEdit *EdtTotEstadual;
    TCurrencyEdit *EdtTotMunicipal;
    QToolButton *ToolButton1;
    Dataset QryConsulta;
    DataSource DsConsulta;

public Q_SLOTS:
    void FormShow() override;
    void FormClose() override;
    void BbtPesquisarClick() override;
    void LookUpUFClick();
    void CB_AnoClick();
    void ToolButton1Click();

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void defineConsulta();
    void criaSelecao();
    void criaTotais();
    void mostraSoBotaoSair();
    void zeraTotais();
};
