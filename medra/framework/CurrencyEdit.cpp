#include "CurrencyEdit.h"

#include <QLocale>

TCurrencyEdit::TCurrencyEdit(QWidget *parent) : QDoubleSpinBox(parent)
{
    setLocale(QLocale());
    setDecimals(2);
    setRange(0, 999999999999.99);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setGroupSeparatorShown(true);
    setMinimumWidth(150);
}

void TCurrencyEdit::keyPressEvent(QKeyEvent *event)
{
    if (isKeypadDecimal(event)) {
        QKeyEvent comma = decimalKeyEvent(event);
        QDoubleSpinBox::keyPressEvent(&comma);
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

bool isKeypadDecimal(const QKeyEvent *event)
{
    return event->modifiers().testFlag(Qt::KeypadModifier)
        && (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma);
}

QKeyEvent decimalKeyEvent(const QKeyEvent *event)
{
    return QKeyEvent(event->type(), Qt::Key_Comma, Qt::NoModifier, QLocale().decimalPoint());
}
