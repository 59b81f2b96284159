#pragma once

#include "uAcompanhamento.h"

// Any recorded month of the installation, shown as the follow-up entry window shows it,
// without a way to change it.
class TfrmConsultaExecucaoMunicipal : public TfrmAcompanhamento {
    Q_OBJECT

public:
    explicit TfrmConsultaExecucaoMunicipal(QWidget *parent = nullptr);

public Q_SLOTS:
    void FormShow() override;
    void CBMesChange();

protected:
    void pgEdicaoChange(int pagina) override;
    Movimento::TotaisExecucao totaisDaExecucao() override;

private:
    void FormCreate();
    void defineExecucaoFisica();
    void defineElencoMinimoUf();
    void somenteLeitura();
};
