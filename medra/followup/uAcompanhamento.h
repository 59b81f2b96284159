#pragma once

#include "Movimento.h"
#include "data/Dataset.h"
#include "framework/DBControls.h"
#include "framework/uModeloPage.h"

#include <functional>

class QComboBox;
class TCurrencyEdit;
class QGroupBox;
class QLabel;
class QLineEdit;

// What the follow-up entry window and the follow-up query share: the four pages with their
// controls, the item data sets' columns, the installation read from the parameter row, the
// month's amounts and the item totals. Each window adds what it does with them.
class TfrmAcompanhamento : public TfrmModeloPage {
    Q_OBJECT

public:
    QWidget *tbsMovimentacaoFinanceira;
    QWidget *tbsExecucaoFisica;
    QWidget *tbsFonteComprovacao;

    QLineEdit *EdtAnoCompetencia;
    QLineEdit *EditUF;
    QComboBox *CBMes;
    QComboBox *CBMesExtenso;
    QLabel *LblMunicipio;
    QLineEdit *EdtMunicipio;

    TCurrencyEdit *EdtSaldoAnterior;
    TCurrencyEdit *EdtRecAlocFederal;
    TCurrencyEdit *EdtRecAlocEstadual;
    TCurrencyEdit *EdtRecAlocMunicipal;
    TCurrencyEdit *EdtRecAlocRendAplic;
    TCurrencyEdit *EdtRecMedAloc;
    TCurrencyEdit *EdtTotal;
    TCurrencyEdit *EdtRecGastos;
    TCurrencyEdit *EdtSaldoAtual;
    QGroupBox *GrpMensal;
    TCurrencyEdit *EdtMensalFederal;
    TCurrencyEdit *EdtMensalEstadual;
    TCurrencyEdit *EdtMensalMunicipal;

    TDBLookupComboBox *DBLookupComboBox2;
    TDBEdit *DBEdit2;
    TDBEdit *DBEdit1;
    TDBEdit *DBEdit3;
    TDBRadioGroup *DBStOrigem;
    TDBGrid *DBGrid1;
    TCurrencyEdit *EdtTotalElencoMinimo;
    TCurrencyEdit *EdtPactuada;
    TCurrencyEdit *EdtTotalGeralExecFis;

    TDBEdit *DBEdit4;
    TDBEdit *DBEdit5;
    TDBEdit *DBEdit6;
    TDBEdit *DBEdit7;
    TDBRadioGroup *DBTipoDocumento;
    TDBRadioGroup *DBTipoFavorecido;
    TDBGrid *DBGrid2;
    TCurrencyEdit *EdtTotalNF;
    TCurrencyEdit *EdtTotalEmpenho;
    TCurrencyEdit *EdtTotalDeposito;
    TCurrencyEdit *EdtTotalGuiaRemessa;

    Dataset TB_Cidade;
    Dataset TB_Total_Incentivo_Anual;
    Dataset RL_ElencoMinimo_UF;
    DataSource DsRL_ElencoMinimo_UF;
    Dataset Tb_Execucao_Fisica_Municipio;
    DataSource DsTb_Execucao_Fisica_Municipio;
    Dataset Tb_Fonte_comprovacao_Municipio;
    DataSource DsTb_Fonte_comprovacao_Municipio;

    Movimento::TotaisComprovacao totaisComprovacao;

    void Acumula_Execucao_Fisica();
    void Acumula_Fonte_Comprovacao();

public Q_SLOTS:
    void FormClose() override;

protected:
    enum Pagina { Identificacao, Movimentacao, ExecucaoFisica, FonteComprovacao };

    // nomeJanela begins the caption: "Acompanhamento" or "Consulta Acompanhamento".
    TfrmAcompanhamento(const QString &nomeJanela, QWidget *parent);

    // A user's page change; a page set by the program is not one.
    virtual void pgEdicaoChange(int pagina) = 0;
    // The month's medicine totals, from the rows this window lists.
    virtual Movimento::TotaisExecucao totaisDaExecucao() = 0;

    // Opening: the parameter row, the medicine lists and the municipality with its
    // pactuation; the medicine list's statement is the window's own.
    void abreDados();
    // The installation on the identification page, the annual incentive's statement, the
    // document and party kinds of the installation.
    void mostraInstalacao();
    // A municipality of the installation's state in another year, for a state installation
    // that looks at what the municipality sent.
    void mostraMunicipio(const QString &ano, int cidade);

    // The item data sets' columns; each window adds the medicine's name and flag.
    void defineExecucaoFisica(const QStringList &sql,
                              const std::function<void(Dataset &)> &camposDoMedicamento);
    void defineFonteComprovacao();

    // Grey and locked, or white and open to typing.
    static void habilita(QWidget *widget, bool enabled);
    QList<TCurrencyEdit *> caixasDigitaveis() const;

    bool municipal() const { return m_cidade != 0; }
    Movimento::ChaveMes chave() const;
    QString titulo(bool comMes) const;
    void mostraValores(const Movimento::ValoresMovimento &v);
    void zeraValores();
    void mostraPagina(int pagina);
    bool paginaDeItens(int pagina) const;
    Dataset *dadosDaPagina(int pagina);
    void preencheChave(Dataset &ds);
    // Reopens an item data set on the chosen month.
    void abreDoMes(Dataset &ds);
    void abreIncentivoMensal();

    QLabel *lblDocumento;
    int m_paginaAtual = Identificacao;

private:
    void criaIdentificacao();
    void criaMovimentacao();
    void criaExecucaoFisica();
    void criaFonteComprovacao();
    void preencheTiposDocumento();
    TCurrencyEdit *caixaValor(QWidget *parent, const QString &name, bool digitavel);

    QString m_nomeJanela;
    int m_cidade = 0;
    bool m_paginaPeloPrograma = false;
};
