#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

// Every message box of the program goes through here, so that tests can read and answer them.
namespace Mensagem {

enum Kind { Informacao, Pergunta, Erro, Falha };

// Plain box with an OK button.
void informa(const QString &text);
// "Confirmação" with Yes and No, No the default; true on Yes.
bool confirma(const QString &text);
// Conversion errors of typed amounts and dates: caption "Erro".
void erro(const QString &text);
// The general error report: an error no handler caught, with its own message.
void falha(const QString &text);
// Runs a window's handler: an error it lets through is shown with falha, a database error in
// the program's own words, and the window goes on.
void executa(const std::function<void()> &handler);

// Replaces the boxes (tests); the handler returns the button pressed. Empty restores them.
using Handler
    = std::function<QMessageBox::StandardButton(Kind, const QString &caption, const QString &text)>;
void setHandler(Handler handler);

} // namespace Mensagem
