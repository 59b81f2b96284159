#pragma once

#include "PainelConsolidacao.h"
#include "URelModelo.h"

#include "reportengine/ReportMemoryDataSource.h"

// "Painel de Consolidação": the state's year, one line per municipality and one column per
// month, under the common header, with the counts per month and the money totals at the end.
class TFormRelPainel : public TFormRelModelo {
    Q_OBJECT

public:
    TFormRelPainel(TDMPrincipal &dm, const Painel::Dados &dados, QObject *parent = nullptr);

private:
    void criaBandas(const Painel::Dados &dados);

    ReportMemoryDataSource m_linhas;
};

// "Crítica dos Dados Recebidos": the critique's faults of the state's year, one per line.
class TFormRelCritica : public TFormRelModelo {
    Q_OBJECT

public:
    TFormRelCritica(TDMPrincipal &dm, const QString &ano, const QString &uf,
                    const QList<Critica::Falha> &falhas, QObject *parent = nullptr);

private:
    ReportMemoryDataSource m_falhas;
};
