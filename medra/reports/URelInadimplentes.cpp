/*
 * Compares, month by month for one municipality, the pactuated incentive with the amount actually
 * allocated, shows their difference and the amount committed. IBQuery1 is the master query and
 * gives one row per month. IBQuery2 is tied to it through DataSource1, so its committed sum
 * follows the master's current row. Before each detail row prints, the difference is computed into
 * a label, and four running totals in m_totais are updated. The summary band writes those totals,
 * and the report's before-print resets them.
 */
#include "URelInadimplentes.h"

#include "data/Codigos.h"
#include "data/UDMPrincipal.h"
#include "reportengine/ReportColunas.h"

namespace {

const QString mascara = QStringLiteral("###,###,###,##0.00");
const QString mascaraTotal = QStringLiteral("###,###,##0.00");

// Reads a field of the dataset's current row as a double.
double valor(const Dataset &consulta, const char *campo)
{
    return consulta.fieldByName(QLatin1String(campo))->asFloat();
}

} // namespace

TFormRelInadimplentes::TFormRelInadimplentes(TDMPrincipal &dm, const SelecaoRelatorio &selecao,
                                             QObject *parent)
    : TFormRelModelo2(dm, QPageLayout::Portrait, parent),
      IBQuery1(dm.IBDatabaseGeral, QStringLiteral("IBQuery1")), DataSource1(this, &IBQuery1),
      IBQuery2(dm.IBDatabaseGeral, QStringLiteral("IBQuery2")), m_consulta(IBQuery1),
      m_empenhos(IBQuery2)
{
    setObjectName(QStringLiteral("FormRelInadimplentes"));
    RelModelo.setTitle(QStringLiteral("Estados / Municípios Inadimplentes"));
    RelModelo.setPrintIfEmpty(false);
    RelModelo.setDataSource(&m_consulta);
    RelModelo.onBeforePrint([this] { m_totais.zera(); });
    // The totals appear only once, in the summary band, so the page footer is switched off.
    PageFooterBand1->setEnabled(false);
    defineConsultas();
    criaBandas();
    FormCreate(selecao);
}

TFormRelInadimplentes::~TFormRelInadimplentes()
{
    IBQuery2.close();
    IBQuery1.close();
}

void TFormRelInadimplentes::FormCreate(const SelecaoRelatorio &selecao)
{
    defineParametros(IBQuery1, selecao);
    // IBQuery1 is opened first, so that IBQuery2 has a current master row to take its parameters
    // from.
    IBQuery1.open();
    IBQuery2.open();
}

void TFormRelInadimplentes::defineConsultas()
{
    // The months in calendar order (2 before 10), not in the order of their stored text.
    IBQuery1.setSql({
        QStringLiteral("SELECT TB_MOVIMENTO_MUNICIPIO.NU_ANO_COMPET,"),
        QStringLiteral("TB_MOVIMENTO_MUNICIPIO.NU_MES_COMPET,"),
        QStringLiteral("TB_MOVIMENTO_MUNICIPIO.CO_UF,"),
        QStringLiteral("TB_MOVIMENTO_MUNICIPIO.CO_CIDADE,"),
        QStringLiteral("SUM(tb_total_incentivo_anual.vl_municipal / 12) INCENTIVO,"),
        QStringLiteral("SUM( TB_MOVIMENTO_MUNICIPIO.VL_ALOC_MUNICIPAL ) VL_ALOC_MUNICIPAL"),
        QStringLiteral("FROM TB_TOTAL_INCENTIVO_ANUAL"),
        QStringLiteral("   INNER JOIN TB_MOVIMENTO_MUNICIPIO ON "
                       "(TB_TOTAL_INCENTIVO_ANUAL.NU_ANO_COMPET = "
                       "TB_MOVIMENTO_MUNICIPIO.NU_ANO_COMPET) AND (TB_TOTAL_INCENTIVO_ANUAL.CO_UF "
                       "= TB_MOVIMENTO_MUNICIPIO.CO_UF) AND (TB_TOTAL_INCENTIVO_ANUAL.CO_CIDADE = "
                       "TB_MOVIMENTO_MUNICIPIO.CO_CIDADE)"),
        QStringLiteral("WHERE "),
        QStringLiteral("   ("),
        QStringLiteral("      (TB_TOTAL_INCENTIVO_ANUAL.NU_ANO_COMPET = :NU_ANO_COMPET)"),
        QStringLiteral("   and "),
        QStringLiteral("      (TB_TOTAL_INCENTIVO_ANUAL.CO_UF = :CO_UF)"),
        QStringLiteral("   and "),
        QStringLiteral("("),
        QStringLiteral("cast(NU_MES_COMPET as Integer) >= :NU_MES_COMPET_INICIO and"),
        QStringLiteral("cast(NU_MES_COMPET as Integer) <= :NU_MES_COMPET_FIM"),
        QStringLiteral(")   and "),
        QStringLiteral("      (TB_TOTAL_INCENTIVO_ANUAL.CO_CIDADE = :CO_CIDADE)"),
        QStringLiteral(")"),
        QStringLiteral("GROUP BY TB_MOVIMENTO_MUNICIPIO.NU_ANO_COMPET,"),
        QStringLiteral("TB_MOVIMENTO_MUNICIPIO.NU_MES_COMPET,"),
        QStringLiteral("TB_MOVIMENTO_MUNICIPIO.CO_UF,"),
        QStringLiteral("TB_MOVIMENTO_MUNICIPIO.CO_CIDADE"),
        QStringLiteral("ORDER BY TB_MOVIMENTO_MUNICIPIO.NU_ANO_COMPET,"),
        QStringLiteral("cast(TB_MOVIMENTO_MUNICIPIO.NU_MES_COMPET as Integer),"),
        QStringLiteral("TB_MOVIMENTO_MUNICIPIO.CO_UF,"),
        QStringLiteral("TB_MOVIMENTO_MUNICIPIO.CO_CIDADE"),
    });
    // The month stays a two-character string here; IBQuery2 casts its own month to Integer before
    // comparing it with this value.
    IBQuery1.addField(QStringLiteral("NU_ANO_COMPET"), FieldType::String, 4);
    IBQuery1.addField(QStringLiteral("NU_MES_COMPET"), FieldType::String, 2);
    IBQuery1.addField(QStringLiteral("CO_UF"), FieldType::String, 2);
    IBQuery1.addField(QStringLiteral("CO_CIDADE"), FieldType::Integer);
    // The monthly share of the annual municipal value; an annual 12,000.00 gives 1,000.00 per
    // month.
    IBQuery1.addField(QStringLiteral("INCENTIVO"), FieldType::Float).setDisplayFormat(mascara);
    IBQuery1.addField(QStringLiteral("VL_ALOC_MUNICIPAL"), FieldType::Float)
        .setDisplayFormat(mascara);

    // Its parameters take the values of the same-named fields of IBQuery1's current row.
    IBQuery2.setSql({
        QStringLiteral("select sum(VL_DOC) empenhado"),
        QStringLiteral("from TB_FONTE_COMPROVACAO_MUNICIPIO"),
        QStringLiteral("where "),
        QStringLiteral("NU_ANO_COMPET = :NU_ANO_COMPET   and "),
        QStringLiteral("CO_UF = :CO_UF and "),
        QStringLiteral("cast(NU_MES_COMPET as Integer) = :NU_MES_COMPET and "),
        QStringLiteral("CO_CIDADE = :CO_CIDADE and"),
        QStringLiteral("ST_TIPO_DOC = %1").arg(emSql(TipoDocumento::Empenho)),
    });
    IBQuery2.addField(QStringLiteral("EMPENHADO"), FieldType::Float).setDisplayFormat(mascara);
    // Makes IBQuery2 follow IBQuery1's current row.
    IBQuery2.setMasterSource(&DataSource1);
}

