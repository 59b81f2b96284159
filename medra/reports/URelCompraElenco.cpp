/*
 * Builds the medicine acquisition listing for one municipality. The constructor declares the
 * fields, builds the bands and then calls FormCreate, which assembles the query, binds it and
 * opens it. During printing, each detail row adds its VL_TOTAL to m_total, and the page footer
 * writes that running total. After each row prints, the medicine name is stored so the next row
 * can blank a repeated name. The report's before-print clears both the total and the stored name,
 * so every print pass starts from nothing.
 */
#include "URelCompraElenco.h"

#include "data/UDMPrincipal.h"
#include "reportengine/ReportColunas.h"

namespace {

const QString mascaraValor = QStringLiteral("###,###,##0.00");
// Unit prices always show two decimals and can show up to eight.
const QString mascaraUnitario = QStringLiteral("###,###,##0.00######");
const QString mascaraQuantidade = QStringLiteral("###,###,##0");

} // namespace

TFormRelCompraElenco::TFormRelCompraElenco(TDMPrincipal &dm, const SelecaoRelatorio &selecao,
                                           QObject *parent)
    : TFormRelModelo2(dm, QPageLayout::Portrait, parent),
      IBQuery1(dm.IBDatabaseGeral, QStringLiteral("IBQuery1")), m_consulta(IBQuery1)
{
    setObjectName(QStringLiteral("FormRelCompraElenco"));
    RelModelo.setTitle(QStringLiteral("Descritivo de Aquisição de Medicamentos"));
    RelModelo.setPrintIfEmpty(false);
    RelModelo.setDataSource(&m_consulta);
    // Without this reset, a second pass would continue from the previous pass's total and its last
    // medicine name.
    RelModelo.onBeforePrint([this] {
        m_total.zera();
        m_medicamentoAnterior.clear();
    });
    defineCampos();
    criaBandas();
    FormCreate(selecao);
}

TFormRelCompraElenco::~TFormRelCompraElenco()
{
    IBQuery1.close();
}

void TFormRelCompraElenco::FormCreate(const SelecaoRelatorio &selecao)
{
    // The month is cast to float as the third select column, and "order by ... 3" refers to that
    // column.
    QStringList sql {
        QStringLiteral("select f.co_uf, f.nu_ano_compet, cast(f.nu_mes_compet as float) "
                       "nu_mes_compet, E.ds_medicamento,"),
        QStringLiteral("qt_medicamento, vl_unitario, vl_total"),
        QStringLiteral("from TB_EXECUCAO_FISICA_MUNICIPIO F, TB_ELENCO_MINIMO E"),
        QStringLiteral("where NU_ANO_COMPET = :NU_ANO_COMPET and"),
        QStringLiteral("CO_UF = :CO_UF and"),
        QStringLiteral("F.CO_SEQ_MEDICAMENTO = E.CO_SEQ_MEDICAMENTO AND"),
        QStringLiteral("cast(NU_MES_COMPET as Integer) >= :NU_MES_COMPET_INICIO and"),
        QStringLiteral("cast(NU_MES_COMPET as Integer) <= :NU_MES_COMPET_FIM AND"),
        QStringLiteral("CO_CIDADE = :CO_CIDADE"),
    };
    // A medicine code of 0 means every medicine, so no extra filter is added.
    if (selecao.medicamento != 0) {
        // Qualified: both tables have the column.
        sql << QStringLiteral("and F.co_seq_medicamento = :co_medicamento");
        IBQuery1.setParam(QStringLiteral("co_medicamento"), selecao.medicamento);
    }
    // Ordering by column 3, the numeric month, puts month 2 before month 10 within each medicine.
    sql << QStringLiteral("order by f.co_uf, E.ds_medicamento, 3");
    IBQuery1.setSql(sql);
    defineParametros(IBQuery1, selecao);
    IBQuery1.open();
    // With no municipality in the selection, the municipality label is disabled rather than
    // blanked.
    if (selecao.nomeCidade.isEmpty())
        QRLabel7->setEnabled(false);
}

