#pragma once

#include "data/Dataset.h"
#include "reportengine/DecisionCube.h"
#include "reportengine/agDecisionGridRpt.h"

#include <QDialog>

class QPagedPaintDevice;
class QPainter;
class QPushButton;
class TDecisionGraph;
class TDecisionGrid;

// What the two chart windows share: a query of the competence year summed by state and one
// other dimension, its pivot grid on top, the bar chart of the same pivot below, and the
// buttons that print the chart and the grid.
class JanelaGrafico : public QDialog {
    Q_OBJECT

public:
    ~JanelaGrafico() override;

    Dataset IBQuery1;
    DecisionCube DecisionCube1;
    TDecisionGrid *DecisionGrid1;
    QWidget *Panel1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn1;
    TDecisionGraph *DecisionGraph1;
    TDecisionGridRpt DecisionGridRpt1;

    // Opens the query of the installation's year the first time the window is activated.
    void FormActivate();
    // The grid and the chart of a year's rows.
    void abreConsulta(const QString &ano);
    void FormClose();
    // "Imprime gráfico": the chart on the current printer in landscape, at once; without a
    // printer, offers the PDF of the grid and the chart.
    void BitBtn1Click();
    // "Imprime Grade": the grid in the report's preview, titled with the window's caption.
    void BitBtn2Click();
    // The grid's pages followed by the chart on a landscape page, for work without a screen;
    // empty text on success, else the reason.
    QString gravaPdf(const QString &caminho);
    // The grid as a spreadsheet's table, titled with the window's caption and the year; saved
    // as CSV, or as a workbook for a name ending in .xlsx.
    ReportSheet planilha();
    QString gravaPlanilha(const QString &caminho);

protected:
    struct Definicao {
        QString titulo;
        QStringList sql;
        QString dimensao; // the field of the other dimension, on the columns
        int tamanhoDimensao;
        QStringList rotulos; // its values, in the order of the union's members
        QString mascara;
    };

    JanelaGrafico(const Definicao &definicao, QWidget *parent);
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void defineConsulta(const Definicao &definicao);
    void criaJanela();
    void defineImpressaoDaGrade();
    void desenhaGrafico(QPagedPaintDevice &pagina, QPainter &painter) const;

    bool m_consultaTentada = false;
    QString m_ano;
};
