/*
 * Builds the "Recursos Anuais Pactuados" query and its portrait report. The query joins the yearly
 * incentive totals of one year and state with the city names and the pactuation forms. It declares
 * the fields with their labels, and on each record it fills a calculated Total from the three
 * spheres. The report reads from whatever dataset the caller passes in. As each detail row prints,
 * its four values are added into m_totais, and each page footer writes those sums. m_totais is
 * zeroed before every print, so a second preview starts again from zero.
 */
#include "URelRecAnuaisPactuados.h"

#include "reportengine/ReportColunas.h"

namespace {

const QString mascara = QStringLiteral("###,###,##0.00");
// The four value fields, indexed 0 to 3 in the same order as the labels, the report's value
// columns and the m_totais slots. Index 3, Total, is the calculated one.
const char *const valores[] = {"VL_FEDERAL", "VL_ESTADUAL", "VL_MUNICIPAL", "Total"};

} // namespace

QryRecAnuaisPactuados::QryRecAnuaisPactuados(Database &db, QObject *parent)
    : Dataset(db, QStringLiteral("QryConsulta"), parent)
{
    // A city is listed only if it has a TB_CIDADE_PACTUACAO row for the same year and state,
    // because the joins are inner. The parameters ano_compet and co_uf are bound by abre.
    setSql({
        QStringLiteral("select t.*, f.co_forma_pactuacao, c.no_cidade"),
        QStringLiteral(" from TB_TOTAL_INCENTIVO_ANUAL t,"),
        QStringLiteral("TB_CIDADE c, "),
        QStringLiteral("TB_FORMA_PACTUACAO f,  "),
        QStringLiteral("TB_CIDADE_PACTUACAO cp"),
        QStringLiteral("where t.nu_ano_compet = :ano_compet and"),
        QStringLiteral("t.co_uf = :co_uf and"),
        QStringLiteral("c.co_seq_cidade = t.co_cidade and"),
        QStringLiteral("cp.nu_ano_compet = t.nu_ano_compet and"),
        QStringLiteral("cp.co_uf = t.co_uf and"),
        QStringLiteral("cp.co_cidade = t.co_cidade and"),
        QStringLiteral("f.co_forma_pactuacao = cp.co_forma_pactuacao"),
    });
    addField(QStringLiteral("NO_CIDADE"), FieldType::String, 50)
        .setRequired(true)
        .setDisplayLabel(QStringLiteral("Município"));
    addField(QStringLiteral("CO_FORMA_PACTUACAO"), FieldType::String, 3)
        .setRequired(true)
        .setDisplayLabel(QStringLiteral("Modalidade de Pactuação"));
    const QStringList rotulos
        = {QStringLiteral("Incentivo Federal"), QStringLiteral("Incentivo Estadual"),
           QStringLiteral("Incentivo Municipal"), QStringLiteral("Total")};
    // Only index 3 is marked calculated, so Total never comes from the database and is set by
    // onCalcFields on each record.
    for (int i = 0; i < 4; ++i) {
        Field &f = addField(QLatin1String(valores[i]), FieldType::Float)
                       .setDisplayLabel(rotulos[i])
                       .setDisplayFormat(mascara);
        if (i == 3)
            f.setCalculated();
    }
    // Sums the three spheres of the current record. For example, federal 100, state 50 and
    // municipal 25 give a Total of 175.
    onCalcFields = [](Dataset &ds) {
        double soma = 0.0;
        for (const char *campo : {"VL_FEDERAL", "VL_ESTADUAL", "VL_MUNICIPAL"})
            soma += ds.fieldByName(QLatin1String(campo))->asFloat();
        ds.fieldByName(QStringLiteral("Total"))->setValue(soma);
    };
}

void QryRecAnuaisPactuados::abre(const QString &ano, const QString &uf)
{
    // The query is closed first so that the new year and state are bound before it is read again.
    close();
    setParam(QStringLiteral("ano_compet"), ano);
    setParam(QStringLiteral("co_uf"), uf);
    open();
}

// Reads each row by index through value(), so the current record does not move. An empty result
// gives 0.
double QryRecAnuaisPactuados::total(const QString &campo) const
{
    const int coluna = fieldByName(campo)->index();
    double soma = 0.0;
    for (int linha = 0; linha < recordCount(); ++linha)
        soma += value(linha, coluna).toDouble();
    return soma;
}

