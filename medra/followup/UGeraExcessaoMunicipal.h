#pragma once

#include "framework/JanelaAcao.h"

class QToolButton;
class TCurrencyEdit;
class TDBLookupComboBox;

// "Gera Excessão Municipal Para": writes the same municipal transfer exception for every
// municipality of a state in the installation's competence year.
class TFrmGeraExcessaoMunicipal : public JanelaAcao {
    Q_OBJECT

public:
    explicit TFrmGeraExcessaoMunicipal(QWidget *parent = nullptr);

    TDBLookupComboBox *DBLookUpEstado;
    TCurrencyEdit *EdtValor;
    QToolButton *BbtImprime;

public Q_SLOTS:
    void FormShow();
    void FormClose();
    void BbtImprimeClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
};
