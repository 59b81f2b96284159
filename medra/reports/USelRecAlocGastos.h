#pragma once

#include "UFormSelecaoModelo.h"

// The selection window of "Recursos Alocados x Recursos Gastos".
class TFormSelRecAlocGastos : public TFormSelecaoModelo {
    Q_OBJECT

public:
    explicit TFormSelRecAlocGastos(QWidget *parent = nullptr);

public Q_SLOTS:
    void BbtImprimeClick() override;
};

// The window while it is open.
extern TFormSelRecAlocGastos *FormSelRecAlocGastos;
