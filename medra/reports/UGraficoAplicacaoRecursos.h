#pragma once

#include "JanelaGrafico.h"

// "Gráfico de aplicação de Recursos": the year's spending on medicines by state, split into
// the minimum list and the other medicines.
class TFormGraficoAplicacaoRecursos : public JanelaGrafico {
    Q_OBJECT

public:
    explicit TFormGraficoAplicacaoRecursos(QWidget *parent = nullptr);
    ~TFormGraficoAplicacaoRecursos() override;
};

// The window while it is open.
extern TFormGraficoAplicacaoRecursos *FormGraficoAplicacaoRecursos;