void TFormRelInadimplentes::criaBandas()
{
    const Qt::Alignment direita = Qt::AlignRight;
    // The "Inadimplência" column has no field, and its label is set in DetailBand1BeforePrint. The
    // "Recursos Empenhados" column reads from m_empenhos, not from the report's main source.
    const ReportColunas colunas(
        RelModelo.pageWidth(),
        {{QStringLiteral("Mes"), QStringLiteral("NU_MES_COMPET"), 14.0},
         {QStringLiteral("Recursos Pactuados"), QStringLiteral("INCENTIVO"), 0.0, mascara, direita},
         {QStringLiteral("Recursos Alocados"), QStringLiteral("VL_ALOC_MUNICIPAL"), 0.0, mascara,
          direita},
         {QStringLiteral("Inadimplência"), QString(), 0.0, {}, direita},
         {QStringLiteral("Recursos Empenhados"), QStringLiteral("EMPENHADO"), 0.0, mascara, direita,
          &m_empenhos}});
    ColumnHeaderBand1->setHeight(6.5).setFontSize(9);
    colunas.cabecalho(*ColumnHeaderBand1);

    DetailBand1->setHeight(5.0);
    // Column 0 holds the month, and the summary labels are collected from column 1 onward in the
    // same order as the totals. A totals index plus one therefore gives its column.
    QRLabelInadimplencia = colunas.detalhe(*DetailBand1).at(Inadimplencia + 1);
    DetailBand1->onBeforePrint([this](bool &) { DetailBand1BeforePrint(); });

    SummaryBand1 = &RelModelo.addBand(ReportBand::Kind::Summary, 6.5);
    SummaryBand1->setFrame(ReportFrame(ReportSide::Top) | ReportSide::Bottom);
    SummaryBand1->addLabel(QStringLiteral("Totais -->"), {1, 1, 30, 4.5});
    // Each column after the month gets one summary label, in order, and the four running totals
    // are written into them.
    for (int c = 1; c < colunas.count(); ++c)
        m_rotulosTotais.append(&colunas.rotulo(*SummaryBand1, c, QString()));
    SummaryBand1->onBeforePrint(
        [this](bool &) { m_totais.escreve(m_rotulosTotais, mascaraTotal); });
}

void TFormRelInadimplentes::DetailBand1BeforePrint()
{
    const double pactuado = valor(IBQuery1, "INCENTIVO");
    const double alocado = valor(IBQuery1, "VL_ALOC_MUNICIPAL");
    // For example, 1,000.00 pactuated and 750.00 allocated prints 250.00; the result is negative
    // when more was allocated than pactuated.
    QRLabelInadimplencia->setText(ReportFormat::number(pactuado - alocado, mascara));
    m_totais.soma(Pactuados, pactuado);
    m_totais.soma(Alocado, alocado);
    m_totais.soma(Inadimplencia, pactuado - alocado);
    // Reads from IBQuery2's current row, which matches this master row's year, state, month and
    // city.
    m_totais.soma(Empenhado, valor(IBQuery2, "EMPENHADO"));
}
