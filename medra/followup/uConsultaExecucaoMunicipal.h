#pragma once

#include "uAcompanhamento.h"

// Any recorded month of the installation, shown as the follow-up entry window shows it,
// without a way to change it.
class TfrmConsultaExecucaoMunicipal : public TfrmAcompanhamento {
    Q_OBJECT

public:
    explicit TfrmConsultaExecucaoMunicipal(QWidget *parent = nullptr);
    // Opens on a month of a municipality of the state, as the state's consolidation panel
    // asks; nome stands in where the municipality has no pactuation to name it.
    void mostraMes(const QString &ano, int cidade, const QString &nome, int mes);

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

    int m_mesPedido = 0;
};
