/*
 * Tests the "allocated against spent" report, TFormRelRecAlocGastos, by writing monthly movements
 * through the fixture, printing to one PDF per data tag and parsing the page text. detalhes finds
 * the nine-column month rows, and meses lists their months in printed order. totais finds the
 * summary by locating the last detail row and taking the next line that has columns. init writes
 * only the parameters; monthsInNumericOrder adds a yearly incentive row itself, and the other
 * tests print without one.
 */
#include "RelatorioFixture.h"

#include "reports/URelRecAlocGastos.h"

#include <QTemporaryDir>
#include <QtTest>

using fixture::aracaju;
using fixture::colunas;
using fixture::lagarto;

// "Recursos Alocados x Recursos Gastos" over a real database, read back from its PDF.
class TestRelRecAlocGastos : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::Banco> banco;
    QTemporaryDir dir;

    SelecaoRelatorio seleciona(int cidade, int inicio, int fim)
    {
        return banco->selecao(cidade, inicio, fim);
    }

    // The report's pages as text; none when it printed nothing.
    QStringList imprime(const SelecaoRelatorio &s, QString *pdf = nullptr)
    {
        TFormRelRecAlocGastos rel(*banco->dm, s);
        // Naming the file after the data tag keeps rows of one test from sharing a file. The
        // optional pdf pointer lets a test check the page size or that no file was written.
        const QString path = dir.filePath(QString("%1.pdf").arg(QTest::currentDataTag()));
        if (pdf)
            *pdf = path;
        return fixture::imprime(rel, s, path);
    }

    // The detail lines: a month number followed by the eight amounts.
    static QList<QStringList> detalhes(const QString &pagina)
    {
        QList<QStringList> linhas;
        for (const QString &linha : pagina.split('\n')) {
            const QStringList c = colunas(linha);
            // Exactly nine columns, a month and eight amounts, mark a detail row; headings and the
            // six-amount summary have other counts.
            if (c.size() == 9 && QRegularExpression("^\\d{1,2}$").match(c.first()).hasMatch())
                linhas << c;
        }
        return linhas;
    }

    // The summary: the first line of amounts after the last detail line.
    static QStringList totais(const QString &pagina)
    {
        const QStringList linhas = pagina.split('\n');
        // Needs a page with at least one detail row followed by the summary: the search walks from
        // the top to the first line whose columns equal the last detail row.
        const QStringList ultimo = detalhes(pagina).last();
        qsizetype i = 0;
        while (colunas(linhas[i]) != ultimo)
            ++i;
        // Lines with no columns after that row are skipped; the next line is the summary, with six
        // amounts.
        while (colunas(linhas[++i]).isEmpty()) { }
        return colunas(linhas[i]);
    }

    static QStringList meses(const QString &pagina)
    {
        QStringList m;
        for (const QStringList &linha : detalhes(pagina))
            m << linha.first();
        return m;
    }

