/*
 * Drives TDBtxtcopy against data sets opened on a test database and compares the exact bytes it
 * writes. TestDatabase supplies the settings that initTestCase attaches m_db to, so each slot's
 * Dataset runs its SQL there. Each run goes through executa, which points the writer at one file
 * in a temporary directory and reads that file back. Most checks run in both in-memory and
 * forward-only modes and prefix both sides with modo. They cover column layouts, value formatting,
 * the code page, field selection and labels, the remembered file name and the clipboard.
 */
#include "Fixture.h"
#include "TestDatabase.h"

#include "data/Dataset.h"
#include "exchange/ExchangeError.h"
#include "exchange/txtdbunit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QtTest>

// The text writer on real data sets of a real database.
class TestTxtDbUnit : public QObject {
    Q_OBJECT

    TestDatabase m_tdb;
    Database m_db;
    QTemporaryDir m_dir;

    // One row: an integer, a null text and a text.
    std::unique_ptr<Dataset> tresCampos()
    {
        // Returned on the heap so the caller keeps it alive while a writer holds the raw pointer
        // given to setDataSet.
        auto ds = std::make_unique<Dataset>(m_db, "Qry");
        ds->setSql({"select cast(2001 as integer) ANO, cast(null as varchar(5)) NADA, "
                    "cast('SP' as varchar(2)) UF from rdb$database"});
        // Opened here with no declared fields, which is why FieldsOrder stays empty when this data
        // set is set on a writer.
        ds->open();
        return ds;
    }

    // Put before what each way of reading wrote, so that a failure says which way it was.
    static QByteArray modo(bool forwardOnly)
    {
        return forwardOnly ? "[forward only] " : "[in memory] ";
    }

    QByteArray executa(TDBtxtcopy &writer)
    {
        // Every run writes the same file name, so each call replaces the previous output and the
        // bytes read back are only this run's.
        writer.setFileName(m_dir.filePath("saida.txt"));
        writer.Execute();
        return fixture::le(writer.FileName());
    }

private Q_SLOTS:
    void initTestCase() { m_db.attach(m_tdb.settings()); }

    void layouts_data()
    {
        // Each row gives the SQL, a TSaveFormatTypes value, a separator character code (10 line
        // feed, 9 tab) and the exact expected bytes; the header and every record end in CR LF.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("separator");
        QTest::addColumn<QByteArray>("expected");
        const QString three = "select cast(2001 as integer) ANO, cast(null as varchar(5)) NADA, "
                              "cast('SP' as varchar(2)) UF from rdb$database";
        QTest::newRow("delimited, line feed: an empty value is two line feeds")
            << three << int(sfDelimited) << 10 << QByteArray("ANO\nNADA\nUF\r\n2001\n\nSP\r\n");
        QTest::newRow("delimited, tab")
            << three << int(sfDelimited) << 9 << QByteArray("ANO\tNADA\tUF\r\n2001\t\tSP\r\n");
        // In SDF each field is padded to its width and followed by one blank, except the last. ANO
        // takes 4, then a blank, NADA 6, then a blank, UF 3: 4+1+6+1+3 = 15 characters per line.
        // The tab separator plays no part.
        QTest::newRow("sdf: widths 4, 6 and 3, labels and values fitted")
            << three << int(sfSDF) << 9 << QByteArray("ANO  NADA   UF \r\n2001        SP \r\n");
        QTest::newRow("sdf: an integer is cut to its width of 4")
            << "select cast(123456 as integer) N, cast(7 as smallint) S from rdb$database"
            << int(sfSDF) << 9 << QByteArray("N    S \r\n1234 7 \r\n");
        QTest::newRow("csv: a quote inside a value is not doubled")
            << "select cast('a\"b,c' as varchar(10)) T, cast(1 as integer) N from rdb$database"
            << int(sfCSV) << 9 << QByteArray("\"T\",\"N\"\r\n\"a\"b,c\",\"1\"\r\n");
        // With no records only the header line is written, still ended by CR LF.
        QTest::newRow("empty data set: only the header")
            << "select CO_UF, NO_UF from TB_UNIDADE_FEDERACAO where 1 = 0" << int(sfDelimited) << 10
            << QByteArray("CO_UF\nNO_UF\r\n");
    }

