/*
 * Prints each month's movement row for one municipality and the chosen months of the
 * installation's year. A row shows the previous balance, the three spheres' allocations, the
 * income, the medicines allocation, the spending and a computed current balance, with column
 * totals at the end. The constructor defines the query and its fields and lays out a three-tier
 * column header, the detail and the summary from one shared column geometry. Only then does it
 * bind the selection's parameters and open the query. With no rows, nothing is printed.
 */
#include "URelRecAlocGastos.h"

#include "data/UDMPrincipal.h"
#include "followup/Movimento.h"

namespace {

const QString mascara = QStringLiteral("###,###,###,##0.00");

// The printed columns, left to right; the month column is narrower than the amounts.
enum Coluna {
    Mes,
    SaldoAnterior,
    Federal,
    Estadual,
    Municipal,
    Rendimentos,
    Medicamentos,
    Gastos,
    SaldoAtual,
    NumeroDeColunas
};

// Indexed by Coluna, so its order must match the enum's; the detail prints exactly these fields.
const char *const campos[NumeroDeColunas]
    = {"NU_MES_COMPET",    "VL_SALDO_ANTERIOR", "VL_ALOC_FEDERAL",
       "VL_ALOC_ESTADUAL", "VL_ALOC_MUNICIPAL", "VL_RENDIMENTOS_APLICADOS",
       "VL_ALOC_MED",      "VL_REC_GASTOS",     "SALDO_ATUAL"};

constexpr qreal larguraMes = 16.0;
constexpr qreal alturaCabecalhoColunas = 18.0;

// The page width less the month column, shared by the eight amount columns. On a 272 mm page this
// gives (272 - 16) / 8 = 32 mm.
qreal larguraValor(qreal larguraPagina)
{
    return (larguraPagina - larguraMes) / (NumeroDeColunas - 1);
}

qreal inicio(Coluna coluna, qreal larguraPagina)
{
    // Columns lie side by side with no gap. With 32 mm amounts, Federal (2) starts at 16 + 32 = 48
    // mm and Medicamentos (6) at 16 + 5 * 32 = 176 mm.
    return coluna == Mes ? 0.0 : larguraMes + (coluna - 1) * larguraValor(larguraPagina);
}

qreal largura(Coluna coluna, qreal larguraPagina)
{
    return coluna == Mes ? larguraMes : larguraValor(larguraPagina);
}

// Text lines stacked from the top of a column of the column header.
void empilha(ReportBand &banda, qreal x, qreal w, qreal topo, qreal altura,
             const QStringList &linhas, qreal pontos = 0.0)
{
    for (const QString &texto : linhas) {
        ReportElement &label
            = banda.addLabel(texto, {x, topo, w, altura}).setAlignment(Qt::AlignHCenter);
        // Zero keeps the band's own font size.
        if (pontos > 0.0)
            label.setFontSize(pontos);
        topo += altura;
    }
}

} // namespace

TFormRelRecAlocGastos::TFormRelRecAlocGastos(TDMPrincipal &dm, const SelecaoRelatorio &selecao,
                                             QObject *parent)
    : TFormRelModelo2(dm, QPageLayout::Landscape, parent),
      IBQuery1(dm.IBDatabaseGeral, QStringLiteral("IBQuery1")), m_consulta(IBQuery1)
{
    setObjectName(QStringLiteral("FormRelRecAlocGastos"));
    RelModelo.setTitle(QStringLiteral("Recursos Alocados x Recursos Gastos"));
    // An empty result, such as a month range with no movement rows, produces no page.
    RelModelo.setPrintIfEmpty(false);
    RelModelo.setDataSource(&m_consulta);
    // The fields are declared here, before FormCreate binds the parameters and opens the query.
    defineConsulta();
    criaCabecalhoColunas();
    criaDetalhe();
    criaResumo();
    FormCreate(selecao);
}

TFormRelRecAlocGastos::~TFormRelRecAlocGastos()
{
    IBQuery1.close();
}

void TFormRelRecAlocGastos::FormCreate(const SelecaoRelatorio &selecao)
{
    defineParametros(IBQuery1, selecao);
    IBQuery1.open();
    // The label carries the whole municipality line.
    QRDBText11->setEnabled(false);
    // The label spans to the page's right edge and carries the name. With no municipality chosen
    // it is blank, so even the "Municipio :" caption disappears.
    QRLabel7->setText(selecao.nomeCidade.isEmpty()
                          ? QString()
                          : QStringLiteral("Município : ") + selecao.nomeCidade);
}