TfrmRelRecAnuaisPactuados::TfrmRelRecAnuaisPactuados(TDMPrincipal &dm, Dataset &consulta,
                                                     QObject *parent)
    : TFormRelModelo(dm, QPageLayout::Portrait, parent), m_consulta(consulta), m_linhas(consulta)
{
    setObjectName(QStringLiteral("frmRelRecAnuaisPactuados"));
    RelModelo.setTitle(QStringLiteral("Recursos Anuais Pactuados"));
    RelModelo.setDataSource(&m_linhas);
    // Without this reset, a second preview or print would keep adding to the sums of the first.
    RelModelo.onBeforePrint([this] { m_totais.zera(); });
    criaBandas();
}

void TfrmRelRecAnuaisPactuados::criaBandas()
{
    // Room for the header, one line for the state label, and 1.5 to spare.
    TitleBand1->setHeight(alturaCabecalho + linha + 1.5);
    QRLabel3 = &TitleBand1->addLabel(QStringLiteral("Estado :"),
                                     {0, alturaCabecalho, RelModelo.pageWidth(), linha});

    const Qt::Alignment direita = Qt::AlignRight;
    // Columns 0 to 5 in this order. The footer labels below are placed by these same indexes, so
    // the totals line up under the value columns.
    const ReportColunas colunas(
        RelModelo.pageWidth(),
        {{QStringLiteral("Município"), QStringLiteral("NO_CIDADE"), 0.0},
         {QStringLiteral("Modalidade de\nPactuação"), QStringLiteral("CO_FORMA_PACTUACAO"), 26.0},
         {QStringLiteral("Incentivo \nFederal"), QLatin1String(valores[0]), 25.0, {}, direita},
         {QStringLiteral("Incentivo \nEstadual"), QLatin1String(valores[1]), 25.0, {}, direita},
         {QStringLiteral("Incentivo\nMunicipal"), QLatin1String(valores[2]), 25.0, {}, direita},
         {QStringLiteral("Total"), QLatin1String(valores[3]), 27.0, {}, direita}});
    ColumnHeaderBand1->setHeight(9.0).setFontSize(8);
    colunas.cabecalho(*ColumnHeaderBand1, 3.5);

    DetailBand1->setHeight(4.0).setFontSize(8);
    colunas.detalhe(*DetailBand1, 3.5);
    DetailBand1->onBeforePrint([this](bool &) { DetailBand1BeforePrint(); });

    PageFooterBand1->setHeight(6.5).setFontSize(8).setFrame(ReportFrame(ReportSide::Top)
                                                            | ReportSide::Bottom);
    // Columns 2 to 5 hold the four sums, in the order of the m_totais slots 0 to 3.
    colunas.rotulo(*PageFooterBand1, 0, QStringLiteral("Totais --->"));
    QrFederal = &colunas.rotulo(*PageFooterBand1, 2, QString());
    QrEstadual = &colunas.rotulo(*PageFooterBand1, 3, QString());
    QrMunicipal = &colunas.rotulo(*PageFooterBand1, 4, QString());
    QrTotal = &colunas.rotulo(*PageFooterBand1, 5, QString());
    // m_totais is only reset before the whole print, so each footer shows the running totals of
    // all rows printed up to that page, not the totals of that page alone.
    PageFooterBand1->onBeforePrint([this](bool &) {
        m_totais.escreve({QrFederal, QrEstadual, QrMunicipal, QrTotal},
                         QStringLiteral("###,###,###,##0.00"));
    });
}

// Adds the values of the record the detail band is about to print. It reads the current record of
// m_consulta, the same dataset that m_linhas prints from.
void TfrmRelRecAnuaisPactuados::DetailBand1BeforePrint()
{
    for (int i = 0; i < 4; ++i)
        m_totais.soma(i, m_consulta.fieldByName(QLatin1String(valores[i]))->asFloat());
}

void TfrmRelRecAnuaisPactuados::mostraSelecao(const SelecaoRelatorio &selecao)
{
    QRLabel3->setText(QStringLiteral("Estado :") + selecao.nomeUf);
}
