#include "RelatorioFixture.h"

#include <QTemporaryDir>
#include <QtTest>

using fixture::aracaju;

// medra-cli report: the same report as the preview, written to a PDF without a screen.
class TestRelatorioCli : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::Banco> banco;
    QTemporaryDir dir;
    QString saida;
    QString erros;

    int cli(const QStringList &args)
    {
        // The program attaches by itself; the test's attachment is not needed any more.
        banco->dm->DataModuleDestroy();
        QProcess process;
        process.start(MEDRA_CLI,
                      QStringList {"report"} + args + QStringList {"--db", banco->tdb.path()});
        if (!process.waitForFinished(60000))
            qFatal("medra-cli did not finish");
        saida = QString::fromUtf8(process.readAllStandardOutput());
        erros = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

private Q_SLOTS:

    void init()
    {
        banco = std::make_unique<fixture::Banco>();
        for (const char *mes : {"10", "2", "1"})
            banco->mes(aracaju, mes, {100, 50, 30, 20, 40, 120});
    }

    void cleanup() { banco.reset(); }

    void printsTheReport()
    {
        banco->parametros("SE", 0);
        const QString pdf = dir.filePath("recursos.pdf");
        QCOMPARE(cli({"recursos-alocados", "--uf", "se", "--municipio", QString::number(aracaju),
                      "--de", "1", "--ate", "dezembro", "-o", pdf}),
                 0);
        QCOMPARE(saida, "gravado: " + pdf + "\n");
        const QStringList paginas = fixture::paginas(pdf);
        QCOMPARE(paginas.size(), 1);
        QVERIFY(paginas[0].contains("Recursos Alocados x Recursos Gastos"));
        QVERIFY(paginas[0].contains("Município : Aracaju"));
        QVERIFY(paginas[0].contains("Período : Janeiro à Dezembro de 2002"));
        QVERIFY(QRegularExpression("\\n\\s*1\\s.*\\n\\s*2\\s.*\\n\\s*10\\s+100,00\\s")
                    .match(paginas[0])
                    .hasMatch());
    }

    void nothingToPrintWritesNoFile()
    {
        banco->parametros("SE", 0);
        const QString pdf = dir.filePath("vazio.pdf");
        QCOMPARE(cli({"recursos-alocados", "--uf", "SE", "--municipio", QString::number(aracaju),
                      "--de", "Março", "--ate", "Maio", "-o", pdf}),
                 0);
        QVERIFY(saida.contains("nenhum arquivo gravado"));
        QVERIFY(!QFile::exists(pdf));
    }

    // Many municipalities in one run: a comma list with the 6-digit code of the exchange
    // files, every municipality of the state into one PDF, or one PDF each.
    void manyMunicipalitiesInOneRun()
    {
        banco->parametros("SE", 0);
        const int amparo = 2800100;
        banco->mes(amparo, "1", {10, 5, 3, 2, 4, 12});
        const QString pdf = dir.filePath("varios.pdf");
        QCOMPARE(cli({"recursos-alocados", "--uf", "SE", "--municipio",
                      "280030," + QString::number(amparo), "--de", "1", "--ate", "12", "-o", pdf}),
                 0);
        QStringList paginas = fixture::paginas(pdf);
        QCOMPARE(paginas.size(), 2);
        QVERIFY(paginas[0].contains("Município : Aracaju"));
        QVERIFY(paginas[1].contains("Município : Amparo de São Francisco"));

        const QString todos = dir.filePath("todos.pdf");
        QCOMPARE(cli({"recursos-alocados", "--uf", "SE", "--municipio", "todos", "--de", "1",
                      "--ate", "12", "-o", todos}),
                 0);
        paginas = fixture::paginas(todos);
        // Every municipality of Sergipe: those without months in the period print nothing.
        QCOMPARE(paginas.size(), 2);
        QVERIFY(paginas[0].contains("Município : Amparo de São Francisco"));
        QVERIFY(paginas[1].contains("Município : Aracaju"));

        const QString cada = dir.filePath("cada.pdf");
        QCOMPARE(cli({"recursos-alocados", "--uf", "SE", "--municipio",
                      QString::number(amparo) + ",280030", "--um-por-municipio", "--de", "1",
                      "--ate", "12", "-o", cada}),
                 0);
        QCOMPARE(saida,
                 "gravado: " + dir.filePath("cada-2800100.pdf")
                     + "\ngravado: " + dir.filePath("cada-2800308.pdf") + "\n");
        QVERIFY(fixture::paginas(dir.filePath("cada-2800308.pdf"))[0].contains("Aracaju"));
    }

    void helpListsTheReportsAndTheirOptions()
    {
        QCOMPARE(cli({"--help"}), 0);
        for (const QString &esperado : QStringList {
                 "recursos-alocados", "inadimplentes", "compra-elenco [--medicamento CODIGO]",
                 "comparativo --medicamento CODIGO", "compra-total",
                 "aquisicao-favorecido --favorecido", "aquisicao-documento --documento",
                 "recursos-anuais [--ano AAAA]", "elencos-pactuados", "--de MES", "--ate MES"})
            QVERIFY2(saida.contains(esperado), qPrintable(esperado));
    }

    // Each name prints its report with the selection the window would use.
    void everyReportByName_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("linha");
        const QStringList aracajuSe {"--uf", "SE", "--municipio", QString::number(aracaju)};
        QTest::newRow("inadimplentes")
            << QStringList {"inadimplentes"} + aracajuSe << "Estados / Municípios Inadimplentes"
            << "\\n1\\s+1.000,00\\s+20,00\\s+980,00";
        QTest::newRow("compra-elenco")
            << QStringList {"compra-elenco", "--medicamento", "8", "--de", "Março"} + aracajuSe
            << "Descritivo de Aquisição de Medicamentos"
            << "10\\s+Albendazol 400 mg comprimido mastigável\\s+1,50\\s+100\\s+150,00";
        QTest::newRow("comparativo")
            << QStringList {"comparativo", "--medicamento", "8"} + aracajuSe
            << "Comparativo de preços por Medicamento"
            << "SE\\s+Aracaju\\s+10\\s+1,500000";
        QTest::newRow("compra-total")
            << QStringList {"compra-total"} + aracajuSe << "Valor Total de Medicamentos Adquiridos"
            << "10\\s+150,00\\s+0,00\\s+150,00";
        QTest::newRow("aquisicao-favorecido")
            << QStringList {"aquisicao-favorecido", "--favorecido", "Distribuidora"} + aracajuSe
            << "Tipo de Favorecido : Distribuidora"
            << "Empenho\\s*\\n.*E-1.*70,00";
        QTest::newRow("aquisicao-documento")
            << QStringList {"aquisicao-documento", "--documento", "e"} + aracajuSe
            << "Tipo de Documento : Empenho"
            << "Total ------->\\s+70,00";
        QTest::newRow("recursos-anuais")
            << QStringList {"recursos-anuais", "--uf", "SE", "--ano", "2002"} << "Estado :Sergipe"
            << "Aracaju\\s+1\\s+6.000,00\\s+3.000,00\\s+12.000,00";
        QTest::newRow("elencos-pactuados")
            << QStringList {"elencos-pactuados", "--uf", "SE"} << "Estado :SE"
            << "Albendazol 400 mg comprimido mastigável\\s+S";
    }

    void everyReportByName()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, titulo);
        QFETCH(QString, linha);
        banco->parametros("SE", aracaju);
        banco->incentivo(aracaju, 6000, 3000, 12000);
        banco->pactuacao(aracaju, "1");
        banco->compra(aracaju, "10", fixture::albendazol, 100, 1.5);
        banco->documento(aracaju, "10", "E", "1", "E-1", QDate(2002, 10, 3), 70);
        const QString pdf = dir.filePath(QString(QTest::currentDataTag()) + ".pdf");
        QCOMPARE(cli(args + QStringList {"-o", pdf}), 0);
        QCOMPARE(saida, "gravado: " + pdf + "\n");
        const QString texto = fixture::paginas(pdf).join("");
        QVERIFY2(texto.contains(titulo), qPrintable(texto));
        QVERIFY2(QRegularExpression(linha).match(texto).hasMatch(), qPrintable(texto));
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("parametros");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        const QStringList meses {"--de", "1", "--ate", "12", "-o", "x.pdf"};
        QTest::newRow("unknown report")
            << true << QStringList {"outro", "--uf", "SE"} + meses << 2 << "uso: medra-cli report";
        QTest::newRow("no state") << true << QStringList {"recursos-alocados"} + meses << 2
                                  << "uso: medra-cli report";
        QTest::newRow("month 13") << true << QStringList {"recursos-alocados",
                                                          "--uf",
                                                          "SE",
                                                          "--de",
                                                          "1",
                                                          "--ate",
                                                          "13",
                                                          "-o",
                                                          "x.pdf"}
                                  << 2 << "uso: medra-cli report";
        QTest::newRow("unknown state")
            << true << QStringList {"recursos-alocados", "--uf", "XX"} + meses << 1
            << "erro: estado desconhecido: XX";
        QTest::newRow("municipality of another state") << true
                                                       << QStringList {"recursos-alocados", "--uf",
                                                                       "SP", "--municipio",
                                                                       QString::number(aracaju)}
                + meses << 1 << "erro: o município 2800308 não é do estado SP";
        QTest::newRow("comparison without a medicine")
            << true << QStringList {"comparativo", "--uf", "SE"} + meses << 1
            << "erro: Informe o Medicamento";
        QTest::newRow("unknown medicine")
            << true << QStringList {"compra-elenco", "--uf", "SE", "--medicamento", "999"} + meses
            << 1 << "erro: medicamento desconhecido: 999";
        QTest::newRow("favoured party without a kind")
            << true << QStringList {"aquisicao-favorecido", "--uf", "SE"} + meses << 1
            << "erro: Informe o Tipo de Favorecido";
        QTest::newRow("unknown document kind")
            << true << QStringList {"aquisicao-documento", "--uf", "SE", "--documento", "Z"} + meses
            << 1 << "erro: documento desconhecido: Z";
        QTest::newRow("bad year") << true
                                  << QStringList {"recursos-anuais", "--uf", "SE", "--ano", "02"}
                + meses << 1 << "erro: ano inválido: 02";
        QTest::newRow("no parameter row")
            << false << QStringList {"recursos-alocados", "--uf", "SE"} + meses << 1
            << "erro: os parâmetros do sistema não estão cadastrados";
    }

    void refusals()
    {
        QFETCH(bool, parametros);
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, mensagem);
        if (parametros)
            banco->parametros("SE", 0);
        QCOMPARE(cli(args), codigo);
        QVERIFY2(erros.contains(mensagem), qPrintable(erros));
        QCOMPARE(saida, QString());
    }
};

QTEST_MAIN(TestRelatorioCli)
#include "tst_relatoriocli.moc"
