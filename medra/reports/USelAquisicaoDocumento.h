#pragma once

#include "USelAquisicao.h"

// The selection window of "Aquisição por Tipo de Documento".
class TFormSelAquisicaoDocumento : public TFormSelAquisicao {
    Q_OBJECT

public:
    explicit TFormSelAquisicaoDocumento(QWidget *parent = nullptr);

protected:
    std::unique_ptr<TFormRelAquisicao> criaRelatorio(const SelecaoRelatorio &selecao) override;
};
