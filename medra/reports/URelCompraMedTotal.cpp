/*
 * Produces the monthly spending totals for one municipality. defineConsulta sums VIEW_UNION's two
 * value columns per month and declares the result fields. criaBandas prints each month through a
 * group header instead of the detail band, adding a computed total column. Before each header
 * prints, QRGroup1BeforePrint adds the month's values to three running sums in m_totais. The page
 * footer writes those sums, and the report's before-print resets them at the start of each pass.
 */
#include "URelCompraMedTotal.h"

#include "data/UDMPrincipal.h"
#include "reportengine/ReportColunas.h"

namespace {

const QString mascara = QStringLiteral("###,###,###,##0.00");

} // namespace

TFormRelCompraMedTotal::TFormRelCompraMedTotal(TDMPrincipal &dm, const SelecaoRelatorio &selecao,
                                               QObject *parent)
    : TFormRelModelo2(dm, QPageLayout::Portrait, parent),
      IBQuery1(dm.IBDatabaseGeral, QStringLiteral("IBQuery1")), m_consulta(IBQuery1)
{
    setObjectName(QStringLiteral("FormRelCompraMedTotal"));
    RelModelo.setTitle(QStringLiteral("Valor Total de Medicamentos Adquiridos"));
    RelModelo.setPrintIfEmpty(false);
    RelModelo.setDataSource(&m_consulta);
    // Resets the three sums so that a second print pass does not carry over the first pass's
    // totals.
    RelModelo.onBeforePrint([this] { m_totais.zera(); });
    defineConsulta();
    criaBandas();
    FormCreate(selecao);
}

TFormRelCompraMedTotal::~TFormRelCompraMedTotal()
{
    IBQuery1.close();
}

void TFormRelCompraMedTotal::FormCreate(const SelecaoRelatorio &selecao)
{
    defineParametros(IBQuery1, selecao);
    IBQuery1.open();
    if (selecao.nomeCidade.isEmpty())
        QRLabel7->setEnabled(false);
}

void TFormRelCompraMedTotal::defineConsulta()
{
    // Grouped by the raw month but ordered by column 4, the month cast to float, so the months
    // sort numerically.
    IBQuery1.setSql({
        QStringLiteral("SELECT NU_ANO_COMPET,CO_UF,CO_CIDADE,cast(NU_MES_COMPET as Float) "
                       "NU_MES_COMPET,"),
        QStringLiteral("SUM(ELENCO_MINIMO)  ELENCO_MINIMO,"),
        QStringLiteral("SUM( TOT_OUTROS_PACTUADA )         TOT_OUTROS_PACTUADA"),
        QStringLiteral("FROM VIEW_UNION"),
        QStringLiteral("WHERE NU_ANO_COMPET = :NU_ANO_COMPET and"),
        QStringLiteral("CO_UF = :CO_UF and"),
        QStringLiteral("CO_CIDADE = :CO_CIDADE and"),
        QStringLiteral("cast(NU_MES_COMPET as Integer) >= :NU_MES_COMPET_INICIO and"),
        QStringLiteral("cast(NU_MES_COMPET as Integer) <= :NU_MES_COMPET_FIM"),
        QStringLiteral("GROUP BY NU_ANO_COMPET,CO_UF,CO_CIDADE,NU_MES_COMPET"),
        QStringLiteral("ORDER BY NU_ANO_COMPET,CO_UF,CO_CIDADE,4"),
    });
    // Declared in select order, with the month typed as a float to match its cast.
    IBQuery1.addField(QStringLiteral("NU_ANO_COMPET"), FieldType::String, 4);
    IBQuery1.addField(QStringLiteral("CO_UF"), FieldType::String, 2);
    IBQuery1.addField(QStringLiteral("CO_CIDADE"), FieldType::Integer);
    IBQuery1.addField(QStringLiteral("NU_MES_COMPET"), FieldType::Float);
    IBQuery1.addField(QStringLiteral("ELENCO_MINIMO"), FieldType::Float).setDisplayFormat(mascara);
    IBQuery1.addField(QStringLiteral("TOT_OUTROS_PACTUADA"), FieldType::Float)
        .setDisplayFormat(mascara);
}

void TFormRelCompraMedTotal::criaBandas()
{
    const Qt::Alignment direita = Qt::AlignRight;
    // The "Total" column has no field; the expression added to the header fills it.
    const ReportColunas colunas(
        RelModelo.pageWidth(),
        {{QStringLiteral("Mes"), QStringLiteral("NU_MES_COMPET"), 18.0},
         {QStringLiteral("Elenco Mínimo"), QStringLiteral("ELENCO_MINIMO"), 0.0, mascara, direita},
         {QStringLiteral("Outros Medicamentos Pactuados"), QStringLiteral("TOT_OUTROS_PACTUADA"),
          72.0, mascara, direita},
         {QStringLiteral("Total"), QString(), 0.0, {}, direita}});
    ColumnHeaderBand1->setHeight(6.5);
    colunas.cabecalho(*ColumnHeaderBand1);

    // One group per month row prints the line; the detail band stays empty.
    QRGroup1 = &RelModelo.addGroup(
        QStringLiteral("IBQuery1.CO_UF+IBQuery1.CO_CIDADE+IBQuery1.NU_MES_COMPET"));
    ReportBand &linha = QRGroup1->header();
    linha.setHeight(5.0);
    colunas.detalhe(linha);
    // Placed in column 3 and computed per row. For example, 100.00 from the minimum list plus
    // 50.00 from the others prints 150.00.
    linha
        .addExpression(QStringLiteral("IBQuery1.ELENCO_MINIMO+IBQuery1.TOT_OUTROS_PACTUADA"),
                       colunas.lugar(3, 0.5, 4.5), mascara)
        .setAlignment(direita);
    // The sums are added only in the header's before-print, so each month is counted once.
    linha.onBeforePrint([this](bool &) { QRGroup1BeforePrint(); });

    PageFooterBand1->setHeight(6.5);
    colunas.rotulo(*PageFooterBand1, 0, QStringLiteral("Total -->"));
    QRElencoMinimo = &colunas.rotulo(*PageFooterBand1, 1, QString());
    QRPactuada = &colunas.rotulo(*PageFooterBand1, 2, QString());
    QRTotal = &colunas.rotulo(*PageFooterBand1, 3, QString());
    // Writes the totals with a mask that has one fewer thousands group than the line mask.
    PageFooterBand1->onBeforePrint([this](bool &) {
        m_totais.escreve({QRElencoMinimo, QRPactuada, QRTotal}, QStringLiteral("###,###,##0.00"));
    });
}

void TFormRelCompraMedTotal::QRGroup1BeforePrint()
{
    const double elenco = IBQuery1.fieldByName(QStringLiteral("ELENCO_MINIMO"))->asFloat();
    const double outros = IBQuery1.fieldByName(QStringLiteral("TOT_OUTROS_PACTUADA"))->asFloat();
    m_totais.soma(0, elenco);
    m_totais.soma(1, outros);
    m_totais.soma(2, elenco + outros);
}