    void layouts()
    {
        QFETCH(QString, sql);
        QFETCH(int, format);
        QFETCH(int, separator);
        QFETCH(QByteArray, expected);
        // Both ways of reading must give the same bytes; a fresh Dataset and writer are built for
        // each, so no state carries over from the first pass.
        for (const bool forwardOnly : {false, true}) {
            Dataset ds(m_db, "Qry");
            ds.setForwardOnly(forwardOnly);
            ds.setSql({sql});
            ds.open();
            TDBtxtcopy writer;
            writer.setDataSet(&ds);
            writer.setSaveFormat(TSaveFormatTypes(format));
            writer.setSeparator(TSeparatorTypes(separator));
            QCOMPARE(modo(forwardOnly) + executa(writer), modo(forwardOnly) + expected);
        }
    }

    void valueTexts_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        // Doubles use a comma for the decimal point, no grouping and at most 15 significant
        // digits: 1/3 gives 0,333333333333333 and 0.1 + 0.2 rounds to 0,3.
        QTest::newRow("amount with decimals") << "cast(1234.5 as double precision)"
                                              << "1234,5";
        QTest::newRow("amount without decimals") << "cast(150 as double precision)"
                                                 << "150";
        QTest::newRow("no grouping, 15 digits") << "cast(123456789012345 as double precision)"
                                                << "123456789012345";
        // Scientific notation starts at 10^15 and below 0.00001: 1234567890123456 rounds to 15
        // digits as 1,23456789012346E15, and 0.0000012 becomes 1,2E-6.
        QTest::newRow("16 digits: scientific") << "cast(1234567890123456 as double precision)"
                                               << "1,23456789012346E15";
        QTest::newRow("10^15: scientific") << "cast(1e15 as double precision)"
                                           << "1E15";
        QTest::newRow("a half") << "cast(0.5 as double precision)"
                                << "0,5";
        QTest::newRow("15 significant digits") << "cast(1 as double precision) / 3"
                                               << "0,333333333333333";
        QTest::newRow("0.1 + 0.2") << "cast(0.1 as double precision) + 0.2"
                                   << "0,3";
        QTest::newRow("smallest fixed") << "cast(0.00001 as double precision)"
                                        << "0,00001";
        QTest::newRow("below it: scientific") << "cast(0.0000012 as double precision)"
                                              << "1,2E-6";
        QTest::newRow("negative") << "cast(-2.5 as double precision)"
                                  << "-2,5";
        QTest::newRow("zero") << "cast(0 as double precision)"
                              << "0";
        QTest::newRow("negative integer") << "cast(-42 as integer)"
                                          << "-42";
        // A date is day/month/year, with the time added only when it is not midnight; a null date
        // gives an empty value.
        QTest::newRow("date at midnight") << "cast('2001-03-04' as date)"
                                          << "04/03/2001";
        QTest::newRow("date with a time") << "cast('2001-03-04 10:20:30' as date)"
                                          << "04/03/2001 10:20:30";
        QTest::newRow("null date") << "cast(null as date)"
                                   << "";
        // Text is written untrimmed, leading and trailing blanks included.
        QTest::newRow("text kept as stored") << "cast('  a b ' as varchar(10))"
                                             << "  a b ";
        QTest::newRow("accents, one byte each") << "cast('Nº ação' as varchar(10))"
                                                << "Nº ação";
    }

    void valueTexts()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        // No format or separator is set, so with one column the output is just the header line and
        // the value line.
        for (const bool forwardOnly : {false, true}) {
            Dataset ds(m_db, "Qry");
            ds.setForwardOnly(forwardOnly);
            ds.setSql({"select " + expression + " V from rdb$database"});
            ds.open();
            TDBtxtcopy writer;
            writer.setDataSet(&ds);
            // toLatin1 gives the expected bytes because the accented characters used here have the
            // same codes in Latin-1 and Windows-1252.
            QCOMPARE(modo(forwardOnly) + executa(writer),
                     modo(forwardOnly) + "V\r\n" + expected.toLatin1() + "\r\n");
        }
    }

    void filesAreWindows1252()
    {
        Dataset ds(m_db, "Qry");
        ds.setSql({"select cast('Açaí € Nº' as varchar(20)) T from rdb$database"});
        ds.open();
        TDBtxtcopy writer;
        writer.setDataSet(&ds);
        // The expected bytes are written out literally because the euro sign is not in Latin-1, so
        // toLatin1 could not produce them.
        QCOMPARE(executa(writer), QByteArray("T\r\nA\xE7\x61\xED \x80 N\xBA\r\n"));
    }

    void aCharacterOutsideTheCodePageWritesNothing()
    {
        Dataset ds(m_db, "Qry");
        ds.setSql({"select cast('seta → aqui' as varchar(20)) T from rdb$database"});
        ds.open();
        TDBtxtcopy writer;
        writer.setDataSet(&ds);
        writer.setFileName(m_dir.filePath("nunca.txt"));
        // A character the code page lacks makes Execute throw ExchangeError naming its code point,
        // here U+2192, and the target file is not created.
        try {
            writer.Execute();
            QFAIL("written");
        } catch (const ExchangeError &e) {
            QVERIFY2(e.message().contains("U+2192"), qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(writer.FileName()));
    }

    void lineBreaksAsBlanks()
    {
        Dataset ds(m_db, "Qry");
        ds.setSql({"select cast('a' || ascii_char(13) || ascii_char(10) || 'b' || ascii_char(13) "
                   "|| 'c' || ascii_char(10) || 'd' as varchar(20)) T from rdb$database"});
        ds.open();
        TDBtxtcopy writer;
        writer.setDataSet(&ds);
        // By default CR and LF inside a value are written unchanged, so this record spans several
        // lines.
        QCOMPARE(executa(writer), QByteArray("T\r\na\r\nb\rc\nd\r\n"));
        writer.setLineBreaksAsBlanks(true);
        // With the option on, each CR LF pair, lone CR and lone LF becomes one blank: a CR LF b CR
        // c LF d gives "a b c d".
        QCOMPARE(executa(writer), QByteArray("T\r\na b c d\r\n"));
    }

    void fieldsOrderChoosesAndLabels()
    {
        auto ds = tresCampos();
        TDBtxtcopy writer;
        writer.setDataSet(ds.get());
        // Entries are NAME=Label. A bare name is stored with an empty label after "=", which
        // writes an empty header cell. Only the listed fields are written, in that order, so NADA
        // is left out.
        writer.setFieldsOrder({"UF=Estado", "ANO"});
        QCOMPARE(writer.FieldsOrder(), QStringList({"UF=Estado", "ANO="}));
        writer.setSeparator(';');
        QCOMPARE(executa(writer), QByteArray("Estado;\r\nSP;2001\r\n"));
    }

    void fieldsOrderRefusesAnUnknownName()
    {
        auto ds = tresCampos();
        TDBtxtcopy writer;
        writer.setDataSet(ds.get());
        try {
            // XYZ matches no field and throws EInvalidTransformation, while AN, only part of ANO,
            // is accepted by the setter.
            writer.setFieldsOrder({"ANO=Ano", "AN", "XYZ=Nada", "UF"});
            QFAIL("accepted");
        } catch (const EInvalidTransformation &e) {
            QCOMPARE(e.message(), QString("Invalid field selected for transformation:\r\nXYZ"));
        }
        // A part of a field name passes the setter; the entries before the refused one stay.
        QCOMPARE(writer.FieldsOrder(), QStringList({"ANO=Ano", "AN="}));
        writer.setFileName(m_dir.filePath("parte.txt"));
        // The accepted partial name then fails in Execute with a DbError, before any file is
        // created.
        QVERIFY_THROWS_EXCEPTION(DbError, writer.Execute());
        QVERIFY(!QFile::exists(writer.FileName()));
    }

    void replacingTheDataSetRefillsFieldsOrder()
    {
        auto first = tresCampos();
        Dataset second(m_db, "Qry2");
        second.setSql({"select CO_UF, NO_UF from TB_UNIDADE_FEDERACAO"});
        // Fields declared on an unopened data set fill FieldsOrder when it is set, each as
        // NAME=display label, with the label falling back to the name.
        second.addField("CO_UF", FieldType::String, 2).setDisplayLabel("Sigla");
        second.addField("NO_UF", FieldType::String, 50);
        TDBtxtcopy writer;
        writer.setDataSet(first.get());
        // The opened query from tresCampos declares no fields, so FieldsOrder stays empty.
        QVERIFY(writer.FieldsOrder().isEmpty());
        writer.setDataSet(&second);
        QCOMPARE(writer.FieldsOrder(), QStringList({"CO_UF=Sigla", "NO_UF=NO_UF"}));
        // Clearing the data set clears FieldsOrder too.
        writer.setDataSet(nullptr);
        QVERIFY(writer.FieldsOrder().isEmpty());
    }

    void automaticFieldsOrderFollowsTheFields()
    {
        Dataset ds(m_db, "Qry");
        ds.setSql({"select cast(1 as integer) A from rdb$database"});
        ds.open();
        TDBtxtcopy writer;
        writer.setDataSet(&ds);
        // An empty FieldsOrder takes the data set's fields at each Execute, so reopening with
        // other SQL changes the column without FieldsOrder being filled.
        QCOMPARE(executa(writer), QByteArray("A\r\n1\r\n"));
        QCOMPARE(executa(writer), QByteArray("A\r\n1\r\n"));
        ds.setSql({"select cast(2 as integer) B from rdb$database"});
        ds.open();
        QCOMPARE(executa(writer), QByteArray("B\r\n2\r\n"));
        QVERIFY(writer.FieldsOrder().isEmpty());
    }

    void aRunWithoutColumnsWritesNothing()
    {
        // Never opened and with no fields, the data set gives no column, so Execute throws
        // ExchangeError and leaves no file.
        Dataset ds(m_db, "Qry");
        TDBtxtcopy writer;
        writer.setDataSet(&ds);
        writer.setFileName(m_dir.filePath("sem.txt"));
        QVERIFY_THROWS_EXCEPTION(ExchangeError, writer.Execute());
        QVERIFY(!QFile::exists(writer.FileName()));
    }

    void saveTypeRemembersTheFileName()
    {
        TDBtxtcopy writer;
        writer.setSaveType(stSaveToFile);
        // Switching to stSaveToFile with nothing remembered gives an empty name; switching to the
        // clipboard clears the name and keeps it for the next switch back.
        QCOMPARE(writer.FileName(), QString());
        writer.setFileName("a.txt");
        writer.setSaveType(stSaveToClipBoard);
        QCOMPARE(writer.FileName(), QString());
        TDBtxtcopy other;
        other.setSaveType(stSaveToFile); // the remembered name is shared by all instances
        QCOMPARE(other.FileName(), QString("a.txt"));
        writer.setSaveType(stSaveToFile);
        QCOMPARE(writer.FileName(), QString("a.txt"));
    }

    void clipboardGetsTheSameText()
    {
        auto ds = tresCampos();
        TDBtxtcopy writer;
        writer.setDataSet(ds.get());
        writer.setSeparator(10);
        writer.setSaveType(stSaveToClipBoard);
        writer.Execute();
        // Execute with the clipboard save type and no file name puts the same text on the
        // clipboard, CR LF endings included.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("ANO\nNADA\nUF\r\n2001\n\nSP\r\n"));
    }
};

QTEST_MAIN(TestTxtDbUnit)
#include "tst_txtdbunit.moc"
