#pragma once

#include "UFormSelecaoModelo.h"

// The selection window of "Estados / Municípios Inadimplentes".
class TFormSelInadimplentes : public TFormSelecaoModelo {
    Q_OBJECT

public:
    explicit TFormSelInadimplentes(QWidget *parent = nullptr);

public Q_SLOTS:
    void BbtImprimeClick() override;
};
