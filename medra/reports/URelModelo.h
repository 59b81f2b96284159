#pragma once

#include "reportengine/DatasetReportSource.h"
#include "reportengine/Report.h"

#include <QObject>

class TDMPrincipal;

// What a report prints: chosen in a selection or query window, or given on the command line.
struct SelecaoRelatorio {
    QString uf;
    int cidade = 0; // 0 when no municipality is chosen
    QString nomeCidade; // empty when no municipality is chosen
    int mesInicio = 1;
    int mesFim = 12;
    QString nomeMesInicio;
    QString nomeMesFim;
    QString nomeUf;
    QString ano; // empty: the installation's year
    int medicamento = 0; // 0 when no medicine is chosen
    QString nomeMedicamento;
    QString tipo; // the code of a chosen kind (of favoured party, of document)
    QString nomeTipo; // its list entry
};

// The base of every printed report: the common page header (the three heading lines and the
// system name from the parameter row, the report title, page number, date and time) over an
// empty column header, detail and page footer. It is never shown itself; derived reports add
// their bands and data set and are previewed or printed to PDF. The data module gives the
// parameter row and the connection of the report's queries.
class TFormRelModelo : public QObject {
    Q_OBJECT

public:
    explicit TFormRelModelo(TDMPrincipal &dm,
                            QPageLayout::Orientation orientation = QPageLayout::Portrait,
                            QObject *parent = nullptr);

    // The header lines that tell the selection; the base has none.
    virtual void mostraSelecao(const SelecaoRelatorio &selecao);
    // "Período : Março à Maio de 2002", the year from the parameter row.
    QString linhaPeriodo(const SelecaoRelatorio &selecao) const;

    Report RelModelo;
    ReportBand *TitleBand1;
    ReportBand *ColumnHeaderBand1;
    ReportBand *DetailBand1;
    ReportBand *PageFooterBand1;
    ReportElement *QRDBText1;
    ReportElement *QRDBText2;
    ReportElement *QRDBText3;
    ReportElement *QRDBText4;
    ReportElement *QRSysData1;
    ReportElement *QRSysData2;
    ReportElement *QRSysData3;
    ReportElement *QRSysData4;

protected:
    // Gives a report's query the selection's parameters: NU_ANO_COMPET (the installation's
    // year), CO_UF, CO_CIDADE, NU_MES_COMPET_INICIO and NU_MES_COMPET_FIM.
    void defineParametros(Dataset &consulta, const SelecaoRelatorio &selecao) const;

    TDMPrincipal &m_dm;

    // Heights and positions of the page header, in millimetres.
    static constexpr qreal linha = 4.5;
    static constexpr qreal topoBlocoEsquerdo = 7.0;
    static constexpr qreal alturaCabecalho = topoBlocoEsquerdo + 4 * linha + 1.5;
    static constexpr qreal larguraBlocoDireito = 35.0;

private:
    void FormCreate();
    void criaCabecalho();

    DatasetReportSource m_parametros;
};

// The start-up instance.
extern TFormRelModelo *FormRelModelo;
