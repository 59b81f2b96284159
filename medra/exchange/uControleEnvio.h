#pragma once

#include "framework/Modelo.h"

class TDBLookupComboBox;

// "Controle de Fechamento e Envio de Dados": when each month of the year was closed and sent,
// for one municipality or a whole state. Changes no data.
class TfrmControleEnvio : public TfrmModeloEdicao {
    Q_OBJECT

public:
    explicit TfrmControleEnvio(QWidget *parent = nullptr);

    TDBLookupComboBox *LookUpUF;
    TDBLookupComboBox *DBLookupMunicipio;
    Dataset QryConsulta;
    DataSource DsConsulta;
    TDBGrid *DBGrid2;

public Q_SLOTS:
    void FormShow() override;
    void BbtPesquisarClick() override;
    void LookUpUFClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void defineConsulta();
    void criaPainel();
    void leMunicipios();
};
