/*
 * Builds a dialog with a button row on top, a sunken rule under it, and a body layout that derived
 * windows fill through corpo(). Buttons are inserted before the row's trailing stretch, so they
 * sit at the left in the order they are created, Sair first. keyPressEvent maps F7 to the action
 * button and F10 to Sair, but only with no modifier. Enter moves focus to the next control, and
 * Escape is swallowed so the dialog stays open.
 */
#include "JanelaAcao.h"

#include "BotaoBarra.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

JanelaAcao::JanelaAcao(const QString &caption, QWidget *parent)
    : QDialog(parent), m_barra(new QWidget(this)), m_corpo(new QVBoxLayout)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *barra = new QHBoxLayout(m_barra);
    barra->setContentsMargins(0, 0, 0, 0);
    // The stretch is the first item, and botao inserts at count() - 1, so each new button lands
    // just before it. For example, with only the stretch present Sair goes to index 0, and the
    // action button then goes to index 1.
    barra->addStretch();
    BbtSair = botao(QStringLiteral("BbtSair"), QStringLiteral("&Sair (F10)"),
                    QStringLiteral("Sair"), QStyle::SP_DialogCloseButton);
    // Sair rejects the dialog, so exec() returns QDialog::Rejected.
    connect(BbtSair, &QToolButton::clicked, this, &QDialog::reject);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_barra);
    layout->addWidget(rule);
    layout->addLayout(m_corpo);
}

QToolButton *JanelaAcao::botao(const QString &name, const QString &text, const QString &hint,
                               QStyle::StandardPixmap icon)
{
    QToolButton *button = botaoBarra(m_barra, name, text, hint, icon);
    button->setMinimumWidth(80);
    auto *barra = static_cast<QHBoxLayout *>(m_barra->layout());
    barra->insertWidget(barra->count() - 1, button);
    return button;
}

QToolButton *JanelaAcao::acao(const QString &name, const QString &text, const QString &hint,
                              QStyle::StandardPixmap icon)
{
    // Only the last button created through acao is kept, and F7 clicks that one.
    m_acao = botao(name, text, hint, icon);
    return m_acao;
}

void JanelaAcao::keyPressEvent(QKeyEvent *event)
{
    // Keys on the keypad carry KeypadModifier, so it counts as no modifier.
    const bool plain
        = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && event->key() == Qt::Key_F7) {
        if (m_acao && m_acao->isEnabled())
            m_acao->click();
    } else if (plain && event->key() == Qt::Key_F10) {
        BbtSair->click();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextPrevChild(true);
    } else if (event->key() != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
    }
}

void JanelaAcao::cabeNaTela(const QSize &tamanho)
{
    // boundedTo keeps the smaller of each dimension. For example, asking for 1200x900 on a screen
    // with 1366x728 available gives 1200x728.
    resize(tamanho.boundedTo(screen()->availableGeometry().size()));
}