private Q_SLOTS:

    void init()
    {
        banco = std::make_unique<fixture::Banco>();
        banco->parametros("SE", aracaju);
    }

    void cleanup() { banco.reset(); }

    void monthsInNumericOrder()
    {
        // Months go in as 10, 2, 1, and the expected order 1, 2, 10 is numeric; compared as text,
        // "10" would come before "2". Lagarto's month 5 must not appear for Aracaju.
        for (const char *mes : {"10", "2", "1"})
            banco->mes(aracaju, mes, {100, 50, 30, 20, 40, 120});
        banco->mes(lagarto, "5", {100, 50, 30, 20, 40, 120});
        // The yearly row is inserted with plain SQL, binding :C to Aracaju's code.
        banco->db().execute("insert into TB_TOTAL_INCENTIVO_ANUAL (NU_ANO_COMPET, CO_UF, "
                            "CO_CIDADE, VL_FEDERAL, VL_ESTADUAL, VL_MUNICIPAL) values ('2002', "
                            "'SE', :C, 1200, 600, 600)",
                            {{"C", aracaju}});
        const QStringList paginas = imprime(seleciona(aracaju, 1, 12));
        QCOMPARE(paginas.size(), 1);
        QCOMPARE(meses(paginas.first()), (QStringList {"1", "2", "10"}));
    }

    // The balance of the follow-up windows: the income and the medicines received in kind
    // count. A month without a yearly incentive row prints too.
    void balanceCountsTheIncomeAndTheInKindMedicines_data()
    {
        QTest::addColumn<double>("rendimentos");
        QTest::addColumn<QStringList>("linha");
        QTest::addColumn<QStringList>("total");
        // The input {100, 50, 30, 20, 40, 120} prints as previous 100, federal 50, state 30,
        // municipal 20, income, remittance 40, spent 120 and current balance. The balance is 100 +
        // 50 + 30 + 20 + 0 + 40 − 120 = 120,00. The summary sums the six middle columns and has no
        // previous or current balance.
        QTest::newRow("no income")
            << 0.0 << QStringList {"3",    "100,00", "50,00",  "30,00", "20,00",
                                   "0,00", "40,00",  "120,00", "120,00"}
            << QStringList {"50,00", "30,00", "20,00", "0,00", "40,00", "120,00"};
        // With 12,34 of income the balance becomes 100 + 50 + 30 + 20 + 12,34 + 40 − 120 = 132,34,
        // and the income also reaches the summary.
        QTest::newRow("income") << 12.34
                                << QStringList {"3",     "100,00", "50,00",  "30,00", "20,00",
                                                "12,34", "40,00",  "120,00", "132,34"}
                                << QStringList {"50,00", "30,00", "20,00",
                                                "12,34", "40,00", "120,00"};
    }

    void balanceCountsTheIncomeAndTheInKindMedicines()
    {
        QFETCH(double, rendimentos);
        QFETCH(QStringList, linha);
        QFETCH(QStringList, total);
        // The seventh amount is the income; the rows without it print 0,00 in that column.
        banco->mes(aracaju, "3", {100, 50, 30, 20, 40, 120, rendimentos});
        const QString pagina = imprime(seleciona(aracaju, 1, 12)).value(0);
        QCOMPARE(detalhes(pagina), QList<QStringList> {linha});
        QCOMPARE(totais(pagina), total);
    }

    void amountsAndTotalsCarryThousandsSeparators()
    {
        // Month 1's balance: 1.234.567,50 + 1.000.000,00 + 2.500,25 − 999,99 = 2.236.067,76. The
        // summary adds both months: federal 2 × 1.000.000,00, state 2.500,25 + 0,50 = 2.500,75,
        // and remittance 12.345,678 rounded to 12.345,68.
        banco->mes(aracaju, "1", {1234567.5, 1000000, 2500.25, 0, 0, 999.99});
        banco->mes(aracaju, "2", {0, 1000000, 0.5, 0, 12345.678, 0});
        const QString pagina = imprime(seleciona(aracaju, 1, 12)).value(0);
        QCOMPARE(detalhes(pagina).first(),
                 (QStringList {"1", "1.234.567,50", "1.000.000,00", "2.500,25", "0,00", "0,00",
                               "0,00", "999,99", "2.236.067,76"}));
        QCOMPARE(totais(pagina),
                 (QStringList {"2.000.000,00", "2.500,75", "0,00", "0,00", "12.345,68", "999,99"}));
    }

    void headerLines()
    {
        banco->mes(aracaju, "4", {100, 50, 30, 20, 40, 120});
        QString pdf;
        const QString pagina = imprime(seleciona(aracaju, 3, 5), &pdf).value(0);
        // This report prints on A4 landscape, 842 × 595 points.
        QCOMPARE(fixture::tamanhoDaPagina(pdf), QString("842 x 595 pts (A4)"));
        for (const QString &esperado :
             QStringList {"Recursos Alocados x Recursos Gastos", "Pagina 1", "03/06/2002",
                          "09:15:42", "MINISTÉRIO DA SAÚDE", "SECRETARIA DE POLÍTICAS DE SAÚDE",
                          "DEPARTAMENTO DE ATENÇÃO BÁSICA",
                          "Sistema de Acompanhamento da Assistência Farmacêutica Básica",
                          "Período : Março à Maio de 2002", "Município : Aracaju"})
            QVERIFY2(pagina.contains(esperado), qPrintable(esperado));
        QVERIFY(QRegularExpression("Estado :\\s+Sergipe").match(pagina).hasMatch());
        for (const QString &coluna :
             QStringList {"Mes", "Anterior", "Recursos Financeiros Alocados", "Federal", "Estadual",
                          "Municipal", "Rendimentos", "( Guia de Remessa )", "Recursos Gastos",
                          "Atual", "( Devedor )"})
            QVERIFY2(pagina.contains(coluna), qPrintable(coluna));
    }

    void selectedMonths_data()
    {
        QTest::addColumn<int>("cidade");
        QTest::addColumn<int>("inicio");
        QTest::addColumn<int>("fim");
        QTest::addColumn<QStringList>("meses");
        // Only months 3 to 5 are printed, though all twelve have movements.
        QTest::newRow("Março à Maio") << aracaju << 3 << 5 << QStringList {"3", "4", "5"};
        // A reversed range is left as given, so nothing prints and no file is written.
        QTest::newRow("Dezembro à Janeiro, not swapped") << aracaju << 12 << 1 << QStringList();
        QTest::newRow("one month") << aracaju << 10 << 10 << QStringList {"10"};
        // City 0 selects the rows written for city 0, the state's own, and the page then has no
        // "Município" line.
        QTest::newRow("no municipality: the state's own months")
            << 0 << 1 << 2 << QStringList {"1", "2"};
    }

    void selectedMonths()
    {
        QFETCH(int, cidade);
        QFETCH(int, inicio);
        QFETCH(int, fim);
        QFETCH(QStringList, meses);
        // Aracaju gets all twelve months with the same amounts, and the state's own rows get
        // months 1 and 2 with different ones, so each row of data can tell whose months printed.
        for (int mes = 1; mes <= 12; ++mes)
            banco->mes(aracaju, QString::number(mes), {100, 50, 30, 20, 40, 120});
        for (const char *mes : {"1", "2"})
            banco->mes(0, mes, {10, 5, 3, 2, 4, 12});
        QString pdf;
        const QStringList paginas = imprime(seleciona(cidade, inicio, fim), &pdf);
        if (meses.isEmpty()) {
            QVERIFY(paginas.isEmpty());
            QVERIFY(!QFile::exists(pdf));
            return;
        }
        QCOMPARE(paginas.size(), 1);
        QCOMPARE(this->meses(paginas.first()), meses);
        // The municipality line is present exactly when a city was chosen.
        QCOMPARE(paginas.first().contains("Município"), cidade != 0);
    }
};

QTEST_MAIN(TestRelRecAlocGastos)
#include "tst_relrecalocgastos.moc"