void TFormRelRecAlocGastos::defineConsulta()
{
    // The right outer join keeps every movement row even when no annual incentive row exists for
    // its year, state and city; VL_FEDERAL, VL_ESTADUAL and VL_MUNICIPAL then come back null. The
    // month is cast to integer for the range test against the integer month parameters and for the
    // last sort key, select position 1, so months compare and sort by number.
    IBQuery1.setSql({
        QStringLiteral("SELECT "),
        QStringLiteral("cast(TB_MOVIMENTO_MUNICIPIO.NU_MES_COMPET as integer),"),
        QStringLiteral("TB_MOVIMENTO_MUNICIPIO.VL_SALDO_ANTERIOR,"),
        QStringLiteral("       TB_MOVIMENTO_MUNICIPIO.VL_ALOC_FEDERAL,"),
        QStringLiteral("       TB_MOVIMENTO_MUNICIPIO.VL_ALOC_ESTADUAL ,"),
        QStringLiteral("       TB_MOVIMENTO_MUNICIPIO.VL_ALOC_MUNICIPAL,"),
        QStringLiteral("       TB_MOVIMENTO_MUNICIPIO.VL_RENDIMENTOS_APLICADOS,"),
        QStringLiteral("       VL_ALOC_MED,"),
        QStringLiteral("       ( TB_MOVIMENTO_MUNICIPIO.VL_ALOC_FEDERAL +"),
        QStringLiteral("       TB_MOVIMENTO_MUNICIPIO.VL_ALOC_ESTADUAL +"),
        QStringLiteral("       TB_MOVIMENTO_MUNICIPIO.VL_ALOC_MUNICIPAL+"),
        QStringLiteral("       TB_MOVIMENTO_MUNICIPIO.VL_ALOC_MED) TOTAL_ALOCADO,"),
        QStringLiteral("       TB_MOVIMENTO_MUNICIPIO.VL_REC_GASTOS,"),
        QStringLiteral("TB_TOTAL_INCENTIVO_ANUAL.VL_FEDERAL,"),
        QStringLiteral("TB_TOTAL_INCENTIVO_ANUAL.VL_ESTADUAL,"),
        QStringLiteral("TB_TOTAL_INCENTIVO_ANUAL.VL_MUNICIPAL,"),
        QStringLiteral("       TB_MOVIMENTO_MUNICIPIO.NU_ANO_COMPET,"),
        QStringLiteral("       TB_MOVIMENTO_MUNICIPIO.CO_UF,"),
        QStringLiteral("       TB_MOVIMENTO_MUNICIPIO.CO_CIDADE,"),
        QStringLiteral("       TB_MOVIMENTO_MUNICIPIO.NU_MES_COMPET"),
        QStringLiteral("FROM TB_TOTAL_INCENTIVO_ANUAL"),
        QStringLiteral("   RIGHT OUTER JOIN TB_MOVIMENTO_MUNICIPIO ON "
                       "(TB_TOTAL_INCENTIVO_ANUAL.NU_ANO_COMPET = "
                       "TB_MOVIMENTO_MUNICIPIO.NU_ANO_COMPET) AND (TB_TOTAL_INCENTIVO_ANUAL.CO_UF "
                       "= TB_MOVIMENTO_MUNICIPIO.CO_UF) AND (TB_TOTAL_INCENTIVO_ANUAL.CO_CIDADE = "
                       "TB_MOVIMENTO_MUNICIPIO.CO_CIDADE)"),
        QStringLiteral("where"),
        QStringLiteral("TB_MOVIMENTO_MUNICIPIO.NU_ANO_COMPET = :NU_ANO_COMPET and"),
        QStringLiteral("TB_MOVIMENTO_MUNICIPIO.CO_UF = :CO_UF and"),
        QStringLiteral("TB_MOVIMENTO_MUNICIPIO.CO_CIDADE = :CO_CIDADE and"),
        QStringLiteral("cast(TB_MOVIMENTO_MUNICIPIO.NU_MES_COMPET as Integer) >= "
                       ":NU_MES_COMPET_INICIO and"),
        QStringLiteral("cast(TB_MOVIMENTO_MUNICIPIO.NU_MES_COMPET as Integer) <= "
                       ":NU_MES_COMPET_FIM "),
        QStringLiteral("order by TB_MOVIMENTO_MUNICIPIO.NU_ANO_COMPET,"),
        QStringLiteral("       TB_MOVIMENTO_MUNICIPIO.CO_UF,"),
        QStringLiteral("       TB_MOVIMENTO_MUNICIPIO.CO_CIDADE, 1"),
    });
    // Fields are listed by name with their types, and the eight amounts share the money mask.
    IBQuery1.addField(QStringLiteral("NU_MES_COMPET"), FieldType::String, 2);
    for (const char *valor :
         {"VL_SALDO_ANTERIOR", "VL_ALOC_FEDERAL", "VL_ALOC_ESTADUAL", "VL_ALOC_MUNICIPAL",
          "VL_RENDIMENTOS_APLICADOS", "VL_ALOC_MED", "TOTAL_ALOCADO", "VL_REC_GASTOS"})
        IBQuery1.addField(QLatin1String(valor), FieldType::Float).setDisplayFormat(mascara);
    // The month's balance as the follow-up windows show it and carry it to the next month.
    IBQuery1.addField(QStringLiteral("SALDO_ATUAL"), FieldType::Float)
        .setCalculated()
        .setDisplayFormat(mascara);
    // Fills SALDO_ATUAL from the row's seven stored amounts through Movimento's ValoresMovimento,
    // so the printed balance follows whatever saldoAtual computes.
    IBQuery1.onCalcFields = [](Dataset &ds) {
        Movimento::ValoresMovimento v;
        v.saldoAnterior = ds.fieldByName(QStringLiteral("VL_SALDO_ANTERIOR"))->asFloat();
        v.federal = ds.fieldByName(QStringLiteral("VL_ALOC_FEDERAL"))->asFloat();
        v.estadual = ds.fieldByName(QStringLiteral("VL_ALOC_ESTADUAL"))->asFloat();
        v.municipal = ds.fieldByName(QStringLiteral("VL_ALOC_MUNICIPAL"))->asFloat();
        v.rendimentos = ds.fieldByName(QStringLiteral("VL_RENDIMENTOS_APLICADOS"))->asFloat();
        v.medicamentos = ds.fieldByName(QStringLiteral("VL_ALOC_MED"))->asFloat();
        v.gastos = ds.fieldByName(QStringLiteral("VL_REC_GASTOS"))->asFloat();
        ds.fieldByName(QStringLiteral("SALDO_ATUAL"))->setValue(v.saldoAtual());
    };
    IBQuery1.addField(QStringLiteral("NU_ANO_COMPET"), FieldType::String, 4).setRequired(true);
    IBQuery1.addField(QStringLiteral("CO_UF"), FieldType::String, 2).setRequired(true);
    IBQuery1.addField(QStringLiteral("CO_CIDADE"), FieldType::Integer).setRequired(true);
    // The annual incentive totals, which the outer join can leave null.
    for (const char *incentivo : {"VL_FEDERAL", "VL_ESTADUAL", "VL_MUNICIPAL"})
        IBQuery1.addField(QLatin1String(incentivo), FieldType::Float);
}

