#pragma once

#include "UFormSelecaoModelo.h"

// The selection window of "Valor Total de Medicamentos Adquiridos".
class TFormSelCompraMedTotal : public TFormSelecaoModelo {
    Q_OBJECT

public:
    explicit TFormSelCompraMedTotal(QWidget *parent = nullptr);

public Q_SLOTS:
    void BbtImprimeClick() override;
};
