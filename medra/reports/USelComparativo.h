#pragma once

#include "USelMedElenco.h"

// The selection window of "Comparativo de preços por Medicamento": a medicine is required;
// a municipal installation compares within its own municipality only.
class TFormSelComparativo : public TFormSelMedElenco {
    Q_OBJECT

public:
    explicit TFormSelComparativo(QWidget *parent = nullptr);

public Q_SLOTS:
    void FormShow() override;
    void BbtImprimeClick() override;
};
