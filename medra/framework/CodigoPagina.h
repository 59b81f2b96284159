#pragma once

#include <QValidator>

class QLineEdit;

// Keeps out of a text box every character the stored data cannot hold (see
// data/Windows1252.h), however it comes in: typed, pasted, dropped or from an input method.
// An edit that would bring one in is refused whole, so that nothing the user pasted changes
// unseen; invisible marks that pages and documents carry along (a zero-width space, a byte
// order mark) are dropped instead, as the user cannot see them to take them out.
class ValidadorCodigoPagina : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
    // The character the last refused edit brought, described for the user; empty when the
    // last edit was not refused for its characters.
    QString recusado() const { return m_recusado; }

private:
    mutable QString m_recusado;
};

// Puts the check on a text box: a refused character beeps and is named in a tip under the
// box, with no box to close, so that a fast typist loses nothing but that key.
void aceitaSoCodigoPagina(QLineEdit *edit);
