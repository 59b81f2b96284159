/*
 * Tests TCheckDoc, which takes a mode (CPF or CGC) and a text and reports through result() whether
 * the text is a valid number of that kind. The table rows fix which spellings count: bare digits
 * or the complete mask, exact length, and nothing else, so no blanks, signs, letters or non-ASCII
 * digits. Each test builds its own object, calls setMode() and setInput() in some order, and reads
 * result() back. Together they show that the result follows the latest call to either setter and
 * that input() returns the text exactly as given.
 */
#include "followup/CheckDoc.h"

#include <QTest>

class TestCheckDoc : public QObject {
    Q_OBJECT

private slots:
    void startsEmptyAndFalse();
    void checksNumber_data();
    void checksNumber();
    void modeSwitchRechecksStoredInput_data();
    void modeSwitchRechecksStoredInput();
};

// A new object is in CPF mode with an empty input and reports false, so result() can be read
// before any input is set.
void TestCheckDoc::startsEmptyAndFalse()
{
    TCheckDoc doc;
    QCOMPARE(doc.mode(), TCheckDoc::moCPF);
    QCOMPARE(doc.input(), QString());
    QCOMPARE(doc.result(), false);
}

void TestCheckDoc::checksNumber_data()
{
    // QFETCH in checksNumber reads these columns back by the same names and types, so a renamed or
    // retyped column breaks the fetch, not the table.
    QTest::addColumn<TCheckDoc::TMode>("mode");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("expected");

    const auto cpf = TCheckDoc::moCPF;
    const auto cgc = TCheckDoc::moCGC;

    // An empty text is refused in both modes rather than treated as "nothing to check".
    QTest::newRow("cpf empty") << cpf << "" << false;
    QTest::newRow("cpf bare") << cpf << "52998224725" << true;
    QTest::newRow("cpf masked") << cpf << "529.982.247-25" << true;
    QTest::newRow("cpf bare 2") << cpf << "11144477735" << true;
    QTest::newRow("cpf masked 2") << cpf << "111.444.777-35" << true;
    // Pins the case where both computed check digits come out as 0, so a digit of 0 is compared
    // like any other.
    QTest::newRow("cpf both check digits 0") << cpf << "98765432100" << true;
    QTest::newRow("cpf first check digit wrong") << cpf << "52998224735" << false;
    QTest::newRow("cpf second check digit wrong") << cpf << "52998224724" << false;
    QTest::newRow("cpf masked check digit wrong") << cpf << "529.982.247-26" << false;
    QTest::newRow("cpf digits swapped") << cpf << "25998224725" << false;
    // Repeated-digit numbers of the right length are expected to pass in CPF mode, so nothing here
    // refuses them only for being all one digit.
    QTest::newRow("cpf all zeros") << cpf << "00000000000" << true;
    QTest::newRow("cpf all ones") << cpf << "11111111111" << true;
    QTest::newRow("cpf all twos") << cpf << "22222222222" << true;
    QTest::newRow("cpf masked all zeros") << cpf << "000.000.000-00" << true;
    // The mask is all or nothing: dots after the third and sixth digits and a dash before the last
    // two. Any other separator, a moved separator or a partial mask fails.
    QTest::newRow("cpf space for dash") << cpf << "529.982.247 25" << false;
    QTest::newRow("cpf dash for dot") << cpf << "529-982.247-25" << false;
    QTest::newRow("cpf dash moved") << cpf << "529.982.24-725" << false;
    QTest::newRow("cpf dot missing") << cpf << "529982.247-25" << false;
    QTest::newRow("cpf mask only dash") << cpf << "529982247-25" << false;
    // The CGC mask around eleven digits is refused, so a mask is accepted only in the mode it
    // belongs to.
    QTest::newRow("cpf cgc mask") << cpf << "52.998.224/7250-00" << false;
    QTest::newRow("cpf leading blank") << cpf << " 52998224725" << false;
    QTest::newRow("cpf trailing blank") << cpf << "52998224725 " << false;
    QTest::newRow("cpf ten digits") << cpf << "5299822472" << false;
    QTest::newRow("cpf twelve digits") << cpf << "529982247250" << false;
    QTest::newRow("cpf fourteen digits") << cpf << "52998224725000" << false;
    // A valid CGC is refused in CPF mode: the length alone decides, whatever the check digits.
    QTest::newRow("cpf valid cgc") << cpf << "11222333000181" << false;
    QTest::newRow("cpf letter") << cpf << "5299822472A" << false;
    QTest::newRow("cpf letter in mask") << cpf << "52x.982.247-25" << false;
    QTest::newRow("cpf blank in digits") << cpf << "529 8224725" << false;
    // A sign in front is refused even though the text is eleven characters long.
    QTest::newRow("cpf sign") << cpf << "+0000000000" << false;
    // QChar::isDigit() and QChar::digitValue() accept these non-ASCII decimal digits, yet the rows
    // require them refused: only '0' to '9' count.
    QTest::newRow("cpf arabic-indic digits") << cpf << QString::fromUtf8("٥٢٩٩٨٢٢٤٧٢٥") << false;
    QTest::newRow("cpf fullwidth digit") << cpf << QString::fromUtf8("5299822472５") << false;

    QTest::newRow("cgc empty") << cgc << "" << false;
    QTest::newRow("cgc bare") << cgc << "11222333000181" << true;
    QTest::newRow("cgc masked") << cgc << "11.222.333/0001-81" << true;
    QTest::newRow("cgc bare 2") << cgc << "60559334000121" << true;
    QTest::newRow("cgc masked 2") << cgc << "60.559.334/0001-21" << true;
    QTest::newRow("cgc branch") << cgc << "12345678000195" << true;
    QTest::newRow("cgc first check digit wrong") << cgc << "11222333000191" << false;
    QTest::newRow("cgc second check digit wrong") << cgc << "11222333000182" << false;
    QTest::newRow("cgc masked check digit wrong") << cgc << "11.222.333/0001-80" << false;
    QTest::newRow("cgc all zeros") << cgc << "00000000000000" << true;
    QTest::newRow("cgc masked all zeros") << cgc << "00.000.000/0000-00" << true;
    // Fourteen ones fail in CGC mode although eleven ones pass in CPF mode, and fourteen zeros
    // pass. Each mode's outcome is fixed separately.
    QTest::newRow("cgc all ones") << cgc << "11111111111111" << false;
    QTest::newRow("cgc slash and dash swapped") << cgc << "11.222.333-0001/81" << false;
    QTest::newRow("cgc dot for slash") << cgc << "11.222.333.0001-81" << false;
    QTest::newRow("cgc slash moved") << cgc << "11.222.3330/001-81" << false;
    QTest::newRow("cgc no dots") << cgc << "11222333/0001-81" << false;
    // The CPF that passes in CPF mode is refused here with and without its mask.
    QTest::newRow("cgc valid cpf") << cgc << "52998224725" << false;
    QTest::newRow("cgc masked cpf") << cgc << "529.982.247-25" << false;
    QTest::newRow("cgc thirteen digits") << cgc << "1122233300018" << false;
    QTest::newRow("cgc fifteen digits") << cgc << "112223330001810" << false;
    QTest::newRow("cgc trailing blank") << cgc << "11222333000181 " << false;
    QTest::newRow("cgc letter") << cgc << "1122233300018X" << false;
    QTest::newRow("cgc letter in mask") << cgc << "11.222.333/000A-81" << false;
}

