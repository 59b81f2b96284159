/*
 * Keeps a numeric amount apart from the text that shows it. Typing updates the value live while
 * the text reads as an amount. commitText, run when the box loses the focus, reads the text
 * strictly, reports errors and emits valueEdited. m_shown holds the last value the box displayed:
 * it is the fallback for unreadable typing and the "before" that valueEdited reports.
 */
#include "CurrencyEdit.h"

#include "Mensagem.h"
#include "data/Valores.h"

#include <QFocusEvent>
#include <QKeyEvent>

TCurrencyEdit::TCurrencyEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, &TCurrencyEdit::textTyped);
    mostra(0);
}

void TCurrencyEdit::setValue(double value)
{
    // The value is compared exactly, and valueChanged fires only on a real change, though the text
    // is reformatted every time.
    const bool changed = value != m_value;
    m_value = value;
    mostra(value);
    if (changed)
        Q_EMIT valueChanged(value);
}

void TCurrencyEdit::setDecimals(int decimals)
{
    m_decimals = decimals;
    mostra(m_value);
}

void TCurrencyEdit::mostra(double value)
{
    // Clearing m_typed makes a later commit without new typing do nothing.
    m_typed = false;
    m_shown = value;
    setText(Valores::mostraValor(value, m_decimals));
    setCursorPosition(0);
}

// The totals follow the typing while the text reads as an amount.
void TCurrencyEdit::textTyped(const QString &text)
{
    m_typed = true;
    // Text that is no amount yet counts as what the box showed before.
    const double typed = Valores::leValor(text.isEmpty() ? QStringLiteral("0") : text, m_decimals)
                             .value_or(m_shown);
    if (typed != m_value) {
        m_value = typed;
        Q_EMIT valueChanged(m_value);
    }
}

bool TCurrencyEdit::commitText()
{
    if (!m_typed)
        return true;
    QString erro;
    const std::optional<double> typed
        = Valores::leValor(text().isEmpty() ? QStringLiteral("0") : text(), m_decimals, &erro);
    if (!typed) {
        Mensagem::erro(erro);
        setFocus();
        return false;
    }
    // Live typing may already have moved m_value to the negative amount. setValue(m_shown) puts
    // the shown amount back and emits valueChanged for the return.
    if (*typed < 0 && m_recusaNegativo) {
        Mensagem::informa(QStringLiteral("Valor Negativo não permitido"));
        setValue(m_shown);
        setFocus();
        return false;
    }
    // This is captured before setValue, because mostra overwrites m_shown.
    const double before = m_shown;
    setValue(*typed);
    Q_EMIT valueEdited(m_value, before);
    return true;
}

void TCurrencyEdit::keyPressEvent(QKeyEvent *event)
{
    // The keypad's decimal key always inserts a comma, whatever the key reports. In a read-only
    // box the key is swallowed.
    if ((event->modifiers() & Qt::KeypadModifier)
        && (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma)) {
        if (!isReadOnly())
            insert(QStringLiteral(","));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TCurrencyEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A message box or a menu taking the focus is no leaving of the box.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        commitText();
}

QSize TCurrencyEdit::sizeHint() const
{
    QSize size = QLineEdit::sizeHint();
    // The widest text is the negative maximum at the current decimals, plus 16 pixels for the
    // frame and margins.
    const QString widest = Valores::mostraValor(-Valores::maximo, m_decimals);
    size.setWidth(fontMetrics().horizontalAdvance(widest) + 16);
    return size;
}
