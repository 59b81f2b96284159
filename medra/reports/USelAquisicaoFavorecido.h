#pragma once

#include "USelAquisicao.h"

// The selection window of "Aquisição por Tipo de Favorecido".
class TFormSelAquisicaoFavorecido : public TFormSelAquisicao {
    Q_OBJECT

public:
    explicit TFormSelAquisicaoFavorecido(QWidget *parent = nullptr);

protected:
    std::unique_ptr<TFormRelAquisicao> criaRelatorio(const SelecaoRelatorio &selecao) override;
};