void TestCheckDoc::checksNumber()
{
    QFETCH(TCheckDoc::TMode, mode);
    QFETCH(QString, input);
    QFETCH(bool, expected);

    // The mode is set before the input here. The reverse order is covered by
    // modeSwitchRechecksStoredInput.
    TCheckDoc doc;
    doc.setMode(mode);
    doc.setInput(input);
    QCOMPARE(doc.result(), expected);
    // The stored text keeps its mask and blanks, so the check never rewrites what was given.
    QCOMPARE(doc.input(), input);
}

void TestCheckDoc::modeSwitchRechecksStoredInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("asCpf");
    QTest::addColumn<bool>("asCgc");

    // Each input is valid in at most one mode, so every mode switch below must change or keep
    // result() in a way the columns predict.
    QTest::newRow("cpf") << "52998224725" << true << false;
    QTest::newRow("masked cpf") << "529.982.247-25" << true << false;
    QTest::newRow("cgc") << "11222333000181" << false << true;
    QTest::newRow("masked cgc") << "11.222.333/0001-81" << false << true;
    // Eleven zeros pass as a CPF, but as a CGC they fail on length alone.
    QTest::newRow("eleven zeros") << "00000000000" << true << false;
    QTest::newRow("neither") << "12345" << false << false;
}

void TestCheckDoc::modeSwitchRechecksStoredInput()
{
    QFETCH(QString, input);
    QFETCH(bool, asCpf);
    QFETCH(bool, asCgc);

    TCheckDoc doc;
    // No setMode() comes first, so this also relies on the CPF default.
    doc.setInput(input);
    QCOMPARE(doc.result(), asCpf);
    doc.setMode(TCheckDoc::moCGC);
    QCOMPARE(doc.result(), asCgc);
    // Setting the mode already in force must leave the result as it was.
    doc.setMode(TCheckDoc::moCGC);
    QCOMPARE(doc.result(), asCgc);
    // Switching back rechecks the same stored text, so the CPF result returns without setting the
    // input again.
    doc.setMode(TCheckDoc::moCPF);
    QCOMPARE(doc.result(), asCpf);
    QCOMPARE(doc.input(), input);
}

// No widgets are involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestCheckDoc)
#include "tst_checkdoc.moc"
