/*
 * Checks how the currency box handles input. The wheel, arrow and page keys must not change the
 * amount. Only text with comma decimals, full-stop thousands groups, at most two decimals and a
 * value up to 999.999.999,99 is accepted. A refused amount leaves a message, the old value, the
 * typed text and the focus in the box. Each row applies a Gesto to the first of two boxes in a
 * shown window that starts at 15, then tabs away and compares the results. A second test checks
 * the signals: valueChanged for every change, and valueEdited only for a typed change, carrying
 * the previous value.
 */
#include "JanelaAtiva.h"
#include "MessageRecorder.h"

#include "framework/CurrencyEdit.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <functional>
#include <memory>

using Gesto = std::function<void(TCurrencyEdit *)>;
// Registered so that a std::function can serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(Gesto)

namespace {

// Sends passos upward wheel events at the box's centre. An angle delta of 120 is one standard
// wheel notch.
void roda(TCurrencyEdit *box, int passos)
{
    const QPointF centro(box->width() / 2.0, box->height() / 2.0);
    for (int i = 0; i < passos; ++i) {
        QWheelEvent wheel(centro, box->mapToGlobal(centro), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
    }
}

// Clears the box and types the text, as a user does over a selected amount.
Gesto digita(const QString &texto)
{
    // The lambda captures texto by value, because the returned Gesto runs after digita has
    // returned.
    return [texto](TCurrencyEdit *box) {
        // Selecting all first makes the typed text replace the 15 set before each test.
        box->selectAll();
        QTest::keyClicks(box, texto);
    };
}

} // namespace

// The amount box of every window: typed, never stepped, never read as another magnitude.
class TestCurrencyEdit : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_janela;
    TCurrencyEdit *m_valor = nullptr;
    TCurrencyEdit *m_outro = nullptr;

private Q_SLOTS:

    void init()
    {
        m_janela = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_janela.get());
        m_valor = new TCurrencyEdit(m_janela.get());
        // The second box gives Tab somewhere to take the focus, so that leaving the first box
        // triggers its check.
        m_outro = new TCurrencyEdit(m_janela.get());
        layout->addWidget(m_valor);
        layout->addWidget(m_outro);
        mostraAtiva(m_janela.get());
        // Every row starts from 15. Rows whose input is ignored or refused expect 15 back,
        // displayed as "15,00".
        m_valor->setValue(15);
        m_valor->setFocus();
    }

    void cleanup() { m_janela.reset(); }

    void inputKinds_data()
    {
        QTest::addColumn<Gesto>("gesto");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");

        QTest::newRow("three wheel steps")
            << Gesto([](TCurrencyEdit *box) { roda(box, 3); }) << 15.0 << "15,00"
            << "";
        QTest::newRow("arrow up") << Gesto([](TCurrencyEdit *box) {
            QTest::keyClick(box, Qt::Key_Up);
        }) << 15.0 << "15,00"
                                  << "";
        QTest::newRow("arrow down and page up") << Gesto([](TCurrencyEdit *box) {
            QTest::keyClick(box, Qt::Key_Down);
            QTest::keyClick(box, Qt::Key_PageUp);
        }) << 15.0 << "15,00"
                                                << "";
        // A lone full stop is not read as a decimal point: "1.5" is refused rather than taken as
        // 1,5 or as 15.
        QTest::newRow("full stop as decimal point") << digita("1.5") << 15.0 << "1.5"
                                                    << "Valor inválido.";
        QTest::newRow("full stop and comma") << digita("2.5,75") << 15.0 << "2.5,75"
                                             << "Valor inválido.";
        // Thousands groups are accepted and are also added on display: "1234,56" comes back as
        // "1.234,56".
        QTest::newRow("thousands and decimals") << digita("1.234,56") << 1234.56 << "1.234,56"
                                                << "";
        QTest::newRow("plain decimals") << digita("1234,56") << 1234.56 << "1.234,56"
                                        << "";
        QTest::newRow("whole amount") << digita("1234") << 1234.0 << "1.234,00"
                                      << "";
        // The keypad decimal key counts as the decimal comma, so 2, keypad point, 5 gives 2.5,
        // displayed as "2,50".
        QTest::newRow("keypad decimal key") << Gesto([](TCurrencyEdit *box) {
            box->selectAll();
            QTest::keyClick(box, Qt::Key_2);
            QTest::keyClick(box, Qt::Key_Period, Qt::KeypadModifier);
            QTest::keyClick(box, Qt::Key_5);
        }) << 2.5 << "2,50"
                                            << "";
        QTest::newRow("exponent") << digita("1e3") << 15.0 << "1e3"
                                  << "Valor inválido.";
        QTest::newRow("infinity") << digita("inf") << 15.0 << "inf"
                                  << "Valor inválido.";
        // More than two decimals is refused rather than rounded: "1,234" keeps 15.
        QTest::newRow("too many decimals") << digita("1,234") << 15.0 << "1,234"
                                           << "Valor inválido.";
        // One over the largest accepted value gets its own message naming that limit, while the
        // limit itself passes in the next row.
        QTest::newRow("over the maximum")
            << digita("1000000000") << 15.0 << "1000000000"
            << "Valor inválido: o maior valor aceito é 999.999.999,99.";
        QTest::newRow("the maximum itself")
            << digita("999999999,99") << 999999999.99 << "999.999.999,99"
            << "";
    }

    void inputKinds()
    {
        QFETCH(Gesto, gesto);
        QFETCH(double, valor);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        // The recorder is created before the gesture, so it catches any message raised when the
        // box is left.
        MessageRecorder recorder;
        gesto(m_valor);
        // Tab leaves the box, and that is when the typed text is read and checked.
        QTest::keyClick(m_valor, Qt::Key_Tab);
        QCOMPARE(recorder.texts(), mensagem.isEmpty() ? QStringList() : QStringList {mensagem});
        QCOMPARE(m_valor->value(), valor);
        // A refused text stays in the box as typed, for example "1.5", while the value stays 15.
        QCOMPARE(m_valor->text(), texto);
        // A refused amount keeps the focus in its box.
        QCOMPARE(m_valor->hasFocus(), !mensagem.isEmpty());
    }

    // Totals follow the typing; the refusal of a negative amount needs to know what the user
    // typed and what was there before.
    void typedValueReported()
    {
        QList<double> mudancas;
        QList<QPair<double, double>> digitados;
        connect(m_valor, &TCurrencyEdit::valueChanged, this, [&](double v) { mudancas << v; });
        connect(m_valor, &TCurrencyEdit::valueEdited, this, [&](double v, double antes) {
            digitados.append({v, antes});
        });
        // setValue counts as a change but not as an edit, so -5 appears only in mudancas.
        m_valor->setValue(-5);
        QCOMPARE(digitados.size(), 0);
        digita("-7")(m_valor);
        QTest::keyClick(m_valor, Qt::Key_Tab);
        QCOMPARE(mudancas, (QList<double> {-5, -7}));
        // valueEdited carries the new value first and the previous one second: (-7, -5).
        QCOMPARE(digitados, (QList<QPair<double, double>> {{-7, -5}}));
    }
};

QTEST_MAIN(TestCurrencyEdit)
#include "tst_currencyedit.moc"
