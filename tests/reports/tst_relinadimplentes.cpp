/*
 * Tests the defaulters report, TFormRelInadimplentes, by filling a fixture database, printing the
 * report to a PDF in a temporary folder and comparing the text read back from its pages. Before
 * each test, init sets the parameters to SE and Aracaju and gives Aracaju a yearly incentive, and
 * cleanup drops the database so no test sees another's rows. Each test writes month movements
 * through movimento and documents through the fixture. It then prints with imprime and picks rows
 * out of a page with detalhes or fixture::linhasCom.
 */
#include "RelatorioFixture.h"

#include "reports/URelInadimplentes.h"

#include <QTemporaryDir>
#include <QtTest>

using fixture::aracaju;
using fixture::lagarto;

// "Estados / Municípios Inadimplentes" over a real database, read back from its PDF.
class TestRelInadimplentes : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::Banco> banco;
    QTemporaryDir dir;

    // Every call prints to the same file name in the member folder and returns the page texts that
    // fixture::imprime reads back.
    QStringList imprime(const SelecaoRelatorio &s)
    {
        TFormRelInadimplentes rel(*banco->dm, s);
        return fixture::imprime(rel, s, dir.filePath("inadimplentes.pdf"));
    }

    // The detail lines: a month number and its amounts.
    static QList<QStringList> detalhes(const QString &pagina)
    {
        QList<QStringList> linhas;
        // A row is kept when it has at least four columns and its first column is a one- or
        // two-digit month, which leaves out headings and the "Totais" line. Four is the minimum
        // because a month with no commitment note has no committed column: in
        // shortfallAndCommitments month 4 prints four columns and month 3 prints five.
        for (const QStringList &c : fixture::linhasCom(pagina, QString())) {
            if (c.size() >= 4 && QRegularExpression("^\\d{1,2}$").match(c.first()).hasMatch())
                linhas << c;
        }
        return linhas;
    }

    // A municipal incentive of 12.000,00 a year: 1.000,00 a month.
    void movimento(int cidade, const QString &mes, double municipal)
    {
        // Only the fourth amount, the municipal one, varies; the other five are fixed, so a test
        // sets just what the report reads.
        banco->mes(cidade, mes, {0, 500, 250, municipal, 0, 0});
    }

