/*
 * Adds the chosen state, municipality and period under the common header, for reports that work on
 * one selection. The constructor drops the parameter row as the report's data source, frames the
 * page and the footer, and grows the title band by two lines. mostraSelecao then fills the period
 * line and hides the municipality's name when none was chosen.
 */
#include "URelModelo2.h"

#include "data/UDMPrincipal.h"

TFormRelModelo2 *FormRelModelo2 = nullptr;

const QStringList &NomesDosMeses()
{
    // Built once, on the first call, and shared by every later call.
    static const QStringList nomes
        = {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
           QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
           QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
           QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
    return nomes;
}

TFormRelModelo2::TFormRelModelo2(TDMPrincipal &dm, QPageLayout::Orientation orientation,
                                 QObject *parent)
    : TFormRelModelo(dm, orientation, parent), m_estado(dm.TB_Unidade_Federacao),
      m_municipio(dm.TB_Cidade)
{
    setObjectName(QStringLiteral("FormRelModelo2"));
    RelModelo.setDataSource(nullptr);
    RelModelo.setPageFrame(ReportFrame(ReportSide::Top) | ReportSide::Bottom);
    RelModelo.setTitle(QStringLiteral("Compra de Medicamentos do Elenco Mínimo"));
    PageFooterBand1->setHeight(4.0).setFrame(ReportFrame(ReportSide::Top) | ReportSide::Bottom);

    const qreal y = alturaCabecalho;
    // 26.5 mm of common header, plus two 4.5 mm lines and 2 mm of spacing, gives 37.5 mm.
    TitleBand1->setHeight(y + 2 * linha + 2.0);
    QRLabel6 = &TitleBand1->addLabel(QStringLiteral("Estado :"), {0, y, 15, linha});
    QRDBText10
        = &TitleBand1->addDataText(QStringLiteral("NO_UF"), {15, y, 75, linha}, {}, &m_estado);
    // Wide enough for a report that writes the whole municipality line into the label.
    QRLabel7 = &TitleBand1->addLabel(QStringLiteral("Municipio :"),
                                     {95, y, RelModelo.pageWidth() - 95, linha});
    QRDBText11 = &TitleBand1->addDataText(QStringLiteral("NO_CIDADE"), {115, y, 110, linha}, {},
                                          &m_municipio);
    // A placeholder until mostraSelecao writes the real period.
    QRPeriodo = &TitleBand1->addLabel(QStringLiteral("Período :"), {0, y + linha, 150, linha});
}

void TFormRelModelo2::mostraSelecao(const SelecaoRelatorio &selecao)
{
    QRPeriodo->setText(linhaPeriodo(selecao));
    // The municipality list still has a current row when none was chosen.
    if (selecao.nomeCidade.isEmpty())
        QRDBText11->setEnabled(false);
}
