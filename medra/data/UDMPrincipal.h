#pragma once

#include "Database.h"
#include "Dataset.h"

#include <QObject>

// The program's data module: the connection and the datasets that every window shares.
// Opening or closing a shared dataset opens or closes it for every window.
class TDMPrincipal : public QObject {
    Q_OBJECT

public:
    explicit TDMPrincipal(QObject *parent = nullptr);
    ~TDMPrincipal() override;

    // Attaches to the configured database; the failure is the caller's to report.
    void DataModuleCreate(const ConnectionSettings &settings);
    void DataModuleDestroy();

    Database IBDatabaseGeral;

    Dataset TB_Cidade_Pactuacao;
    DataSource DsTB_Cidade_Pactuacao;
    Dataset TB_Unidade_Federacao;
    DataSource DsTB_Unidade_Federacao;
    Dataset TB_Cidade;
    DataSource DsTB_Cidade;
    Dataset TB_Forma_Pactuacao;
    DataSource DsTB_Forma_Pactuacao;
    Dataset TB_Item_Censo_IBGE;
    DataSource DsTB_Item_Censo_IBGE;
    Dataset RL_Cidade_ItemCensoIBGE;
    DataSource DsRL_Cidade_ItemCensoIBGE;
    Dataset TB_Repasse_Mestre;
    Dataset TB_Repasse_Municipal_Excessao;
    Dataset TB_Repasse_Estadual_Excessao;
    Dataset TB_Parametro_TOLVE;
    DataSource DsParametro_MEDRA;
    Dataset Tb_Elenco_Minimo;
    DataSource dsTb_Elenco_Minimo;

    // The installation's values from the parameter row (which must be open).
    QString anoCompetencia() const;
    QString uf() const;
    int cidade() const; // 0 for a state installation or a missing row

private:
    void defineCidadePactuacao();
    void defineGeografia();
    void defineRepasses();
    void defineParametro();
    void defineElencoMinimo();
};

// The program-wide data module, created first at start.
extern TDMPrincipal *DMPrincipal;
