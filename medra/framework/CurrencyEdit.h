#pragma once

#include <QDoubleSpinBox>
#include <QKeyEvent>

// An amount in reais: two decimals in the program's locale, thousands separated, right
// aligned, without arrows. The keypad's decimal key types the decimal comma.
class TCurrencyEdit : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit TCurrencyEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The keypad's decimal key types a full stop on many keyboards, which the Brazilian locale
// reads as a thousands separator: for an amount it is the decimal comma.
bool isKeypadDecimal(const QKeyEvent *event);
QKeyEvent decimalKeyEvent(const QKeyEvent *event);
