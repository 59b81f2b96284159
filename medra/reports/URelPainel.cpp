/*
 * Turns panel and critique results already held in memory into two landscape reports on the common
 * header. Each constructor copies its rows into a ReportMemoryDataSource, whose field order must
 * match the row values it adds. It then builds a column grid with ReportColunas and closes with a
 * summary band. The page footer is switched off in both reports.
 */
#include "URelPainel.h"

#include "reportengine/ReportColunas.h"
#include "reportengine/ReportFormat.h"

#include <QLocale>

namespace {

const QString mascara = QStringLiteral("###,###,###,##0.00");
constexpr qreal alturaLinha = 4.0;

// Keeps the first three characters of the Brazilian Portuguese standalone short month name, for
// the narrow month column headers.
QString mesAbreviado(int mes)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil)
        .standaloneMonthName(mes, QLocale::ShortFormat)
        .left(3);
}

// Sixteen fields in a fixed order: MUNICIPIO at 0, the twelve month situations at 1 to 12, then
// MESES at 13, RECEBIDO at 14 and GASTO at 15. The rows in the constructor and the grid columns in
// criaBandas follow the same order.
QStringList camposPainel()
{
    QStringList campos {QStringLiteral("MUNICIPIO")};
    for (int mes = 1; mes <= 12; ++mes)
        campos << Painel::colunaSituacao(mes);
    return campos << QStringLiteral("MESES") << QStringLiteral("RECEBIDO")
                  << QStringLiteral("GASTO");
}

} // namespace

TFormRelPainel::TFormRelPainel(TDMPrincipal &dm, const Painel::Dados &dados, QObject *parent)
    : TFormRelModelo(dm, QPageLayout::Landscape, parent), m_linhas(camposPainel())
{
    setObjectName(QStringLiteral("FormRelPainel"));
    RelModelo.setTitle(QStringLiteral("Painel de Consolidação - %1 - %2").arg(dados.uf, dados.ano));
    m_linhas.setDisplayFormat(QStringLiteral("RECEBIDO"), mascara);
    m_linhas.setDisplayFormat(QStringLiteral("GASTO"), mascara);
    for (const Painel::Linha &l : dados.linhas) {
        // The values must follow camposPainel's order: the name, one short text per month cell,
        // then the count of months received and the two amounts.
        QVariantList valores {l.municipio};
        for (const Painel::Celula &c : l.meses)
            valores << Painel::textoCurto(c);
        valores << l.mesesRecebidos() << l.recebido << l.gasto;
        m_linhas.addRow(valores);
    }
    RelModelo.setDataSource(&m_linhas);
    criaBandas(dados);
}

void TFormRelPainel::criaBandas(const Painel::Dados &dados)
{
    QList<ReportColuna> colunas {{QStringLiteral("Município"), QStringLiteral("MUNICIPIO"), 0.0}};
    for (int mes = 1; mes <= 12; ++mes)
        colunas.append({mesAbreviado(mes), Painel::colunaSituacao(mes), 14.0});
    colunas.append({QStringLiteral("Meses"), QStringLiteral("MESES"), 10.0, {}, Qt::AlignRight});
    colunas.append(
        {QStringLiteral("Recebido"), QStringLiteral("RECEBIDO"), 24.0, mascara, Qt::AlignRight});
    colunas.append(
        {QStringLiteral("Gasto"), QStringLiteral("GASTO"), 24.0, mascara, Qt::AlignRight});
    const ReportColunas grade(RelModelo.pageWidth(), colunas);
    ColumnHeaderBand1->setHeight(5.5).setFontSize(7.5).setBold(true);
    grade.cabecalho(*ColumnHeaderBand1, alturaLinha);
    DetailBand1->setHeight(alturaLinha).setFontSize(7);
    grade.detalhe(*DetailBand1, alturaLinha);
    // The panel ends with its own summary band instead of a page footer.
    PageFooterBand1->setEnabled(false);

    // Four 4 mm lines plus 2 mm give 18 mm, which holds the two count rows at 1 and 5 mm and the
    // legend at 11 mm.
    ReportBand &soma = RelModelo.addBand(ReportBand::Kind::Summary, 4 * alturaLinha + 2);
    soma.setFrame(ReportSide::Top).setFontSize(7);
    soma.addLabel(QStringLiteral("Recebidos no mês"), {1, 1, grade.largura(0), alturaLinha});
    soma.addLabel(QStringLiteral("Com falha no mês"),
                  {1, 1 + alturaLinha, grade.largura(0), alturaLinha});
    const auto recebidos = dados.recebidosNoMes();
    const auto comFalha = dados.comFalhaNoMes();
    for (int mes = 1; mes <= 12; ++mes) {
        // Grid column mes holds month mes, while the counts are zero-based and are read at mes -
        // 1. For example, March is column 3 and entry 2.
        grade.rotulo(soma, mes, QString::number(recebidos[mes - 1]), 1, alturaLinha);
        grade.rotulo(soma, mes, QString::number(comFalha[mes - 1]), 1 + alturaLinha, alturaLinha);
    }
    // Columns 14 and 15 are Recebido and Gasto; column 13, Meses, gets no total.
    grade.rotulo(soma, 14, ReportFormat::number(dados.recebido(), mascara), 1, alturaLinha);
    grade.rotulo(soma, 15, ReportFormat::number(dados.gasto(), mascara), 1, alturaLinha);
    // The counts come from the rows and the faults held in dados.
    soma.addLabel(QStringLiteral("%1 municípios, %2 falhas na crítica.   - nada recebido   Ab "
                                 "aberto   Fe fechado   dd/mm enviado em   ! falha na crítica")
                      .arg(dados.linhas.size())
                      .arg(dados.falhas.size()),
                  {1, 1 + 2.5 * alturaLinha, RelModelo.pageWidth() - 2, alturaLinha});
}

