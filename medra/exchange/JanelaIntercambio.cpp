#include "JanelaIntercambio.h"

#include "ExchangeError.h"
#include "data/DbError.h"
#include "framework/Mensagem.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

JanelaIntercambio::JanelaIntercambio(const QString &caption, QWidget *parent)
    : QDialog(parent), m_barra(new QWidget(this)), m_corpo(new QVBoxLayout)
{
    setWindowTitle(caption);
    auto *barra = new QHBoxLayout(m_barra);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->addStretch();
    BbtSair = botao(QStringLiteral("BbtSair"), QStringLiteral("&Sair (F10)"),
                    QStringLiteral("Sair"), QStyle::SP_DialogCloseButton);
    connect(BbtSair, &QToolButton::clicked, this, &QDialog::reject);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_barra);
    layout->addWidget(rule);
    layout->addLayout(m_corpo);
    setMinimumWidth(420);
}

QToolButton *JanelaIntercambio::botao(const QString &name, const QString &text, const QString &hint,
                                      QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(m_barra);
    button->setIcon(style()->standardIcon(icon));
    button->setMinimumWidth(80);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto *barra = static_cast<QHBoxLayout *>(m_barra->layout());
    barra->insertWidget(barra->count() - 1, button);
    return button;
}

QToolButton *JanelaIntercambio::acao(const QString &name, const QString &text,
                                     QStyle::StandardPixmap icon)
{
    m_acao = botao(name, text, QStringLiteral("Pesquisar"), icon);
    m_acao->setEnabled(false);
    return m_acao;
}

void JanelaIntercambio::keyPressEvent(QKeyEvent *event)
{
    const bool plain
        = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && event->key() == Qt::Key_F7) {
        if (m_acao && m_acao->isEnabled())
            m_acao->click();
    } else if (plain && event->key() == Qt::Key_F10) {
        BbtSair->click();
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextPrevChild(true);
    } else {
        QDialog::keyPressEvent(event);
    }
}

void JanelaIntercambio::executa(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const ExchangeError &e) {
        Mensagem::informa(e.message());
    } catch (const DbError &e) {
        Mensagem::falha(e.message());
    }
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
    if (list->count() == 0)
        return;
    {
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
        connect(button, &QPushButton::clicked, list, [list, state] { marcaTodos(list, state); });
        layout->addWidget(button);
    };
    add(QStringLiteral("MarcaTodos"), QStringLiteral("&Marcar todos"), Qt::Checked);
    add(QStringLiteral("DesmarcaTodos"), QStringLiteral("&Desmarcar todos"), Qt::Unchecked);
    layout->addStretch();
    return row;
}
