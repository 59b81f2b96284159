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
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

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
