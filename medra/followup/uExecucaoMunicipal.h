#pragma once

#include "RegrasItens.h"
#include "uAcompanhamento.h"

// The monthly follow-up of the installation's municipality (or of the state, when the
// installation's municipality is 0): the month identification, the financial movement, the
// medicines bought, the proof documents and the month closing.
class TfrmExecucaoMunicipal : public TfrmAcompanhamento {
    Q_OBJECT

public:
    explicit TfrmExecucaoMunicipal(QWidget *parent = nullptr);

    QToolButton *ToolButton1;

    bool SaldoInicialPendente = false;
    double SaldoCalculado = 0;

    void NovaIdentificacao();
    bool GravaMovimentacao();

public Q_SLOTS:
    void FormShow() override;
    void BbtInserirClick() override;
    void BbtEditarClick() override;
    void BbtGravarClick() override;
    void BbtCancelarClick() override;
    void BbtExcluirClick() override;
    void BbtPesquisarClick() override;
    void ToolButton1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool FormKeyDown(QKeyEvent *event) override;
    void pgEdicaoChange(int pagina) override;
    Movimento::TotaisExecucao totaisDaExecucao() override;

private:
    void FormCreate();
    void defineExecucaoFisica();
    void defineFonteComprovacao();

    Movimento::ValoresMovimento valores() const;
    void iniciaIdentificacao();
    void preparaMovimentacao();
    bool gravaAntesDosItens();
    void preparaExecucaoFisica();
    void preparaFonteComprovacao();
    void EdtSaldoAnteriorChange();
    bool gastosExcedemTotal();
    void toolbarNavegando();

    void novaLinha();
    void gravaExecucaoFisica();
    void gravaFonteComprovacao();
    bool armazena(Dataset &ds);
    void apagaRegistro() override;
    bool movimentoPendente();
    // Shows a refusal and moves the focus to its box; false when there is none.
    bool recusa(const Movimento::Recusa &r);
    QWidget *caixaDe(Movimento::Campo campo) const;
    Movimento::ItemExecucao itemDigitado() const;
    Movimento::Documento documento(bool guardado) const;
    bool linhaIntocada(const Dataset &ds) const;
    bool semLinhaPendente();
    void depoisDeGravar(Dataset &ds);
    void estadoDosItens(Dataset &ds);
    void mostraTotal(const Field *mudou);
    bool recusaFavorecidoZerado();
    void DBTipoDocumentoChange();

    bool m_semPactuacao = false;
    bool m_movimentoDigitado = false; // amounts typed since the month was shown or saved
};