TFormRelCritica::TFormRelCritica(TDMPrincipal &dm, const QString &ano, const QString &uf,
                                 const QList<Critica::Falha> &falhas, QObject *parent)
    : TFormRelModelo(dm, QPageLayout::Landscape, parent),
      m_falhas({QStringLiteral("MUNICIPIO"), QStringLiteral("MES"), QStringLiteral("REGRA"),
                QStringLiteral("DETALHE"), QStringLiteral("VALOR"), QStringLiteral("ESPERADO")})
{
    setObjectName(QStringLiteral("FormRelCritica"));
    RelModelo.setTitle(QStringLiteral("Crítica dos Dados Recebidos - %1 - %2").arg(uf, ano));
    m_falhas.setDisplayFormat(QStringLiteral("VALOR"), mascara);
    m_falhas.setDisplayFormat(QStringLiteral("ESPERADO"), mascara);
    // A fault with no value or no expected value gets a null QVariant in that cell rather than a
    // number.
    for (const Critica::Falha &f : falhas)
        m_falhas.addRow({f.municipio, f.mes, Critica::nomeRegra(f.regra), f.detalhe,
                         f.valor ? QVariant(*f.valor) : QVariant(),
                         f.esperado ? QVariant(*f.esperado) : QVariant()});
    RelModelo.setDataSource(&m_falhas);

    // Six columns in the field order given to m_falhas. Valor and Esperado use the same money mask
    // as the display formats set above.
    const ReportColunas grade(
        RelModelo.pageWidth(),
        {{QStringLiteral("Município"), QStringLiteral("MUNICIPIO"), 45.0},
         {QStringLiteral("Mês"), QStringLiteral("MES"), 9.0, {}, Qt::AlignRight},
         {QStringLiteral("Regra"), QStringLiteral("REGRA"), 0.0},
         {QStringLiteral("Documento / medicamento"), QStringLiteral("DETALHE"), 70.0},
         {QStringLiteral("Valor"), QStringLiteral("VALOR"), 24.0, mascara, Qt::AlignRight},
         {QStringLiteral("Esperado"), QStringLiteral("ESPERADO"), 24.0, mascara, Qt::AlignRight}});
    ColumnHeaderBand1->setHeight(5.5).setFontSize(8).setBold(true);
    grade.cabecalho(*ColumnHeaderBand1, alturaLinha);
    DetailBand1->setHeight(alturaLinha + 0.5).setFontSize(7.5);
    grade.detalhe(*DetailBand1, alturaLinha);
    PageFooterBand1->setEnabled(false);
    // One line plus 2 mm. It holds the fault count, or a sentence saying no fault was found when
    // the list is empty.
    ReportBand &soma = RelModelo.addBand(ReportBand::Kind::Summary, alturaLinha + 2);
    soma.setFrame(ReportSide::Top).setFontSize(8);
    soma.addLabel(falhas.isEmpty() ? QStringLiteral("Nenhuma falha encontrada.")
                                   : QStringLiteral("%1 falhas.").arg(falhas.size()),
                  {1, 1, 100, alturaLinha});
}
