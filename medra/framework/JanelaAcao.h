#pragma once

#include <QDialog>
#include <QStyle>

class QToolButton;
class QVBoxLayout;

// A plain window of one action: a flat tool bar with "&Sair (F10)" and the action under F7,
// both keys acting without Shift, Ctrl or Alt, and Enter moving to the next control.
class JanelaAcao : public QDialog {
    Q_OBJECT

public:
    QToolButton *BbtSair;

protected:
    JanelaAcao(const QString &caption, QWidget *parent);
    // The action's button, after Sair; F7 clicks it while it is enabled.
    QToolButton *acao(const QString &name, const QString &text, const QString &hint,
                      QStyle::StandardPixmap icon);
    // Where the window lays out its controls, under the tool bar.
    QVBoxLayout *corpo() const { return m_corpo; }
    // Gives the window the size asked for, or as much of it as the screen has room for.
    void cabeNaTela(const QSize &tamanho);
    void keyPressEvent(QKeyEvent *event) override;

private:
    QToolButton *botao(const QString &name, const QString &text, const QString &hint,
                       QStyle::StandardPixmap icon);

    QWidget *m_barra;
    QVBoxLayout *m_corpo;
    QToolButton *m_acao = nullptr;
};
