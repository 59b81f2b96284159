/*
 * Holds the competence years on offer and checks a typed year against them when the box's text is
 * committed. A refused year is shown to the user, and the focus stays in the box.
 */
#include "CaixaAno.h"

#include "Mensagem.h"
#include "data/AnosCompetencia.h"
#include "data/Dataset.h"

void CaixaAno::defineAnos(const QStringList &anos)
{
    // An editable box gets the four-digit year validator, which the base class leaves in place of
    // its code-page one.
    if (isEditable())
        aceitaAno();
    m_anos = anos;
    {
        const QSignalBlocker blocker(this);
        clear();
        addItems(anos);
    }
    // Filling an empty list selects its first entry: show the record's year again.
    Q_EMIT dataLink().reload();
}

bool CaixaAno::commitText()
{
    const QString ano = currentText();
    if (!isEditable() || !dataLink().isEditing() || ano.isEmpty())
        return true;
    // An empty answer means the typed year is accepted.
    const QString recusa = AnosCompetencia::recusa(ano, m_anos);
    if (recusa.isEmpty())
        return true;
    Mensagem::erro(recusa);
    setFocus();
    return false;
}
