/*
 * Spreads a tabular report's columns across the page width. The constructor fixes every column's
 * width and start once. cabecalho, detalhe and rotulo then place their elements through lugar, so
 * titles, detail texts and later labels line up under the same columns.
 */
#include "ReportColunas.h"

namespace {

// Inset applied on both sides of each column.
constexpr qreal folga = 1.0; // millimetres between a text and its column's edges

} // namespace

// Columns of width 0 share equally what the others leave. A page of 190 with columns 40, 0, 30 and
// 0 gives each shared column (190 - 70) / 2 = 60, with starts 0, 40, 100 and 130. With no shared
// column, livre stays 0.
ReportColunas::ReportColunas(qreal larguraPagina, const QList<ReportColuna> &colunas)
    : m_colunas(colunas)
{
    qreal fixas = 0.0;
    int livres = 0;
    for (const ReportColuna &c : colunas) {
        fixas += c.largura;
        livres += c.largura <= 0.0 ? 1 : 0;
    }
    const qreal livre = livres ? (larguraPagina - fixas) / livres : 0.0;
    qreal x = 0.0;
    for (ReportColuna &c : m_colunas) {
        if (c.largura <= 0.0)
            c.largura = livre;
        m_inicios.append(x);
        x += c.largura;
    }
}

QRectF ReportColunas::lugar(qsizetype coluna, qreal topo, qreal altura) const
{
    // A column starting at 40 with width 60 gives x 41 and width 58.
    return {inicio(coluna) + folga, topo, largura(coluna) - 2 * folga, altura};
}

void ReportColunas::cabecalho(ReportBand &banda, qreal alturaLinha) const
{
    for (qsizetype c = 0; c < count(); ++c) {
        // Each title line is its own label, one line height below the previous one: "Valor\nTotal"
        // at 4.5 places the lines at 1.0 and 5.5.
        const QStringList linhas = m_colunas.at(c).titulo.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < linhas.size(); ++i)
            rotulo(banda, c, linhas.at(i), 1.0 + i * alturaLinha, alturaLinha);
    }
}

QList<ReportElement *> ReportColunas::detalhe(ReportBand &banda, qreal altura) const
{
    QList<ReportElement *> textos;
    for (qsizetype c = 0; c < count(); ++c) {
        const ReportColuna &coluna = m_colunas.at(c);
        // A column without campo gets an empty label; the returned pointers follow the column
        // order.
        ReportElement &texto = coluna.campo.isEmpty()
            ? banda.addLabel(QString(), lugar(c, 0.5, altura))
            : banda.addDataText(coluna.campo, lugar(c, 0.5, altura), coluna.mascara, coluna.fonte);
        texto.setAlignment(coluna.alinhamento);
        textos.append(&texto);
    }
    return textos;
}

ReportElement &ReportColunas::rotulo(ReportBand &banda, qsizetype coluna, const QString &texto,
                                     qreal topo, qreal altura) const
{
    return banda.addLabel(texto, lugar(coluna, topo, altura))
        .setAlignment(m_colunas.at(coluna).alinhamento);
}
