#pragma once

#include "PainelConsolidacao.h"

#include "data/Dataset.h"
#include "framework/JanelaAcao.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDBGrid;
class TDBGridSearch;

// "Painel de Consolidação": the state installation's year at a glance, one row per municipality
// of the state and one column per month, what arrived and what the critique found. F7 reads
// the year again; F8 searches the current column; a double click on a month opens the
// follow-up query on it.
class TfrmPainelConsolidacao : public JanelaAcao {
    Q_OBJECT

public:
    explicit TfrmPainelConsolidacao(QWidget *parent = nullptr);

    QLineEdit *EdtAno;
    QCheckBox *ChkFaltando;
    QCheckBox *ChkFalhas;
    QLineEdit *EdtNome;
    TDBGrid *DBGrid1;
    TDBGridSearch *DGSProcura;
    QTableWidget *GrdContagens;
    QLabel *LblTotais;
    QPushButton *BtnCritica;
    QPushButton *BtnImprimir;
    QPushButton *BtnExportar;

    Dataset QryPainel;
    DataSource DsPainel;

    // Reads the year again: the critique and the rows.
    void atualiza();
    // The month under the grid's current cell, 0 outside the months.
    int mesDaColuna(int coluna) const;
    // Opens the follow-up query on the current municipality and the month of the column.
    void abreMes(int coluna);

private:
    void abreNaTela();
    void criaFiltros();
    void criaGrade();
    void criaRodape();
    void alinhaContagens();
    void defineCampos();
    void filtra();
    void ordena(int coluna);
    void calculaCelulas(Dataset &ds);
    void mostraContagens();
    Painel::Dados dadosMostrados() const;
    void imprime();
    void exporta();
    void mostraCritica();

    QString m_ano;
    QString m_uf;
    QList<Critica::Falha> m_falhas;
    Painel::FalhasPorMes m_porMes;
    // The fields each row's cells are worked out from and into, January first: found once,
    // not by name in every row of a state.
    struct CamposDoMes {
        Field *situacao;
        Field *envio;
        Field *celula;
    };
    std::array<CamposDoMes, 12> m_meses {};
    QString m_ordem = Painel::colunaMunicipio;
    bool m_descendente = false;
};
