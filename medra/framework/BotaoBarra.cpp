/*
 * Builds a flat tool-bar button on the given parent, takes its icon from the parent's style, and
 * returns it unplaced for the caller's layout.
 */
#include "BotaoBarra.h"

#include <QToolButton>

QToolButton *botaoBarra(QWidget *pai, const QString &name, const QString &text, const QString &hint,
                        QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(pai);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    // pai must be non-null, because its style supplies the icon.
    button->setIcon(pai->style()->standardIcon(icon));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
