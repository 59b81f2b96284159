/*
 * Sends every message box through show. show uses the installed handler when there is one;
 * otherwise it builds a Qt box parented to the active modal window, or failing that the active
 * window. The four public functions differ only in the kind and caption they pass. executa runs a
 * callable and turns a database error or a std::exception into a falha box, so the error does not
 * escape the caller.
 */
#include "Mensagem.h"

#include "data/DbErrorText.h"

#include <QAbstractButton>
#include <QApplication>

namespace Mensagem {

namespace {

Handler &handler()
{
    // A function-local static, built on first use and empty until setHandler fills it.
    static Handler instance;
    return instance;
}

QWidget *parentWindow()
{
    // The active modal widget comes first, so the box stacks above a modal dialog rather than
    // behind it.
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

QMessageBox::StandardButton show(Kind kind, const QString &caption, const QString &text)
{
    // The handler's button is returned unchanged, so confirma is true only if the handler answers
    // QMessageBox::Yes.
    if (handler())
        return handler()(kind, caption, text);
    switch (kind) {
    case Pergunta: {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                        parentWindow());
        // No is the default, so pressing Enter does not confirm.
        box.setDefaultButton(QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
        return QMessageBox::StandardButton(box.exec());
    }
    case Erro:
    case Falha:
        return QMessageBox::critical(parentWindow(), caption, text);
    case Informacao:
        // Informacao leaves the switch and reaches the information box below.
        break;
    }
    return QMessageBox::information(parentWindow(), caption, text);
}

} // namespace

void informa(const QString &text)
{
    show(Informacao, QStringLiteral("MEDRA"), text);
}

bool confirma(const QString &text)
{
    return show(Pergunta, QStringLiteral("Confirmação"), text) == QMessageBox::Yes;
}

void erro(const QString &text)
{
    show(Erro, QStringLiteral("Erro"), text);
}

void falha(const QString &text)
{
    show(Falha, QStringLiteral("MEDRA"), text);
}

void executa(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const DbError &e) {
        falha(dbErrorText(e));
    } catch (const std::exception &e) {
        falha(QString::fromStdString(e.what()));
    }
}

void setHandler(Handler h)
{
    // Moving in an empty function makes show fall back to the real boxes.
    handler() = std::move(h);
}

} // namespace Mensagem
