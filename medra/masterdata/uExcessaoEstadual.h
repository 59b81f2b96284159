#pragma once

#include "framework/Modelo.h"

class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;

// "Exceção de Repasse Padrão Estadual": a state's own per-inhabitant state transfer for a
// year, in place of the standard one.
class TfrmExcessaoEstadual : public TfrmModeloEdicao {
    Q_OBJECT

public:
    explicit TfrmExcessaoEstadual(QWidget *parent = nullptr);

    TDBComboBox *DBBoxAno;
    TDBLookupComboBox *DBBoxEstado;
    TDBEdit *DBEdit1;

public Q_SLOTS:
    void FormShow() override;
    void FormClose() override;
};
