#pragma once

#include "framework/Modelo.h"

class TDBComboBox;
class TDBEdit;

// "Repasse Padrão": the standard transfer amounts per inhabitant, per year.
class TfrmRepasseMestre : public TfrmModeloEdicao {
    Q_OBJECT

public:
    explicit TfrmRepasseMestre(QWidget *parent = nullptr);

    TDBComboBox *DBBoxAno;
    TDBEdit *DBEdit1;
    TDBEdit *DBEdit2;
    TDBEdit *DBEdit3;
};
