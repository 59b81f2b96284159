#pragma once

#include "ReportBand.h"

#include <QList>
#include <QRectF>
#include <QString>

class ReportDataSource;

// One column of a tabular report: its title (lines split by '\n'), the field its detail
// prints (none for a label that a handler fills), its width in millimetres (0 shares what the
// others leave), how its text is shown, and the data set of the field when it is not the
// report's own.
struct ReportColuna {
    QString titulo;
    QString campo;
    qreal largura = 0.0;
    QString mascara = {};
    Qt::Alignment alinhamento = Qt::AlignLeft;
    const ReportDataSource *fonte = nullptr;
};

// The columns of a tabular report across the page: the column header's titles, the detail's
// texts and anything placed later under a column (a total, a running total) line up.
class ReportColunas {
public:
    ReportColunas(qreal larguraPagina, const QList<ReportColuna> &colunas);

    qsizetype count() const { return m_colunas.size(); }
    qreal inicio(qsizetype coluna) const { return m_inicios.at(coluna); }
    qreal largura(qsizetype coluna) const { return m_colunas.at(coluna).largura; }
    // Where a text of the column goes, kept off the neighbours by a small gap.
    QRectF lugar(qsizetype coluna, qreal topo, qreal altura) const;

    // The titles, each line of a title under the one before, aligned as the column's text.
    void cabecalho(ReportBand &banda, qreal alturaLinha = 4.5) const;
    // One text per column: the field through its mask, or an empty label for a handler.
    QList<ReportElement *> detalhe(ReportBand &banda, qreal altura = 4.5) const;
    // A label under a column, aligned as the column's text.
    ReportElement &rotulo(ReportBand &banda, qsizetype coluna, const QString &texto,
                          qreal topo = 1.0, qreal altura = 4.5) const;

private:
    QList<ReportColuna> m_colunas;
    QList<qreal> m_inicios;
};
