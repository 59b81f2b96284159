#pragma once

#include "CriticaDados.h"

#include "framework/JanelaAcao.h"

class QTableWidget;
class QPushButton;

// Asks where, then writes the table as a spreadsheet (a workbook or CSV) and tells where it
// went, or why not.
void salvaPlanilha(QWidget *parent, const QString &sugestao, const ReportSheet &planilha);

// "Crítica dos Dados": the critique's faults of the state's year, one per row, to print or to
// export for a spreadsheet.
class TfrmCriticaDados : public JanelaAcao {
    Q_OBJECT

public:
    TfrmCriticaDados(const QString &ano, const QString &uf, const QList<Critica::Falha> &falhas,
                     QWidget *parent = nullptr);

    QTableWidget *GrdFalhas;
    QPushButton *BtnExportar;

private:
    void imprime();
    void exporta();

    QString m_ano;
    QString m_uf;
    QList<Critica::Falha> m_falhas;
};