void TFormRelRecAlocGastos::criaCabecalhoColunas()
{
    const qreal pagina = RelModelo.pageWidth();
    ReportBand &banda = *ColumnHeaderBand1;
    // The band is 18 mm tall and framed on every side. The frame gives the outer edges, so the
    // loop below draws only the inner column lines.
    banda.setHeight(alturaCabecalhoColunas).setFrame(ReportFrameAll);
    auto x = [pagina](Coluna c) { return inicio(c, pagina); };
    auto w = [pagina](Coluna c) { return largura(c, pagina); };
    const qreal linha3 = 5.5;

    // Headings at the level of the group's sub-headings start at 6.5 mm, the others at 1 mm. Three
    // lines from 1 mm run at 1, 6.5 and 12 mm and end at 17.5 of the 18 mm.
    empilha(banda, x(Mes), w(Mes), 6.5, linha3, {QStringLiteral("Mes")});
    empilha(banda, x(SaldoAnterior), w(SaldoAnterior), 1, linha3,
            {QStringLiteral("    Saldo "), QStringLiteral("  Anterior"),
             QStringLiteral("( Devedor )")});

    // The group heading over the three spheres and the income, with a rule beneath it.
    const qreal larguraGrupo = x(Medicamentos) - x(Federal);
    empilha(banda, x(Federal), larguraGrupo, 1, linha3,
            {QStringLiteral("Recursos Financeiros Alocados")});
    // The rule at 6 mm separates the group heading from the sub-headings below it. With 32 mm
    // columns it runs from 48 to 176 mm.
    banda.addLine({x(Federal), 6, x(Medicamentos), 6});
    const QStringList esferas = {QStringLiteral("Federal"), QStringLiteral("Estadual"),
                                 QStringLiteral("Municipal"), QStringLiteral("Rendimentos")};
    for (int i = 0; i < esferas.size(); ++i) {
        // Federal + i walks Federal, Estadual, Municipal and Rendimentos, matching esferas by
        // position.
        const Coluna c = Coluna(Federal + i);
        empilha(banda, x(c), w(c), 6.5, linha3, {esferas[i], QStringLiteral("Valor")});
    }

    // Four lines fit only at 3.6 mm and 8 points. They sit at 0.8, 4.4, 8.0 and 11.6 mm, and the
    // last ends at 15.2 mm.
    empilha(banda, x(Medicamentos), w(Medicamentos), 0.8, 3.6,
            {QStringLiteral("Recursos "), QStringLiteral("Alocados Em"),
             QStringLiteral("Medicamentos "), QStringLiteral("( Guia de Remessa )")},
            8);
    empilha(banda, x(Gastos), w(Gastos), 6.5, linha3,
            {QStringLiteral("Recursos Gastos"), QStringLiteral("Valor")});
    empilha(
        banda, x(SaldoAtual), w(SaldoAtual), 1, linha3,
        {QStringLiteral("    Saldo"), QStringLiteral("    Atual"), QStringLiteral("( Devedor )")});

    // Lines sit at each column's left edge from Saldo Anterior on. The band frame gives the left
    // side of Mes and the right side of Saldo Atual. The Federal and Medicamentos lines run full
    // height, as the group's borders.
    for (int c = SaldoAnterior; c < NumeroDeColunas; ++c) {
        // Within the group only the sub-columns' rule runs below the heading.
        const qreal topo = (c == Estadual || c == Municipal || c == Rendimentos) ? 6.0 : 0.0;
        banda.addLine({x(Coluna(c)), topo, x(Coluna(c)), alturaCabecalhoColunas});
    }
}

