#pragma once

#include <QDialog>
#include <QStyle>

#include <functional>

class QListWidget;
class QToolButton;
class QVBoxLayout;

// What the export and import windows share: a flat tool bar with "&Sair (F10)" and one action
// under F7, the keys F7 and F10 without modifiers, Enter moving to the next control.
class JanelaIntercambio : public QDialog {
    Q_OBJECT

public:
    QToolButton *BbtSair;

protected:
    JanelaIntercambio(const QString &caption, QWidget *parent);
    // The action button, disabled until something is checked.
    QToolButton *acao(const QString &name, const QString &text, QStyle::StandardPixmap icon);
    // Where the window lays out its controls.
    QVBoxLayout *corpo() const { return m_corpo; }
    void keyPressEvent(QKeyEvent *event) override;
    // Runs a handler, showing a refused file or database error instead of letting it escape.
    void executa(const std::function<void()> &handler);

    // "Marcar todos" and "Desmarcar todos" under a check list, named prefix + MarcaTodos and
    // prefix + DesmarcaTodos; each changes every item at once and tells the list once.
    QWidget *botoesMarcacao(QListWidget *list, const QString &prefix);

    static bool algumMarcado(const QListWidget *list);
    static void marcaTodos(QListWidget *list, Qt::CheckState state);

private:
    QToolButton *botao(const QString &name, const QString &text, const QString &hint,
                       QStyle::StandardPixmap icon);

    QWidget *m_barra;
    QVBoxLayout *m_corpo;
    QToolButton *m_acao = nullptr;
};
