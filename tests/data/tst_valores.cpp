/*
 * Table-driven checks of Valores. leValor parses amounts in Brazilian format with a given number
 * of decimals and fills an error text when it refuses one. leData reads dd/mm/yyyy dates and tells
 * empty input apart from invalid input. arredondaCentavos, igualAoCentavo and mostraValor round,
 * compare and format money to the cent. Each _data slot supplies rows that the matching slot
 * fetches by column name.
 */
#include "data/Valores.h"

#include <QtTest>

// Amounts and dates as users type them, and money rounded to the cent, for the whole program.
class TestValores : public QObject {
    Q_OBJECT

private Q_SLOTS:

    void typedAmounts_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("decimais");
        QTest::addColumn<bool>("lido");
        QTest::addColumn<double>("valor");
        // The comma is the decimal separator and the full stop groups thousands; the refused rows
        // below show that a full stop is accepted only before groups of three digits.
        QTest::newRow("thousands and decimals") << "1.234,56" << 2 << true << 1234.56;
        QTest::newRow("decimals only") << "1234,56" << 2 << true << 1234.56;
        QTest::newRow("whole") << "1234" << 2 << true << 1234.0;
        QTest::newRow("thousands only") << "1.234" << 2 << true << 1234.0;
        QTest::newRow("negative") << "-5" << 2 << true << -5.0;
        QTest::newRow("spaces around") << " 7,5 " << 2 << true << 7.5;
        QTest::newRow("eight decimals") << "0,12345678" << 8 << true << 0.12345678;
        QTest::newRow("full stop as decimal point") << "1.5" << 2 << false << 0.0;
        QTest::newRow("full stop then comma") << "2.5,75" << 2 << false << 0.0;
        QTest::newRow("misplaced thousands") << "12.34,5" << 2 << false << 0.0;
        // Exponent notation and infinity are both refused.
        QTest::newRow("exponent") << "1e308" << 8 << false << 0.0;
        QTest::newRow("infinity") << "inf" << 2 << false << 0.0;
        // Three decimals where only two are allowed is refused, not rounded.
        QTest::newRow("too many decimals") << "0,001" << 2 << false << 0.0;
        // One billion and its negative are both refused, so the accepted range ends below that
        // magnitude.
        QTest::newRow("over the maximum") << "1.000.000.000" << 2 << false << 0.0;
        QTest::newRow("under minus the maximum") << "-1000000000" << 2 << false << 0.0;
        QTest::newRow("two commas") << "1,2,3" << 2 << false << 0.0;
    }

    void typedAmounts()
    {
        QFETCH(QString, texto);
        QFETCH(int, decimais);
        QFETCH(bool, lido);
        QFETCH(double, valor);
        QString erro;
        // When the value is refused, the error text must begin with "Valor inválido"; when it is
        // read, the value must match exactly.
        const std::optional<double> lidoValor = Valores::leValor(texto, decimais, &erro);
        QCOMPARE(lidoValor.has_value(), lido);
        if (lido)
            QCOMPARE(*lidoValor, valor);
        else
            QVERIFY(erro.startsWith("Valor inválido"));
    }

    void typedDates_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("vazia");
        QTest::addColumn<QDate>("data");
        QTest::newRow("full") << "15/01/2003" << false << QDate(2003, 1, 15);
        QTest::newRow("short day and month") << "5/1/2003" << false << QDate(2003, 1, 5);
        // vazia separates nothing typed, including a mask left blank in either form, from input
        // that is not a date; both cases give an invalid QDate.
        QTest::newRow("empty") << "" << true << QDate();
        QTest::newRow("empty mask") << "  /  /    " << true << QDate();
        QTest::newRow("empty mask as read") << "//" << true << QDate();
        QTest::newRow("half typed") << "15/01/" << false << QDate();
        QTest::newRow("no such day") << "31/02/2003" << false << QDate();
        // A two-digit year is not expanded: it counts as typed but invalid, not as empty.
        QTest::newRow("two-digit year") << "15/01/03" << false << QDate();
    }

    void typedDates()
    {
        QFETCH(QString, texto);
        QFETCH(bool, vazia);
        QFETCH(QDate, data);
        const Valores::DataDigitada lida = Valores::leData(texto);
        QCOMPARE(lida.vazia, vazia);
        QCOMPARE(lida.data, data);
    }

    void roundedToTheCent()
    {
        // 9.9999 rounds up to 10.0 and 1.004 rounds down to 1.0.
        QCOMPARE(Valores::arredondaCentavos(9.9999), 10.0);
        QCOMPARE(Valores::arredondaCentavos(1.004), 1.0);
        // In binary, 0.1 + 0.2 is not exactly 0.3, but the two agree at the cent.
        QVERIFY(Valores::igualAoCentavo(0.1 + 0.2, 0.3));
        QVERIFY(!Valores::igualAoCentavo(10.0, 10.01));
        // A negative value that rounds to zero cents is shown without a minus sign.
        QCOMPARE(Valores::mostraValor(-0.001, 2), QString("0,00"));
        // 1234567.891 is rounded to 89 cents and its thousands are grouped with full stops.
        QCOMPARE(Valores::mostraValor(1234567.891, 2), QString("1.234.567,89"));
    }
};

QTEST_GUILESS_MAIN(TestValores)
#include "tst_valores.moc"