private Q_SLOTS:

    void init()
    {
        banco = std::make_unique<fixture::Banco>();
        banco->parametros("SE", aracaju);
        // With 12000 as the third amount, each month is pledged 1.000,00, so six months total
        // 6.000,00 and three months total 3.000,00 in selectedMonths.
        banco->incentivo(aracaju, 6000, 3000, 12000);
    }

    void cleanup() { banco.reset(); }

    // Shortfall with its sign; only commitment notes are counted as committed.
    void shortfallAndCommitments()
    {
        movimento(aracaju, "3", 600);
        movimento(aracaju, "4", 1500);
        // Month 3 is pledged 1.000,00 and allocated 600,00, a shortfall of 400,00. Its committed
        // amount is 100 + 50 = 150,00 from the two "E" notes, while NF-7 of type "N" and Lagarto's
        // E-9 are not counted. Month 4 allocates 1.500,00, giving -500,00, and its only note is an
        // "N", so it has no committed column.
        banco->documento(aracaju, "3", "E", "1", "E-1", QDate(2002, 3, 4), 100);
        banco->documento(aracaju, "3", "E", "1", "E-2", QDate(2002, 3, 9), 50);
        banco->documento(aracaju, "3", "N", "1", "NF-7", QDate(2002, 3, 9), 70);
        banco->documento(aracaju, "4", "N", "1", "NF-8", QDate(2002, 4, 2), 900);
        banco->documento(lagarto, "3", "E", "1", "E-9", QDate(2002, 3, 2), 999);
        const QStringList paginas = imprime(banco->selecao(aracaju));
        QCOMPARE(paginas.size(), 1);
        QCOMPARE(detalhes(paginas[0]),
                 (QList<QStringList> {{"3", "1.000,00", "600,00", "400,00", "150,00"},
                                      {"4", "1.000,00", "1.500,00", "-500,00"}}));
        // Totals: pledged 2 × 1.000,00, allocated 600 + 1.500 = 2.100,00, shortfall 400 − 500 =
        // -100,00, committed 150,00.
        QCOMPARE(
            fixture::linhasCom(paginas[0], "Totais"),
            (QList<QStringList> {{"Totais -->", "2.000,00", "2.100,00", "-100,00", "150,00"}}));
    }

    void headerAndColumns()
    {
        movimento(aracaju, "3", 600);
        // value(0) yields an empty text when nothing printed, so the checks below fail instead of
        // indexing past the end.
        const QString pagina = imprime(banco->selecao(aracaju, 3, 5)).value(0);
        for (const QString esperado :
             {"Estados / Municípios Inadimplentes", "Pagina 1", "Período : Março à Maio de 2002",
              "Mes", "Recursos Pactuados", "Recursos Alocados", "Inadimplência",
              "Recursos Empenhados"})
            QVERIFY2(pagina.contains(esperado), qPrintable(esperado));
        // Any run of spaces may sit between a label and its value, since the gap comes from the
        // layout.
        QVERIFY(QRegularExpression("Estado :\\s+Sergipe").match(pagina).hasMatch());
        QVERIFY(QRegularExpression("Municipio :\\s+Aracaju").match(pagina).hasMatch());
    }

    void selectedMonths_data()
    {
        QTest::addColumn<int>("cidade");
        QTest::addColumn<int>("inicio");
        QTest::addColumn<int>("fim");
        QTest::addColumn<QStringList>("meses");
        QTest::addColumn<QString>("pactuado");
        // The months are written in the order 10, 5, 4, 3, 2, 1 but are expected in calendar
        // order, with 6 × 1.000,00 pledged.
        QTest::newRow("the year, months in calendar order")
            << aracaju << 1 << 12 << QStringList {"1", "2", "3", "4", "5", "10"} << "6.000,00";
        QTest::newRow("Março à Maio")
            << aracaju << 3 << 5 << QStringList {"3", "4", "5"} << "3.000,00";
        // A reversed range is not swapped: it selects no month and prints no page.
        QTest::newRow("Dezembro à Janeiro: no page")
            << aracaju << 12 << 1 << QStringList() << QString();
        // Lagarto has movements for every month but no incentive from init, so it prints nothing.
        QTest::newRow("no yearly incentive: no page")
            << lagarto << 1 << 12 << QStringList() << QString();
        QTest::newRow("no municipality: no page") << 0 << 1 << 12 << QStringList() << QString();
    }

    void selectedMonths()
    {
        QFETCH(int, cidade);
        QFETCH(int, inicio);
        QFETCH(int, fim);
        QFETCH(QStringList, meses);
        QFETCH(QString, pactuado);
        // Both cities get the same months in descending order, so the Lagarto row shows it is the
        // missing incentive, not missing movements, that prints nothing.
        for (const QString mes : {"10", "5", "4", "3", "2", "1"}) {
            movimento(aracaju, mes, 1000);
            movimento(lagarto, mes, 1000);
        }
        const QStringList paginas = imprime(banco->selecao(cidade, inicio, fim));
        // An empty expected month list means no page text and no PDF file written.
        if (meses.isEmpty()) {
            QCOMPARE(paginas, QStringList());
            QVERIFY(!QFile::exists(dir.filePath("inadimplentes.pdf")));
            return;
        }
        QStringList impressos;
        for (const QStringList &linha : detalhes(paginas.value(0)))
            impressos << linha.first();
        QCOMPARE(impressos, meses);
        // The second column of the totals line is the pledged sum for the selected months.
        QCOMPARE(fixture::linhasCom(paginas[0], "Totais").value(0).value(1), pactuado);
    }
};

QTEST_MAIN(TestRelInadimplentes)
#include "tst_relinadimplentes.moc"
