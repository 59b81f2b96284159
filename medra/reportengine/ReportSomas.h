#pragma once

#include "ReportElement.h"

#include <QList>

// Running totals a report's handlers keep: the sums of the rows printed so far, cleared when
// a generation starts, so that printing from the preview counts again from zero.
class ReportSomas {
public:
    explicit ReportSomas(qsizetype quantas) : m_valores(quantas, 0.0) { }

    void zera() { m_valores.fill(0.0); }
    void soma(qsizetype qual, double valor) { m_valores[qual] += valor; }
    double valor(qsizetype qual) const { return m_valores.at(qual); }
    // Each total through the mask into its label, in order.
    void escreve(const QList<ReportElement *> &rotulos, const QString &mascara) const;

private:
    QList<double> m_valores;
};
