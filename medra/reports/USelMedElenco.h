#pragma once

#include "UFormSelecaoModelo.h"

// The selection window of "Descritivo de Aquisição de Medicamentos": the base selection and,
// optionally, one medicine of the list.
class TFormSelMedElenco : public TFormSelecaoModelo {
    Q_OBJECT

public:
    explicit TFormSelMedElenco(QWidget *parent = nullptr);

    TDBLookupComboBox *DBLookupComboBox1;

    SelecaoRelatorio selecao() const override;
    void done(int result) override;

public Q_SLOTS:
    void FormShow() override;
    void BbtImprimeClick() override;
};
