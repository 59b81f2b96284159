#pragma once

#include "framework/Modelo.h"

class TDBEdit;
class TDBRadioGroup;

// "Relação Pactuada de Medicamentos": the medicines of the agreed list, each of the minimum
// list or another agreed medicine.
class TfrmElencoMinimo : public TfrmModeloEdicao {
    Q_OBJECT

public:
    explicit TfrmElencoMinimo(QWidget *parent = nullptr);

    TDBEdit *dbeCO_SEQ_MEDICAMENTO;
    TDBEdit *dbeDS_MEDICAMENTO;
    TDBRadioGroup *DBRadioGroup2;

public Q_SLOTS:
    void BbtInserirClick() override;
};
