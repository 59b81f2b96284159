#pragma once

#include "CheckDoc.h"
#include "Movimento.h"
#include "data/Dataset.h"
#include "framework/DBControls.h"
#include "framework/uModeloPage.h"

#include <QHash>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// The monthly follow-up of the installation's municipality (or of the state, when the
// installation's municipality is 0): the month identification, the financial movement, the
// medicines bought, the proof documents and the month closing.
class TfrmExecucaoMunicipal : public TfrmModeloPage {
    Q_OBJECT

public:
    explicit TfrmExecucaoMunicipal(QWidget *parent = nullptr);

    QWidget *tbsMovimentacaoFinanceira;
    QWidget *tbsExecucaoFisica;
    QWidget *tbsFonteComprovacao;
    QToolButton *ToolButton1;

    QLineEdit *EdtAnoCompetencia;
    QLineEdit *EditUF;
    QComboBox *CBMes;
    QComboBox *CBMesExtenso;
    QLabel *LblMunicipio;
    QLineEdit *EdtMunicipio;

    QDoubleSpinBox *EdtSaldoAnterior;
    QDoubleSpinBox *EdtRecAlocFederal;
    QDoubleSpinBox *EdtRecAlocEstadual;
    QDoubleSpinBox *EdtRecAlocMunicipal;
    QDoubleSpinBox *EdtRecAlocRendAplic;
    QDoubleSpinBox *EdtRecMedAloc;
    QDoubleSpinBox *EdtTotal;
    QDoubleSpinBox *EdtRecGastos;
    QDoubleSpinBox *EdtSaldoAtual;
    QGroupBox *GrpMensal;
    QDoubleSpinBox *EdtMensalFederal;
    QDoubleSpinBox *EdtMensalEstadual;
    QDoubleSpinBox *EdtMensalMunicipal;

    TDBLookupComboBox *DBLookupComboBox2;
    TDBEdit *DBEdit2;
    TDBEdit *DBEdit1;
    TDBEdit *DBEdit3;
    TDBRadioGroup *DBStOrigem;
    TDBGrid *DBGrid1;
    QDoubleSpinBox *EdtTotalElencoMinimo;
    QDoubleSpinBox *EdtPactuada;
    QDoubleSpinBox *EdtTotalGeralExecFis;

    TDBEdit *DBEdit4;
    TDBEdit *DBEdit5;
    TDBEdit *DBEdit6;
    TDBEdit *DBEdit7;
    TDBRadioGroup *DBTipoDocumento;
    TDBRadioGroup *DBTipoFavorecido;
    TDBGrid *DBGrid2;
    QDoubleSpinBox *EdtTotalNF;
    QDoubleSpinBox *EdtTotalEmpenho;
    QDoubleSpinBox *EdtTotalDeposito;
    QDoubleSpinBox *EdtTotalGuiaRemessa;

    TCheckDoc *CheckDoc1;

    Dataset TB_Cidade;
    Dataset TB_Total_Incentivo_Anual;
    Dataset RL_ElencoMinimo_UF;
    DataSource DsRL_ElencoMinimo_UF;
    Dataset Tb_Execucao_Fisica_Municipio;
    DataSource DsTb_Execucao_Fisica_Municipio;
    Dataset Tb_Fonte_comprovacao_Municipio;
    DataSource DsTb_Fonte_comprovacao_Municipio;

    bool SaldoInicialPendente = false;
    double SaldoCalculado = 0;
    bool ValorInvalido = false;
    Movimento::TotaisComprovacao totaisComprovacao;

    void NovaIdentificacao();
    bool GravaMovimentacao();
    void Acumula_Execucao_Fisica();
    void Acumula_Fonte_Comprovacao();

public Q_SLOTS:
    void FormShow() override;
    void FormClose() override;
    void BbtInserirClick() override;
    void BbtEditarClick() override;
    void BbtGravarClick() override;
    void BbtCancelarClick() override;
    void BbtExcluirClick() override;
    void BbtPesquisarClick() override;
    void ToolButton1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum Pagina { Identificacao, Movimentacao, ExecucaoFisica, FonteComprovacao };

    void FormCreate();
    void criaIdentificacao();
    void criaMovimentacao();
    void criaExecucaoFisica();
    void criaFonteComprovacao();
    void defineExecucaoFisica();
    void defineFonteComprovacao();
    void preencheTiposDocumento();
    QDoubleSpinBox *caixaValor(QWidget *parent, const QString &name, bool digitavel);

    bool municipal() const { return m_cidade != 0; }
    Movimento::ChaveMes chave() const;
    Movimento::ValoresMovimento valores() const;
    void mostraValores(const Movimento::ValoresMovimento &v);
    void zeraValores();
    QString titulo(bool comMes) const;
    void mostraPagina(int pagina);
    bool paginaDeItens(int pagina) const;
    Dataset *dadosDaPagina(int pagina);

    void iniciaIdentificacao();
    void pgEdicaoChange(int pagina);
    void preparaMovimentacao();
    bool gravaAntesDosItens();
    void preparaExecucaoFisica();
    void preparaFonteComprovacao();
    void EdtSaldoAnteriorChange(QDoubleSpinBox *box);
    bool gastosExcedemTotal();
    void toolbarNavegando();

    void novaLinha();
    void preencheChave(Dataset &ds);
    void gravaExecucaoFisica();
    void gravaFonteComprovacao();
    bool armazena(Dataset &ds);
    void depoisDeGravar(Dataset &ds);
    void estadoDosItens(Dataset &ds);
    bool DBEdit1Exit(TDBEdit *edit);
    bool DBEdit7Exit();
    bool DBEdit4Exit();
    void DBTipoDocumentoChange();

    int m_cidade = 0;
    bool m_semPactuacao = false;
    bool m_paginaPeloPrograma = false;
    int m_paginaAtual = Identificacao;
    QHash<QDoubleSpinBox *, double> m_anterior;
};
