/*
 * Holds the setup that both acquisition reports share. The constructor ties the dataset to the
 * report and builds the query, filtering on the kind's column. It also places the kind label in
 * the title band and lays out the detail columns. Each subclass then adds its own total band
 * through criaTotal and calls abre, which binds the selection and opens the query. mostraSelecao
 * fills the base header first and then adjusts the municipality and kind lines.
 */
#include "URelAquisicao.h"

#include "data/UDMPrincipal.h"
#include "reportengine/ReportColunas.h"

namespace {

const QString mascara = QStringLiteral("###,###,##0.00");

// Built afresh in both criaColunas and criaTotal, from the same page width, so the total lands
// exactly under the Valor column.
ReportColunas colunas(qreal larguraPagina)
{
    return ReportColunas(
        larguraPagina,
        {{QStringLiteral("Identificação"), QStringLiteral("NU_FAVORECIDO"), 0.0},
         {QStringLiteral("Número Documento"), QStringLiteral("NR_NUMERO_DOC"), 0.0},
         {QStringLiteral("Data"), QStringLiteral("DT_DOC"), 30.0},
         {QStringLiteral("Valor"), QStringLiteral("VL_DOC"), 40.0, mascara, Qt::AlignRight}});
}

} // namespace

TFormRelAquisicao::TFormRelAquisicao(TDMPrincipal &dm, const QString &coluna, const QString &rotulo,
                                     QObject *parent)
    : TFormRelModelo2(dm, QPageLayout::Portrait, parent),
      IBQuery1(dm.IBDatabaseGeral, QStringLiteral("IBQuery1")), m_coluna(coluna), m_rotulo(rotulo),
      m_consulta(IBQuery1)
{
    RelModelo.setDataSource(&m_consulta);
    // The selection refuses an empty result before previewing; on the command line, too,
    // an empty selection is told and prints nothing.
    RelModelo.setPrintIfEmpty(false);
    // The kind's column names both the filter and its parameter. With "ST_TIPO_DOC" this reads
    // "ST_TIPO_DOC = :ST_TIPO_DOC", which abre fills from selecao.tipo. The rows are ordered by
    // document kind first, which is the order the favoured-party subclass groups on.
    IBQuery1.setSql({
        QStringLiteral("select *"),
        QStringLiteral("from TB_FONTE_COMPROVACAO_MUNICIPIO"),
        QStringLiteral("where NU_ANO_COMPET = :NU_ANO_COMPET and"),
        QStringLiteral("CO_UF = :CO_UF and"),
        QStringLiteral("CO_CIDADE = :CO_CIDADE and"),
        QStringLiteral("cast(NU_MES_COMPET as Integer) >= :NU_MES_COMPET_INICIO and"),
        QStringLiteral("cast(NU_MES_COMPET as Integer) <= :NU_MES_COMPET_FIM and"),
        QStringLiteral("%1 = :%1").arg(coluna),
        QStringLiteral("order by ST_TIPO_DOC, DT_DOC"),
    });
    // Placed at x 95, one line below the header's base height, so it sits beside the period line.
    m_tipo = &TitleBand1->addLabel(rotulo, {95, alturaCabecalho + linha, 90, linha}).setBold(true);
    criaColunas();
}

TFormRelAquisicao::~TFormRelAquisicao()
{
    // Closes the query before the members are destroyed.
    IBQuery1.close();
}

void TFormRelAquisicao::abre(const SelecaoRelatorio &selecao)
{
    // The kind parameter must use the same name that was substituted into the SQL, or it stays
    // unbound.
    defineParametros(IBQuery1, selecao);
    IBQuery1.setParam(m_coluna, selecao.tipo);
    IBQuery1.open();
}

void TFormRelAquisicao::mostraSelecao(const SelecaoRelatorio &selecao)
{
    TFormRelModelo2::mostraSelecao(selecao);
    // No municipality: the municipality line stays blank.
    if (selecao.nomeCidade.isEmpty())
        QRLabel7->setText(QString());
    // For example, "Tipo de Documento : " followed by the chosen kind's name.
    m_tipo->setText(m_rotulo + selecao.nomeTipo);
}

void TFormRelAquisicao::criaColunas()
{
    const ReportColunas c = colunas(RelModelo.pageWidth());
    ColumnHeaderBand1->setHeight(6.5);
    c.cabecalho(*ColumnHeaderBand1);
    DetailBand1->setHeight(5.0);
    c.detalhe(*DetailBand1);
}

// The "Total" label goes in column 2 (Data) and the sum in column 3 (Valor). The expression refers
// to the dataset by the name "IBQuery1" that the constructor gave it.
void TFormRelAquisicao::criaTotal(ReportBand &banda)
{
    const ReportColunas c = colunas(RelModelo.pageWidth());
    banda.setHeight(7.0).setFrame(ReportSide::Top);
    c.rotulo(banda, 2, QStringLiteral("Total ------->"), 1.0).setAlignment(Qt::AlignRight);
    banda.addExpression(QStringLiteral("SUM(IBQuery1.VL_DOC)"), c.lugar(3, 1.0, 4.5), mascara)
        .setAlignment(Qt::AlignRight);
}
