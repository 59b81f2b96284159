/*
 * Provides the base for the export and import windows: the action button starts disabled, Esc gets
 * plain dialog behaviour, handlers are wrapped so an ExchangeError becomes a message, and a row of
 * check-all buttons changes a list in one pass. algumMarcado is the test that tells whether any
 * item of a list is checked.
 */
#include "JanelaIntercambio.h"

#include "ExchangeError.h"
#include "framework/Mensagem.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

JanelaIntercambio::JanelaIntercambio(const QString &caption, QWidget *parent)
    : JanelaAcao(caption, parent)
{
    setMinimumWidth(420);
}

QToolButton *JanelaIntercambio::acao(const QString &name, const QString &text,
                                     QStyle::StandardPixmap icon)
{
    QToolButton *button = JanelaAcao::acao(name, text, QStringLiteral("Pesquisar"), icon);
    button->setEnabled(false);
    return button;
}

// JanelaAcao's own key handling is skipped only for Esc; every other key still goes through it.
void JanelaIntercambio::keyPressEvent(QKeyEvent *event)
{
    // Nothing is typed here that Esc could lose: it closes as in any dialog.
    if (event->key() == Qt::Key_Escape)
        QDialog::keyPressEvent(event);
    else
        JanelaAcao::keyPressEvent(event);
}

void JanelaIntercambio::executa(const std::function<void()> &handler)
{
    // ExchangeError is caught inside the lambda, so only other exceptions reach Mensagem::executa
    // and its usual handling.
    Mensagem::executa([&handler] {
        try {
            handler();
        } catch (const ExchangeError &e) {
            Mensagem::informa(e.message());
        }
    });
}

bool JanelaIntercambio::algumMarcado(const QListWidget *list)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            return true;
    return false;
}

void JanelaIntercambio::marcaTodos(QListWidget *list, Qt::CheckState state)
{
    // With no items there is no item(0) to pass to the signal, so nothing is changed or emitted.
    if (list->count() == 0)
        return;
    {
        // Signals are blocked so that checking N items does not emit itemChanged N times; the
        // single emit after the block, with the first item, tells listeners once.
        const QSignalBlocker blocker(list);
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(state);
    }
    Q_EMIT list->itemChanged(list->item(0));
}

QWidget *JanelaIntercambio::botoesMarcacao(QListWidget *list, const QString &prefix)
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto add = [&](const QString &name, const QString &text, Qt::CheckState state) {
        auto *button = new QPushButton(text, row);
        button->setObjectName(prefix + name);
        // The list is the connection's context object, so the connection ends with the list; state
        // is captured by value because add's parameters do not outlive the call.
        connect(button, &QPushButton::clicked, list, [list, state] { marcaTodos(list, state); });
        layout->addWidget(button);
    };
    add(QStringLiteral("MarcaTodos"), QStringLiteral("&Marcar todos"), Qt::Checked);
    add(QStringLiteral("DesmarcaTodos"), QStringLiteral("&Desmarcar todos"), Qt::Unchecked);
    layout->addStretch();
    return row;
}
