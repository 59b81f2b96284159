/*
 * Builds the page that every report shares. The constructor lays out the page header through
 * criaCabecalho, adds the empty column header, detail and page footer bands that derived reports
 * fill, and opens the parameter table last. Derived reports feed their queries through
 * defineParametros and write their period line with linhaPeriodo. The header's text fields keep
 * reading the parameter row through m_parametros even after a derived report gives the report
 * another data source.
 */
#include "URelModelo.h"

#include "data/UDMPrincipal.h"

TFormRelModelo *FormRelModelo = nullptr;

TFormRelModelo::TFormRelModelo(TDMPrincipal &dm, QPageLayout::Orientation orientation,
                               QObject *parent)
    : QObject(parent), m_dm(dm), m_parametros(dm.TB_Parametro_TOLVE)
{
    setObjectName(QStringLiteral("FormRelModelo"));
    RelModelo.setOrientation(orientation);
    // The parameter row stays the report's data source until a derived report sets its own.
    RelModelo.setDataSource(&m_parametros);
    // criaCabecalho also sets TitleBand1, which derived constructors resize and add to.
    criaCabecalho();
    ColumnHeaderBand1 = &RelModelo.addBand(ReportBand::Kind::ColumnHeader, 0.0);
    ColumnHeaderBand1->setFrame(ReportSide::Bottom);
    DetailBand1 = &RelModelo.addBand(ReportBand::Kind::Detail, 0.0);
    PageFooterBand1 = &RelModelo.addBand(ReportBand::Kind::PageFooter, 0.0);
    FormCreate();
}

void TFormRelModelo::defineParametros(Dataset &consulta, const SelecaoRelatorio &selecao) const
{
    // The year always comes from the data module, whatever the selection's ano holds. The months
    // are plain numbers, 1 to 12 by default.
    consulta.setParam(QStringLiteral("NU_ANO_COMPET"), m_dm.anoCompetencia());
    consulta.setParam(QStringLiteral("CO_UF"), selecao.uf);
    consulta.setParam(QStringLiteral("CO_CIDADE"), selecao.cidade);
    consulta.setParam(QStringLiteral("NU_MES_COMPET_INICIO"), selecao.mesInicio);
    consulta.setParam(QStringLiteral("NU_MES_COMPET_FIM"), selecao.mesFim);
}

void TFormRelModelo::FormCreate()
{
    m_dm.TB_Parametro_TOLVE.open();
}

void TFormRelModelo::mostraSelecao(const SelecaoRelatorio &) { }

QString TFormRelModelo::linhaPeriodo(const SelecaoRelatorio &selecao) const
{
    return QStringLiteral("Período : %1 à %2 de %3")
        .arg(selecao.nomeMesInicio, selecao.nomeMesFim, m_dm.anoCompetencia());
}

void TFormRelModelo::criaCabecalho()
{
    const qreal largura = RelModelo.pageWidth();
    TitleBand1 = &RelModelo.addBand(ReportBand::Kind::PageHeader, alturaCabecalho);
    TitleBand1->setFrame(ReportSide::Bottom);

    // The title has the top line to itself, so long heading lines never run into it.
    QRSysData1 = &TitleBand1->addSystemData(ReportSystemData::Title, {0, 0, largura, 6})
                      .setAlignment(Qt::AlignHCenter | Qt::AlignTop)
                      .setFontSize(12)
                      .setBold(true);

    // The page number, date and time stack down the right edge in a 35 mm block, one 4.5 mm line
    // each, at 0, 4.5 and 9 mm.
    const qreal xDireito = largura - larguraBlocoDireito;
    QRSysData2 = &TitleBand1
                      ->addSystemData(ReportSystemData::PageNumber,
                                      {xDireito, 0, larguraBlocoDireito, linha})
                      .setText(QStringLiteral("Pagina "))
                      .setAlignment(Qt::AlignRight);
    QRSysData3 = &TitleBand1
                      ->addSystemData(ReportSystemData::Date,
                                      {xDireito, linha, larguraBlocoDireito, linha})
                      .setAlignment(Qt::AlignRight);
    QRSysData4 = &TitleBand1
                      ->addSystemData(ReportSystemData::Time,
                                      {xDireito, 2 * linha, larguraBlocoDireito, linha})
                      .setAlignment(Qt::AlignRight);

    // Each heading text is bound to m_parametros itself rather than to the report's source, so it
    // keeps showing the parameter row's fields.
    ReportElement **textos[] = {&QRDBText1, &QRDBText2, &QRDBText3, &QRDBText4};
    const char *campos[] = {"DS_CABECALHO1", "DS_CABECALHO2", "DS_CABECALHO3", "NO_SISTEMA"};
    for (int i = 0; i < 4; ++i) {
        // Rows start at 7 mm and step 4.5 mm: 7, 11.5, 16 and 20.5, the last ending at 25 mm,
        // inside the 26.5 mm header. Each row stops 5 mm short of the right block.
        const QRectF lugar(0, topoBlocoEsquerdo + i * linha, xDireito - 5, linha);
        *textos[i] = &TitleBand1->addDataText(QLatin1String(campos[i]), lugar, {}, &m_parametros)
                          .setWordWrap(true);
    }
}