void TFormRelRecAlocGastos::criaDetalhe()
{
    const qreal pagina = RelModelo.pageWidth();
    DetailBand1->setHeight(5.0).setFontSize(9);
    // The month prints without a mask, 2 mm in. The 4.5 mm text sits 0.5 mm down in the 5 mm band.
    DetailBand1->addDataText(QLatin1String(campos[Mes]), {2, 0.5, larguraMes - 2, 4.5});
    for (int c = SaldoAnterior; c < NumeroDeColunas; ++c) {
        // Each amount keeps 1 mm from its left line and 1.5 mm from the right one, so a 32 mm
        // column gives a 29.5 mm field.
        const QRectF lugar(inicio(Coluna(c), pagina) + 1, 0.5, largura(Coluna(c), pagina) - 2.5,
                           4.5);
        DetailBand1->addDataText(QLatin1String(campos[c]), lugar, mascara)
            .setAlignment(Qt::AlignRight);
    }
}

void TFormRelRecAlocGastos::criaResumo()
{
    const qreal pagina = RelModelo.pageWidth();
    SummaryBand1 = &RelModelo.addBand(ReportBand::Kind::Summary, 6.0);
    SummaryBand1->setFrame(ReportFrame(ReportSide::Top) | ReportSide::Bottom).setFontSize(9);
    // Six columns are totalled; the two balance columns get no total.
    for (const Coluna c : {Federal, Estadual, Municipal, Rendimentos, Medicamentos, Gastos}) {
        const QRectF lugar(inicio(c, pagina) + 1, 1, largura(c, pagina) - 2.5, 4.5);
        // The expression names the data set by the name IBQuery1 was given at construction and
        // takes the field from campos, for example SUM(IBQuery1.VL_ALOC_FEDERAL).
        SummaryBand1
            ->addExpression(QStringLiteral("SUM(IBQuery1.%1)").arg(QLatin1String(campos[c])), lugar,
                            mascara)
            .setAlignment(Qt::AlignRight);
    }
}
