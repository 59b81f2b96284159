#pragma once

#include "framework/Modelo.h"

class TDBEdit;

// "Modalidades de Pactuação": the pactuation modalities.
class TfrmFormasPactuacao : public TfrmModeloEdicao {
    Q_OBJECT

public:
    explicit TfrmFormasPactuacao(QWidget *parent = nullptr);

    TDBEdit *DBEdit1;
    TDBEdit *DBEdit2;
};
