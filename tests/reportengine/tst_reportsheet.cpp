/*
 * Checks how a report sheet reads each cell (number, date, text or empty) and that neither its CSV
 * nor its xlsx workbook lets a cell start a formula. csvOf builds a one-column sheet, renders it
 * with ReportCsv and returns the line after the header, so the data-driven CSV rows compare only
 * the escaped cell. The workbook test saves into the temporary directory kept in m_dir, then
 * reopens the file with the fixture reader to check each cell's stored type, value and absence of
 * a formula.
 */
#include "PlanilhaXlsx.h"

#include "reportengine/ReportCsv.h"
#include "reportengine/ReportSheet.h"

#include <QTemporaryDir>
#include <QTest>

// A report's table as the spreadsheet files carry it: what each cell is taken for, and no cell
// that a spreadsheet would run as a formula, whoever typed it (a municipality's exchange file
// brings its documents' numbers).
class tst_ReportSheet : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The CSV line of a sheet's one data cell.
    QString csvOf(const QString &cell)
    {
        const ReportSheet sheet({QStringLiteral("Número")}, {{cell}});
        // Lines end in CRLF, so splitting on it leaves the header at index 0 and the one data row
        // at index 1.
        return QString::fromUtf8(ReportCsv::content(sheet)).split(QStringLiteral("\r\n")).at(1);
    }

