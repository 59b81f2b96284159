#pragma once

#include "framework/Modelo.h"

class EstadoMunicipio;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;

// "Exceção de Repasse Padrão Municipal": a municipality's own per-inhabitant municipal
// transfer for a year, in place of the standard one.
class TfrmExcessaoMunicipal : public TfrmModeloEdicao {
    Q_OBJECT

public:
    explicit TfrmExcessaoMunicipal(QWidget *parent = nullptr);

    TDBComboBox *DBBoxAno;
    TDBLookupComboBox *DBBoxEstado;
    TDBLookupComboBox *DBBoxMunicipio;
    TDBEdit *DBEdit1;

public Q_SLOTS:
    void FormShow() override;
    void FormClose() override;

private:
    EstadoMunicipio *m_estadoMunicipio;
};
