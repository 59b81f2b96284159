#pragma once

#include "framework/JanelaAcao.h"

#include <functional>

class QListWidget;

// What the export and import windows add to a window of one action: the action disabled until
// something is checked, Esc closing the window, check lists with "Marcar todos", and refused
// files or database errors shown instead of escaping.
class JanelaIntercambio : public JanelaAcao {
    Q_OBJECT

protected:
    JanelaIntercambio(const QString &caption, QWidget *parent);
    // The action button, disabled until something is checked.
    QToolButton *acao(const QString &name, const QString &text, QStyle::StandardPixmap icon);
    void keyPressEvent(QKeyEvent *event) override;
    // Runs a handler: a refused file is told as such, any other error as every window tells it.
    void executa(const std::function<void()> &handler);

    // "Marcar todos" and "Desmarcar todos" under a check list, named prefix + MarcaTodos and
    // prefix + DesmarcaTodos; each changes every item at once and tells the list once.
    QWidget *botoesMarcacao(QListWidget *list, const QString &prefix);

    static bool algumMarcado(const QListWidget *list);
    static void marcaTodos(QListWidget *list, Qt::CheckState state);
};
