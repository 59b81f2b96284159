#pragma once

#include "JanelaGrafico.h"

// "Grafico Fonte Comprovação": the year's invoices summed by state and kind of favoured party.
class TFormGraficoFonteComprovacao : public JanelaGrafico {
    Q_OBJECT

public:
    explicit TFormGraficoFonteComprovacao(QWidget *parent = nullptr);
    ~TFormGraficoFonteComprovacao() override;
};

// The window while it is open.
extern TFormGraficoFonteComprovacao *FormGraficoFonteComprovacao;
