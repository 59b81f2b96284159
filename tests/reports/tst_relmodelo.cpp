/*
 * Tests the report bases TFormRelModelo and TFormRelModelo2 by printing them to PDFs and matching
 * lines of the extracted page text. The first base must print the common header, built from the
 * parameter row written in init, with a fixed timestamp. The second must repeat the state,
 * municipality and period lines on every page, in both orientations. imprime fixes the report's
 * timestamp before printing, so date and time lines can be matched exactly. temLinha anchors
 * patterns to single lines.
 */
#include "RelatorioFixture.h"

#include "reportengine/ReportMemoryDataSource.h"
#include "reports/URelModelo2.h"

#include <QTemporaryDir>
#include <QtTest>

using fixture::aracaju;

// The report bases: the common page header from the parameter row, and the state,
// municipality and period lines, on every page, portrait and landscape.
class TestRelModelo : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::Banco> banco;
    QTemporaryDir dir;

    QString imprime(Report &report)
    {
        // The fixed moment is why commonHeader can expect 03/06/2002 and 09:15:42.
        report.setTimestamp(QDateTime(QDate(2002, 6, 3), QTime(9, 15, 42)));
        // Each data row gets its own file, named after its data tag.
        const QString pdf = dir.filePath(QString("%1.pdf").arg(QTest::currentDataTag()));
        // qFatal stops the whole test program, not just the current test, when the report produced
        // no page.
        if (!report.printToPdf(pdf))
            qFatal("no page printed");
        return pdf;
    }

    static bool temLinha(const QString &pagina, const QString &padrao)
    {
        // MultilineOption makes ^ and $ match at each line of the page rather than only at its
        // ends.
        return QRegularExpression(padrao, QRegularExpression::MultilineOption)
            .match(pagina)
            .hasMatch();
    }

    // The month numbers and names go in separately, and the period line prints the names as given:
    // "Março à Maio".
    static SelecaoRelatorio selecao(int cidade, const QString &nomeCidade)
    {
        SelecaoRelatorio s;
        s.uf = "SE";
        s.cidade = cidade;
        s.nomeCidade = nomeCidade;
        s.mesInicio = 3;
        s.mesFim = 5;
        s.nomeMesInicio = "Março";
        s.nomeMesFim = "Maio";
        return s;
    }

private Q_SLOTS:

    void init()
    {
        banco = std::make_unique<fixture::Banco>();
        banco->parametros("SE", aracaju);
    }

    void cleanup() { banco.reset(); }

    void commonHeader()
    {
        TFormRelModelo rel(*banco->dm);
        rel.RelModelo.setTitle("Relatório de Teste");
        const QString pdf = imprime(rel.RelModelo);
        // 595 × 842 points is A4 upright.
        QCOMPARE(fixture::tamanhoDaPagina(pdf), QString("595 x 842 pts (A4)"));
        const QString pagina = fixture::paginas(pdf).value(0);
        for (const QString &esperado :
             QStringList {"MINISTÉRIO DA SAÚDE", "SECRETARIA DE POLÍTICAS DE SAÚDE",
                          "DEPARTAMENTO DE ATENÇÃO BÁSICA",
                          "Sistema de Acompanhamento da Assistência Farmacêutica Básica"})
            QVERIFY2(temLinha(pagina, "^" + esperado + "$"), qPrintable(esperado));
        // The title and the page number share one line, with the number at its end.
        QVERIFY(temLinha(pagina, "^\\s+Relatório de Teste\\s+Pagina 1$"));
        QVERIFY(temLinha(pagina, "\\s03/06/2002$"));
        QVERIFY(temLinha(pagina, "\\s09:15:42$"));
    }

    void stateMunicipalityAndPeriodOnEveryPage_data()
    {
        QTest::addColumn<QPageLayout::Orientation>("orientacao");
        QTest::addColumn<QString>("tamanho");
        // Landscape swaps the page's width and height.
        QTest::newRow("portrait") << QPageLayout::Portrait << QString("595 x 842 pts (A4)");
        QTest::newRow("landscape") << QPageLayout::Landscape << QString("842 x 595 pts (A4)");
    }

    void stateMunicipalityAndPeriodOnEveryPage()
    {
        QFETCH(QPageLayout::Orientation, orientacao);
        QFETCH(QString, tamanho);
        TDMPrincipal &dm = *banco->dm;
        // Both tables are opened and positioned on SE and Lagarto, and the locate checks guard
        // that the fixture holds those rows before printing.
        dm.TB_Unidade_Federacao.open();
        dm.TB_Cidade.open();
        QVERIFY(dm.TB_Unidade_Federacao.locate("CO_UF", "SE"));
        QVERIFY(dm.TB_Cidade.locate("CO_SEQ_CIDADE", fixture::lagarto));

        ReportMemoryDataSource linhas({"NOME"});
        // Ninety rows five units high are more than one page holds, which the check for at least
        // two pages relies on.
        for (int i = 1; i <= 90; ++i)
            linhas.addRow({QString("Linha %1").arg(i)});
        TFormRelModelo2 rel(dm, orientacao);
        rel.RelModelo.setDataSource(&linhas);
        rel.DetailBand1->setHeight(5).addDataText("NOME", {0, 0, 60, 5});
        rel.mostraSelecao(selecao(fixture::lagarto, "Lagarto"));
        const QString pdf = imprime(rel.RelModelo);
        QCOMPARE(fixture::tamanhoDaPagina(pdf), tamanho);

        const QStringList paginas = fixture::paginas(pdf);
        QVERIFY(paginas.size() >= 2);
        // The page number in the header must be the page's own position, counting from 1.
        for (int i = 0; i < paginas.size(); ++i) {
            const QString &pagina = paginas[i];
            QVERIFY(temLinha(pagina,
                             "Compra de Medicamentos do Elenco Mínimo\\s+Pagina "
                                 + QString::number(i + 1) + "$"));
            QVERIFY(temLinha(pagina, "^Estado :\\s+Sergipe\\s+Municipio :\\s+Lagarto$"));
            QVERIFY(temLinha(pagina, "^Período : Março à Maio de 2002$"));
        }
        // The last row reaching the last page shows no row was dropped at a page break.
        QVERIFY(paginas.last().contains("Linha 90"));
    }

    // The municipality list keeps a current row when no municipality is chosen.
    void noMunicipalityChosenPrintsNoName()
    {
        TDMPrincipal &dm = *banco->dm;
        dm.TB_Unidade_Federacao.open();
        dm.TB_Cidade.open();
        QVERIFY(dm.TB_Unidade_Federacao.locate("CO_UF", "SE"));
        // The city table has rows, so a current row exists, yet the line must end right after
        // "Municipio :" because the selection's city is 0.
        QVERIFY(!dm.TB_Cidade.isEmpty());
        TFormRelModelo2 rel(dm);
        rel.mostraSelecao(selecao(0, QString()));
        const QString pagina = fixture::paginas(imprime(rel.RelModelo)).value(0);
        QVERIFY(temLinha(pagina, "^Estado :\\s+Sergipe\\s+Municipio :$"));
    }
};

QTEST_MAIN(TestRelModelo)
#include "tst_relmodelo.moc"
