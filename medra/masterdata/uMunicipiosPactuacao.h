#pragma once

#include "framework/Modelo.h"

class EstadoMunicipio;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;

// "Modalidade de Pactuação do Município": each municipality's pactuation per year, its
// modality and the population the annual incentive is computed from, taken from the census
// on a new pactuation.
class TfrmMunicipioPactuacao : public TfrmModeloEdicao {
    Q_OBJECT

public:
    explicit TfrmMunicipioPactuacao(QWidget *parent = nullptr);

    TDBComboBox *DBBoxAno;
    TDBLookupComboBox *DBBoxEstado;
    TDBLookupComboBox *DBBoxMunicipio;
    TDBLookupComboBox *DBBoxModPactuacao;
    TDBEdit *DBEdPopulacao;
    TDBEdit *DBEdAnoCenso;

public Q_SLOTS:
    void FormShow() override;
    void FormClose() override;
    void BbtInserirClick() override;
    void BbtEditarClick() override;
    void BbtPesquisarClick() override;
    void BbtGravarClick() override;
    void DBBoxMunicipioExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool camposObrigatorios();
    void descartaAnoCensoDigitado();

    EstadoMunicipio *m_estadoMunicipio;
};