// The field types follow the casts in the query, and the display formats set how each value
// prints.
void TFormRelCompraElenco::defineCampos()
{
    IBQuery1.addField(QStringLiteral("CO_UF"), FieldType::String, 2);
    IBQuery1.addField(QStringLiteral("NU_ANO_COMPET"), FieldType::String, 4);
    // A float, because the query casts the month with "as float".
    IBQuery1.addField(QStringLiteral("NU_MES_COMPET"), FieldType::Float);
    IBQuery1.addField(QStringLiteral("DS_MEDICAMENTO"), FieldType::String, 100);
    IBQuery1.addField(QStringLiteral("QT_MEDICAMENTO"), FieldType::Integer)
        .setDisplayFormat(mascaraQuantidade);
    IBQuery1.addField(QStringLiteral("VL_UNITARIO"), FieldType::Float)
        .setDisplayFormat(mascaraUnitario);
    IBQuery1.addField(QStringLiteral("VL_TOTAL"), FieldType::Float).setDisplayFormat(mascaraValor);
}

void TFormRelCompraElenco::criaBandas()
{
    const Qt::Alignment direita = Qt::AlignRight;
    const ReportColunas colunas(
        RelModelo.pageWidth(),
        {{QStringLiteral("Mes"), QStringLiteral("NU_MES_COMPET"), 12.0},
         {QStringLiteral("Medicamento"), QStringLiteral("DS_MEDICAMENTO"), 86.0},
         {QStringLiteral("Valor Unitário"), QStringLiteral("VL_UNITARIO"), 0.0, mascaraUnitario,
          direita},
         {QStringLiteral("Quantidade"), QStringLiteral("QT_MEDICAMENTO"), 25.0, mascaraQuantidade,
          direita},
         {QStringLiteral("Valor Total"), QStringLiteral("VL_TOTAL"), 0.0, mascaraValor, direita}});
    ColumnHeaderBand1->setHeight(6.5);
    colunas.cabecalho(*ColumnHeaderBand1);

    DetailBand1->setHeight(4.5).setFontSize(9);
    // Column 1 is the medicine column, kept so that repeated names can be blanked.
    QRDBText6 = colunas.detalhe(*DetailBand1).at(1);
    QRDBText6->setBlankWhenRepeated(true).onPrint(
        [this](QString &texto) { QRDBText6Print(texto); });
    // Adds the row before it prints. Since m_total is reset only at the start of a print pass,
    // each footer shows the total of all rows printed so far, not a per-page sum.
    DetailBand1->onBeforePrint([this](bool &) {
        m_total.soma(0, IBQuery1.fieldByName(QStringLiteral("VL_TOTAL"))->asFloat());
    });
    // Stored after printing, so that QRDBText6Print compares the next row's name with this row's.
    DetailBand1->onAfterPrint([this] {
        m_medicamentoAnterior = IBQuery1.fieldByName(QStringLiteral("DS_MEDICAMENTO"))->asString();
    });

    PageFooterBand1->setHeight(6.5);
    // The "Total" label goes in column 3 (Quantidade), and the value in column 4 (Valor Total)
    // below.
    colunas.rotulo(*PageFooterBand1, 3, QStringLiteral("Total -->"));
    QrTotal = &colunas.rotulo(*PageFooterBand1, 4, QString());
    PageFooterBand1->onBeforePrint([this](bool &) { m_total.escreve({QrTotal}, mascaraValor); });
}

// A medicine's name only on the first of its consecutive lines, also across a page break.
void TFormRelCompraElenco::QRDBText6Print(QString &texto) const
{
    // For rows named A, A, B in that order, the names print as A, blank, B.
    if (texto == m_medicamentoAnterior)
        texto.clear();
}
