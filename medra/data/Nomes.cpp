/*
 * Makes a comparison key for a name by decomposing accented letters, dropping their combining
 * marks and case-folding what is left.
 */
#include "Nomes.h"

namespace Nomes {

QString chave(const QString &nome)
{
    const QString decomposto = nome.normalized(QString::NormalizationForm_D);
    QString chave;
    chave.reserve(decomposto.size());
    for (const QChar c : decomposto)
        if (c.category() != QChar::Mark_NonSpacing)
            chave += c;
    return chave.toCaseFolded();
}

bool comecaCom(const QString &nome, const QString &inicio)
{
    return chave(nome).startsWith(chave(inicio));
}

} // namespace Nomes
