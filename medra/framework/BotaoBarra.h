#pragma once

#include <QStyle>

class QToolButton;

// A button of a window's tool bar: its text under its icon, flat until pointed at, and never
// taking the focus from the field being typed in. The caller places it.
QToolButton *botaoBarra(QWidget *pai, const QString &name, const QString &text, const QString &hint,
                        QStyle::StandardPixmap icon);
