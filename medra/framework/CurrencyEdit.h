#pragma once

#include <QLineEdit>

// An amount box: typed, never stepped (no wheel, arrow keys or buttons change it). Text that
// is not a Brazilian amount within the maximum is refused with a message and the box keeps
// the focus; the keypad's decimal key types the decimal comma.
class TCurrencyEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TCurrencyEdit(QWidget *parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    void setDecimals(int decimals);
    // A negative amount typed is refused ("Valor Negativo não permitido"); one the program
    // shows is shown as it is.
    void recusaNegativo() { m_recusaNegativo = true; }
    int decimals() const { return m_decimals; }
    QSize sizeHint() const override;

    // Hands text still being typed to the value; false (after telling the user, the focus
    // back in the box) when it cannot be read.
    bool commitText();

Q_SIGNALS:
    void valueChanged(double value); // typed or set
    // A value the user typed, once he leaves the box; before: what the box showed until then.
    void valueEdited(double value, double before);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void textTyped(const QString &text);
    void mostra(double value);

    double m_value = 0;
    double m_shown = 0;
    int m_decimals = 2;
    bool m_typed = false; // text typed since the value was last shown
    bool m_recusaNegativo = false;
};
