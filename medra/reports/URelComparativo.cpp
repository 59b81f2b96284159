/*
 * Lists the unit prices paid for one medicine. The constructor ties the dataset to the report,
 * suppresses empty output and builds the bands. FormCreate then chooses the municipal or the state
 * query according to the installation's own city code. After that it binds the selection
 * parameters and the medicine code and opens the query. Both query builders add the city filter
 * only when the selection names a municipality. The municipal form orders rows by unit price; the
 * state form uses a right outer join, so execution rows whose city has no TB_CIDADE row still
 * appear, with a null NO_CIDADE.
 */
#include "URelComparativo.h"

#include "data/UDMPrincipal.h"
#include "reportengine/ReportColunas.h"

TFormRelComparativo::TFormRelComparativo(TDMPrincipal &dm, const SelecaoRelatorio &selecao,
                                         QObject *parent)
    : TFormRelModelo(dm, QPageLayout::Portrait, parent),
      IBQuery1(dm.IBDatabaseGeral, QStringLiteral("IBQuery1")), m_consulta(IBQuery1)
{
    setObjectName(QStringLiteral("FormRelComparativo"));
    RelModelo.setTitle(QStringLiteral("Comparativo de preços por Medicamento"));
    RelModelo.setPrintIfEmpty(false);
    RelModelo.setDataSource(&m_consulta);
    criaBandas();
    FormCreate(selecao);
}

TFormRelComparativo::~TFormRelComparativo()
{
    IBQuery1.close();
}

void TFormRelComparativo::FormCreate(const SelecaoRelatorio &selecao)
{
    // The kind of installation decides the form, not the selection.
    const bool comMunicipio = selecao.cidade != 0;
    // A nonzero m_dm.cidade() selects the municipal query; zero selects the state one.
    IBQuery1.setSql(m_dm.cidade() != 0 ? consultaMunicipal(comMunicipio)
                                       : consultaEstadual(comMunicipio));
    defineParametros(IBQuery1, selecao);
    IBQuery1.setParam(QStringLiteral("CO_MEDICAMENTO"), selecao.medicamento);
    IBQuery1.open();
}

QStringList TFormRelComparativo::consultaMunicipal(bool comMunicipio)
{
    // With comMunicipio false, TB_CIDADE is not joined and C.NO_CIDADE is not selected, so only
    // E's columns come back.
    QStringList sql {QStringLiteral("select E.*")};
    if (comMunicipio)
        sql << QStringLiteral(", C.NO_CIDADE NO_CIDADE");
    sql << QStringLiteral("from TB_EXECUCAO_FISICA_MUNICIPIO E");
    if (comMunicipio)
        sql << QStringLiteral(",TB_CIDADE C");
    // The line ends in "and", and the optional city line ends in "and" too. The month conditions
    // therefore follow correctly whether or not the city line is present.
    sql << QStringLiteral("where E.NU_ANO_COMPET = :NU_ANO_COMPET and E.CO_UF = :CO_UF and");
    if (comMunicipio)
        sql << QStringLiteral("E.CO_CIDADE = :CO_CIDADE and");
    sql << QStringLiteral("cast(E.NU_MES_COMPET as Integer) >= :NU_MES_COMPET_INICIO and")
        << QStringLiteral("cast(E.NU_MES_COMPET as Integer) <= :NU_MES_COMPET_FIM");
    // Joins the city to the execution row, but only when TB_CIDADE appears in the from list.
    if (comMunicipio)
        sql << QStringLiteral("and C.CO_SEQ_CIDADE = E.CO_CIDADE");
    sql << QStringLiteral("and E.CO_SEQ_MEDICAMENTO = :CO_MEDICAMENTO")
        << QStringLiteral("order by E.VL_UNITARIO");
    return sql;
}

QStringList TFormRelComparativo::consultaEstadual(bool comMunicipio)
{
    QStringList sql {
        QStringLiteral("SELECT E.*,C.NO_CIDADE , E.CO_SEQ_MEDICAMENTO, E.QT_MEDICAMENTO"),
        QStringLiteral("FROM TB_CIDADE C RIGHT OUTER JOIN TB_EXECUCAO_FISICA_MUNICIPIO E ON "
                       "(C.CO_SEQ_CIDADE = E.CO_CIDADE)"),
        QStringLiteral("WHERE       (E.NU_ANO_COMPET = :NU_ANO_COMPET)    and"),
    };
    if (comMunicipio)
        sql << QStringLiteral("E.CO_CIDADE = :CO_CIDADE and");
    // The state form has no order by clause.
    sql << QStringLiteral("(E.CO_UF = :CO_UF) and  (CAST(E.NU_MES_COMPET AS INTEGER) >= "
                          ":NU_MES_COMPET_INICIO)")
        << QStringLiteral("and (CAST(E.NU_MES_COMPET AS INTEGER) <= :NU_MES_COMPET_FIM)    and")
        << QStringLiteral("(E.CO_SEQ_MEDICAMENTO = :CO_MEDICAMENTO)");
    return sql;
}

void TFormRelComparativo::criaBandas()
{
    // y is the header's base height. The period line sits at y and the medicine line one line
    // lower, and the band height leaves room for both plus 2.
    const qreal y = alturaCabecalho;
    TitleBand1->setHeight(y + 2 * linha + 2.0);
    QRPeriodo = &TitleBand1->addLabel(QStringLiteral("Período :"), {0, y, 150, linha});
    QrMedicamento = &TitleBand1->addLabel(QString(), {0, y + linha, RelModelo.pageWidth(), linha});

    const ReportColunas colunas(RelModelo.pageWidth(),
                                {{QStringLiteral("Estado"), QStringLiteral("CO_UF"), 18.0},
                                 {QStringLiteral("Município"), QStringLiteral("NO_CIDADE"), 0.0},
                                 {QStringLiteral("Mes"), QStringLiteral("NU_MES_COMPET"), 15.0},
                                 {QStringLiteral("Valor Unitário"), QStringLiteral("VL_UNITARIO"),
                                  45.0, QStringLiteral("###,###,##0.000000"), Qt::AlignRight}});
    ColumnHeaderBand1->setHeight(6.5);
    colunas.cabecalho(*ColumnHeaderBand1);
    DetailBand1->setHeight(5.0);
    colunas.detalhe(*DetailBand1);
}

// The base class's mostraSelecao is not called, so only the period and medicine lines are filled
// here.
void TFormRelComparativo::mostraSelecao(const SelecaoRelatorio &selecao)
{
    QRPeriodo->setText(linhaPeriodo(selecao));
    QrMedicamento->setText(QStringLiteral("Medicamento : ") + selecao.nomeMedicamento);
}
