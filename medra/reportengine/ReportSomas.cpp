/*
 * Writes each total into its label by position, stopping at whichever list is shorter.
 */
#include "ReportSomas.h"

#include "ReportFormat.h"

void ReportSomas::escreve(const QList<ReportElement *> &rotulos, const QString &mascara) const
{
    for (qsizetype i = 0; i < rotulos.size() && i < m_valores.size(); ++i)
        rotulos[i]->setText(ReportFormat::number(m_valores.at(i), mascara));
}
