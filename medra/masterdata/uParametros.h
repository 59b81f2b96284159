#pragma once

#include "framework/Modelo.h"

class QTabWidget;
class TDBComboBox;
class TDBEdit;
class TDBLookupComboBox;

// "Parâmetros do Sistema": the installation's one parameter row, whose year, state and
// municipality decide the data every other window works on.
class TfrmParametros : public TfrmModeloEdicao {
    Q_OBJECT

public:
    explicit TfrmParametros(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    TDBEdit *DBEdit1;
    TDBEdit *DBEdit2;
    TDBEdit *DBEdit3;
    TDBEdit *DBEdit4;
    TDBEdit *DBEdit5;
    TDBEdit *DBEdit6;
    TDBComboBox *DBBoxAno;
    TDBLookupComboBox *DBBoxEstado;
    TDBLookupComboBox *DBBoxMunicipio;
    Dataset TB_Cidade;
    DataSource DsTB_Cidade;

public Q_SLOTS:
    void FormShow() override;
    void FormClose() override;
    void BbtInserirClick() override;
    void BbtGravarClick() override;
    void DBBoxEstadoClick();

private:
    void criaPaginaGeral();
    void criaPaginaVersao();
    void defineMunicipios();
    void releMunicipios();
};