private slots:
    void csvLeavesNoFormula_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("csv");
        QTest::newRow("equals") << "=1+1"
                                << "'=1+1";
        QTest::newRow("plus") << "+55 79 3211-0000"
                              << "'+55 79 3211-0000";
        QTest::newRow("minus") << "-2+3"
                               << "'-2+3";
        QTest::newRow("at") << "@SOMA(A1:A9)"
                            << "'@SOMA(A1:A9)";
        QTest::newRow("tab") << "\t=1+1"
                             << "'\t=1+1";
        // The carriage return still earns the quote prefix, and because the field now holds a line
        // break the whole field is wrapped in double quotes.
        QTest::newRow("carriage return") << "\r=1+1"
                                         << "\"'\r=1+1\"";
        // The semicolon and the quotes force the field to be quoted; inner quotes are doubled, and
        // the apostrophe sits inside the opening quote.
        QTest::newRow("a call through ;") << "=HYPERLINK(\"x\";\"y\")"
                                          << "\"'=HYPERLINK(\"\"x\"\";\"\"y\"\")\"";
        // A leading minus is left alone when the whole cell reads as a number, unlike "-2+3"
        // above.
        QTest::newRow("negative amount stays a number") << "-7,00"
                                                        << "-7,00";
        QTest::newRow("negative whole stays a number") << "-12"
                                                       << "-12";
        QTest::newRow("a lone dash") << "-"
                                     << "-";
        // Only the first character decides: "=" further in is harmless and stays as typed.
        QTest::newRow("inside") << "NF-7=2"
                                << "NF-7=2";
        // A blank first character is not one of the prefixed ones, so the cell is written
        // unchanged.
        QTest::newRow("a leading blank") << " =1"
                                         << " =1";
    }

    void csvLeavesNoFormula()
    {
        QFETCH(QString, cell);
        QFETCH(QString, csv);
        QCOMPARE(csvOf(cell), csv);
    }

    void readsCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("decimals");
        using Kind = ReportSheet::Cell::Kind;
        QTest::newRow("amount") << "1234,50" << int(Kind::Number) << 1234.5 << 2;
        QTest::newRow("unit price") << "1,500000" << int(Kind::Number) << 1.5 << 6;
        QTest::newRow("negative") << "-7,00" << int(Kind::Number) << -7.0 << 2;
        QTest::newRow("month") << "10" << int(Kind::Number) << 10.0 << 0;
        QTest::newRow("quantity") << "12000" << int(Kind::Number) << 12000.0 << 0;
        // All digits, yet expected as text, so the identifier is never shown as a number.
        QTest::newRow("CNPJ") << "13937032000160" << int(Kind::Text) << 0.0 << 0;
        QTest::newRow("CNPJ with a leading zero")
            << "01234567000195" << int(Kind::Text) << 0.0 << 0;
        // Read as a number, the leading zero would be lost, so the code stays text.
        QTest::newRow("code with a leading zero") << "0123" << int(Kind::Text) << 0.0 << 0;
        QTest::newRow("date") << "03/10/2002" << int(Kind::Date) << 0.0 << 0;
        // The pattern matches a date, but 31 February does not exist, so the cell falls back to
        // text.
        QTest::newRow("no such date") << "31/02/2002" << int(Kind::Text) << 0.0 << 0;
        QTest::newRow("formula") << "=1+1" << int(Kind::Text) << 0.0 << 0;
        QTest::newRow("empty") << "" << int(Kind::Empty) << 0.0 << 0;
    }

    void readsCells()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(double, number);
        QFETCH(int, decimals);
        const ReportSheet::Cell cell = ReportSheet::read(text);
        QCOMPARE(int(cell.kind), kind);
        // The number and decimals columns are compared only for Number cells; other kinds leave
        // them unchecked.
        if (cell.kind == ReportSheet::Cell::Kind::Number) {
            QCOMPARE(cell.number, number);
            QCOMPARE(cell.decimals, decimals);
        }
    }

    // A column with any text is text all the way down: "123" under "NF-7" keeps its form,
    // and a totals row is read cell by cell.
    void aColumnWithTextIsText()
    {
        ReportSheet sheet({QStringLiteral("Documento"), QStringLiteral("Valor")});
        sheet.addRow({QStringLiteral("NF-7"), QStringLiteral("10,00")});
        sheet.addRow({QStringLiteral("123"), QStringLiteral("5,00")});
        sheet.addRow({QStringLiteral("Total"), QStringLiteral("15,00")}, true);
        // Rows here are data rows only: [1][0] is "123", read as text because "NF-7" shares its
        // column, and [2][1] is the totals row's amount, still a number.
        const QList<QList<ReportSheet::Cell>> cells = sheet.cells();
        QCOMPARE(cells[1][0].kind, ReportSheet::Cell::Kind::Text);
        QCOMPARE(cells[1][1].kind, ReportSheet::Cell::Kind::Number);
        QCOMPARE(cells[2][1].kind, ReportSheet::Cell::Kind::Number);
    }

    // Every leading character of the table above is a text in the workbook, never a formula.
    void workbookHoldsTextsAsTexts()
    {
        ReportSheet sheet({QStringLiteral("Número"), QStringLiteral("Valor")});
        sheet.setTitle(QStringLiteral("Documentos"));
        const QStringList formulas {"=1+1",         "+55 79 3211-0000", "-2+3",
                                    "@SOMA(A1:A9)", "\t=1+1",           "=HYPERLINK(\"x\";\"y\")"};
        for (const QString &text : formulas)
            sheet.addRow({text, QStringLiteral("1,00")});
        const QString path = m_dir.filePath(QStringLiteral("textos.xlsx"));
        // An empty message means the save succeeded.
        QCOMPARE(sheet.save(path), QString());
        const fixture::PlanilhaXlsx workbook(path);
        // The title goes in A1 and the header in A3, so data row i lands in row 4 + i.
        QCOMPARE(workbook["A1"].valor, "Documentos");
        QCOMPARE(workbook["A3"].valor, "Número");
        for (qsizetype i = 0; i < formulas.size(); ++i) {
            const fixture::CelulaXlsx cell = workbook["A" + QString::number(4 + i)];
            // "s" marks a string cell and "n" a numeric one in the xlsx cell type.
            QCOMPARE(cell.tipo, "s");
            QCOMPARE(cell.valor, formulas[i]);
            QVERIFY(!cell.formula);
            QCOMPARE(workbook["B" + QString::number(4 + i)].tipo, "n");
        }
    }
};

QTEST_GUILESS_MAIN(tst_ReportSheet)
#include "tst_reportsheet.moc"
