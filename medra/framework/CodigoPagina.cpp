/*
 * Checks line-edit text against the Windows-1252 code page. Invisible format characters are
 * removed silently. Any other character outside the page refuses the whole edit and is stored,
 * described, so that the rejection handler can name it in a tip.
 */
#include "CodigoPagina.h"

#include "data/Windows1252.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolTip>

namespace {

bool invisivel(QChar c)
{
    return c.category() == QChar::Other_Format;
}

} // namespace

QValidator::State ValidadorCodigoPagina::validate(QString &input, int &pos) const
{
    m_recusado.clear();
    qsizetype fora = Windows1252::foraDoCodigo(input);
    // The search starts again after each removal. The cursor moves back only when the removed
    // character stood before it: "a", zero-width space, "b" with pos 3 becomes "ab" with pos 2.
    while (fora >= 0 && invisivel(input[fora])) {
        input.remove(fora, 1);
        if (pos > fora)
            --pos;
        fora = Windows1252::foraDoCodigo(input);
    }
    if (fora < 0)
        return Acceptable;
    // This is set only here and cleared on each call, so the tip never names an earlier edit's
    // character.
    m_recusado = Windows1252::descreve(input, fora);
    return Invalid;
}

void aceitaSoCodigoPagina(QLineEdit *edit)
{
    auto *validador = new ValidadorCodigoPagina(edit);
    edit->setValidator(validador);
    QObject::connect(edit, &QLineEdit::inputRejected, validador, [edit, validador] {
        // An empty description means the edit was refused for some other reason, so there is no
        // beep and no tip.
        if (validador->recusado().isEmpty())
            return;
        QApplication::beep();
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())),
                           QStringLiteral("O caractere %1 não é aceito (fora do código de "
                                          "página Windows-1252).")
                               .arg(validador->recusado()),
                           edit);
    });
}
