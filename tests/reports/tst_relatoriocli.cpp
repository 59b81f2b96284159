/*
 * Runs the medra-cli program's report command as a separate process on a fixture database and
 * checks its exit status, its standard output and error, and the files it writes. The text is read
 * back from PDFs, CSVs are read as UTF-8 lines, and workbooks are read cell by cell. The tests
 * cover each report by name and a kept golden text per report. They also cover options a report
 * refuses, empty selections and full devices or disks, which must leave an older file untouched.
 * The exit statuses checked are 0 when written, 1 for an error, 2 for usage and 3 when there is
 * nothing to print.
 */
#include "DiscoPequeno.h"
#include "FontSets.h"
#include "PlanilhaXlsx.h"
#include "RelatorioFixture.h"

#include <QTemporaryDir>
#include <QtTest>

using fixture::aracaju;

// medra-cli report: the same report as the preview, written to a PDF without a screen.
class TestRelatorioCli : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::Banco> banco;
    // Holds the files written by the runs; the fixture database lives elsewhere, at
    // banco->tdb.path().
    QTemporaryDir dir;
    // Standard output of the last cli run; erros holds its standard error. Both are replaced on
    // every run.
    QString saida;
    QString erros;

    int cli(const QStringList &args)
    {
        // The program attaches by itself; the test's attachment is not needed any more.
        banco->dm->DataModuleDestroy();
        // MEDRA_CLI is the program's path. Every run gets "report" first and "--db" with the
        // fixture's file last, so the tests pass only the report's own arguments.
        QProcess process;
        process.start(MEDRA_CLI,
                      QStringList {"report"} + args + QStringList {"--db", banco->tdb.path()});
        // A run that hangs aborts the whole test binary instead of blocking it.
        if (!process.waitForFinished(60000))
            qFatal("medra-cli did not finish");
        saida = QString::fromUtf8(process.readAllStandardOutput());
        erros = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

    // A row of every kind each report reads, for Aracaju in 2002.
    void umDeCada()
    {
        banco->parametros("SE", aracaju);
        banco->incentivo(aracaju, 6000, 3000, 12000);
        banco->pactuacao(aracaju, "1");
        banco->compra(aracaju, "10", fixture::albendazol, 100, 1.5);
        banco->documento(aracaju, "10", "E", "1", "E-1", QDate(2002, 10, 3), 70);
        banco->documento(aracaju, "10", "N", "5", "NF-7", QDate(2002, 10, 8), 80.25);
    }

private Q_SLOTS:

    void init()
    {
        banco = std::make_unique<fixture::Banco>();
        // Months 10, 2 and 1 each get the same six amounts. The recursos-alocados rows show them
        // with a 0,00 column after the fourth, and the three-month totals come out as 3×50 =
        // 150,00, 3×30 = 90,00, 3×20 = 60,00, 0,00, 3×40 = 120,00 and 3×120 = 360,00.
        for (const char *mes : {"10", "2", "1"})
            banco->mes(aracaju, mes, {100, 50, 30, 20, 40, 120});
    }

    // Releases the fixture database after each test.
    void cleanup() { banco.reset(); }

    void printsTheReport()
    {
        // A state installation: a city code of 0.
        banco->parametros("SE", 0);
        const QString pdf = dir.filePath("recursos.pdf");
        // The state is given in lower case, the start month as a number and the end month as a
        // name, all accepted.
        QCOMPARE(cli({"recursos-alocados", "--uf", "se", "--municipio", QString::number(aracaju),
                      "--de", "1", "--ate", "dezembro", "-o", pdf}),
                 0);
        // A successful run prints exactly one line naming the file it wrote.
        QCOMPARE(saida, "gravado: " + pdf + "\n");
        const QStringList paginas = fixture::paginas(pdf);
        QCOMPARE(paginas.size(), 1);
        QVERIFY(paginas[0].contains("Recursos Alocados x Recursos Gastos"));
        QVERIFY(paginas[0].contains("Município : Aracaju"));
        QVERIFY(paginas[0].contains("Período : Janeiro à Dezembro de 2002"));
        // The months print in order 1, 2, 10 on separate lines, month 10 starting with 100,00.
        QVERIFY(QRegularExpression("\\n\\s*1\\s.*\\n\\s*2\\s.*\\n\\s*10\\s+100,00\\s")
                    .match(paginas[0])
                    .hasMatch());
    }

    // A nightly script must not mail last month's file: an empty selection has its own exit
    // status, writes nothing and says that the older file was left as it was.
    void nothingToPrintWritesNoFile_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QStringList>("extra");
        QTest::newRow("pdf") << "vazio.pdf" << QStringList();
        QTest::newRow("csv") << "vazio.csv" << QStringList();
        // With one file per municipality the base name cada.pdf is only a pattern for the names
        // the run would write.
        QTest::newRow("one per municipality") << "cada.pdf" << QStringList {"--um-por-municipio"};
    }

    void nothingToPrintWritesNoFile()
    {
        QFETCH(QString, arquivo);
        QFETCH(QStringList, extra);
        banco->parametros("SE", 0);
        QTemporaryDir local;
        const QString caminho = local.filePath(arquivo);
        // A file of the same name already in place, whose bytes must survive the run.
        const QByteArray antigo("o arquivo do mês passado");
        {
            QFile velho(caminho);
            QVERIFY(velho.open(QIODevice::WriteOnly));
            velho.write(antigo);
        }
        // The fixture has months 1, 2 and 10 only, so March to May has nothing to print and the
        // run ends with status 3.
        QCOMPARE(cli(QStringList {"recursos-alocados", "--uf", "SE", "--municipio",
                                  QString::number(aracaju), "--de", "Março", "--ate", "Maio", "-o",
                                  caminho}
                     + extra),
                 3);
        QVERIFY2(erros.contains("Nada a imprimir na seleção: nenhum arquivo gravado"),
                 qPrintable(erros));
        // The message about the older file is checked only for single-file runs.
        if (extra.isEmpty())
            QVERIFY2(erros.contains(caminho + ", de antes, ficou como estava"), qPrintable(erros));
        QCOMPARE(saida, QString());
        QFile velho(caminho);
        QVERIFY(velho.open(QIODevice::ReadOnly));
        QCOMPARE(velho.readAll(), antigo);
        // Hidden files included: the run must leave no temporary or partial file next to the old
        // one.
        QCOMPARE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList {arquivo});
    }

    // A device that takes no more is written directly and its failure reported: the PDF
    // writer says nothing of its device, and a buffered file's failed tail shows only when it is
    // flushed.
    void fullDeviceFails()
    {
        banco->parametros("SE", 0);
        // /dev/full rejects every write, so the run must fail with status 1 rather than claim to
        // have written it.
        QCOMPARE(cli({"recursos-alocados", "--uf", "SE", "--municipio", QString::number(aracaju),
                      "-o", "/dev/full"}),
                 1);
        QVERIFY2(erros.contains("erro: não foi possível gravar /dev/full: o disco está cheio"),
                 qPrintable(erros));
        QCOMPARE(saida, QString());
        // The device is still a device: no regular file was put in its place.
        QVERIFY(!QFileInfo("/dev/full").isFile());
    }

    // A disk that fills up while the report is written, before its first block or anywhere
    // in it (where the system may give no reason at all): told in the program's words with the
    // file's name, the older file of that name left as it was and nothing else left behind.
    void fullDiskIsTold_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<bool>("partOfIt");
        QTest::newRow("no room, PDF") << "recursos.pdf" << false;
        QTest::newRow("room for part of it, PDF") << "recursos.pdf" << true;
        QTest::newRow("no room, CSV") << "recursos.csv" << false;
    }

    void fullDiskIsTold()
    {
        QFETCH(QString, arquivo);
        QFETCH(bool, partOfIt);
        // A small disk mounted for the test; when it cannot be made the test is skipped, not
        // failed.
        const DiscoPequeno disco("256k");
        if (!disco.montado())
            QSKIP("needs root and mount to make a small disk");
        const QString disk = disco.path();
        banco->parametros("SE", 0);
        const QStringList report
            = {"recursos-alocados", "--uf", "SE", "--municipio", QString::number(aracaju), "-o"};
        const QString inteiro = dir.filePath(arquivo);
        // The same report is written once to an ordinary folder first, only to learn its size.
        QCOMPARE(cli(report + QStringList {inteiro}), 0);
        // In blocks of 4096 bytes, one less than the file needs: a 10000-byte file gives (10000 -
        // 1) / 4096 = 2, so the loop tries 1 and 2 free blocks. Without partOfIt blocks is 0 and
        // the loop runs once, with no room at all.
        const qint64 blocks = partOfIt ? (QFileInfo(inteiro).size() - 1) / 4096 : 0;
        const QString caminho = disk + "/" + arquivo;
        const QByteArray antigo("o relatório do mês passado");
        {
            QFile velho(caminho);
            QVERIFY(velho.open(QIODevice::WriteOnly));
            velho.write(antigo);
        }
        for (qint64 freeBlocks = partOfIt ? 1 : 0; freeBlocks <= blocks; ++freeBlocks) {
            // Fills the disk so that only freeBlocks blocks are left, with a file the listing
            // below expects under the name cheio.
            QVERIFY(disco.enche(freeBlocks));
            // Every amount of free space short of the whole file must give status 1 and the
            // disk-full message naming the file.
            QCOMPARE(cli(report + QStringList {caminho}), 1);
            QVERIFY2(
                erros.contains("erro: não foi possível gravar " + caminho + ": o disco está cheio"),
                qPrintable(QString("%1 blocks free: %2").arg(freeBlocks).arg(erros)));
            QCOMPARE(saida, QString());
            QFile velho(caminho);
            QVERIFY(velho.open(QIODevice::ReadOnly));
            QCOMPARE(velho.readAll(), antigo);
            // Only the filler and the old file remain, so no partial or temporary copy was left on
            // the disk.
            QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden),
                     QStringList({"cheio", arquivo}));
        }
    }

    // The rows and totals as a spreadsheet reads them: UTF-8 with a byte order mark, ";"
    // between fields, decimal comma without thousands separators, the municipality first when
    // there are several.
    void printsASpreadsheet()
    {
        banco->parametros("SE", 0);
        // A second municipality with one month of its own, so that the CSV carries several
        // municipalities.
        const int amparo = 2800100;
        banco->mes(amparo, "1", {1000, 5, 3, 2, 4, 12});
        const QString csv = dir.filePath("recursos.csv");
        QCOMPARE(cli({"recursos-alocados", "--uf", "SE", "--municipio", "todos", "-o", csv}), 0);
        QCOMPARE(saida, "gravado: " + csv + "\n");
        QFile arquivo(csv);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        const QByteArray bytes = arquivo.readAll();
        // The UTF-8 byte order mark comes first; the lines are read after its three bytes.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        // Lines end in CRLF, so the last split item is the empty text after the final line end.
        QStringList linhas = QString::fromUtf8(bytes.mid(3)).split("\r\n");
        QCOMPARE(linhas.takeLast(), QString());
        const QStringList cabecalho = linhas.takeFirst().split(';');
        // With several municipalities the first column names the municipality of each row.
        QCOMPARE(cabecalho.first(), "Município");
        QVERIFY2(cabecalho.size() >= 5, qPrintable(cabecalho.join('|')));
        QStringList amparoLinhas;
        QStringList aracajuLinhas;
        for (const QString &linha : linhas) {
            const QStringList campos = linha.split(';');
            // Every row has as many fields as the header, so no amount carries a stray ";" of its
            // own.
            QCOMPARE(campos.size(), cabecalho.size());
            if (campos.first() == "Amparo de São Francisco")
                amparoLinhas << linha;
            else if (campos.first() == "Aracaju")
                aracajuLinhas << linha;
            else
                QFAIL(qPrintable(linha));
        }
        // 1000 is written as 1000,00: a decimal comma and no thousands separator.
        QVERIFY2(amparoLinhas.first().startsWith("Amparo de São Francisco;1;1000,00;"),
                 qPrintable(amparoLinhas.join('\n')));
        QVERIFY2(aracajuLinhas.size() >= 4, qPrintable(aracajuLinhas.join('\n')));
        // Aracaju's third row is month 10, after months 1 and 2.
        QVERIFY2(aracajuLinhas.at(2).startsWith("Aracaju;10;100,00;"),
                 qPrintable(aracajuLinhas.join('\n')));
        // The totals row of each municipality: federal, state, municipal, income, in kind,
        // spent.
        QVERIFY2(aracajuLinhas.last().startsWith(
                     "Aracaju;Total;;150,00;90,00;60,00;0,00;120,00;360,00;"),
                 qPrintable(aracajuLinhas.last()));
    }

    // Many municipalities in one run: a comma list with the 6-digit code of the exchange
    // files, every municipality of the state into one PDF, or one PDF each.
    void manyMunicipalitiesInOneRun()
    {
        banco->parametros("SE", 0);
        const int amparo = 2800100;
        banco->mes(amparo, "1", {10, 5, 3, 2, 4, 12});
        const QString pdf = dir.filePath("varios.pdf");
        // Aracaju is given here by a 6-digit code; the pages follow the order of the list, Aracaju
        // first.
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
        // With one file per municipality each file takes the base name plus "-" and the
        // municipality's 7-digit code, written in the order given; the 6-digit code comes out as
        // 2800308.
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
        // Help goes to standard output with status 0 and lists each report with its own options.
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
        // Month 10's row with every column, the 0,00 column included; the regular expression needs
        // it on a line of its own.
        QTest::newRow("recursos-alocados")
            << QStringList {"recursos-alocados"} + aracajuSe
            << "Recursos Alocados x Recursos Gastos"
            << "\\n\\s*10\\s+100,00\\s+50,00\\s+30,00\\s+20,00\\s+0,00\\s+40,00\\s+120,00\\s+"
               "120,00\\n";
        QTest::newRow("inadimplentes")
            << QStringList {"inadimplentes"} + aracajuSe << "Estados / Municípios Inadimplentes"
            << "\\n1\\s+1.000,00\\s+20,00\\s+980,00";
        // Starting in March still takes month 10, where the single purchase is.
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
        // The document kind is accepted in lower case and printed by its name.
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
        // The Nota Fiscal's 80,25, printed with three decimals in this chart.
        QTest::newRow("grafico-fonte")
            << QStringList {"grafico-fonte", "--ano", "2002"} << "Fonte Comprovação"
            << "SE\\s+80,250";
        QTest::newRow("grafico-aplicacao")
            << QStringList {"grafico-aplicacao", "--ano", "2002"} << "de aplicação de Recursos"
            << "SE\\s+150,00";
    }

    void everyReportByName()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, titulo);
        QFETCH(QString, linha);
        umDeCada();
        // The file is named after the data row, so each report writes a file of its own.
        const QString pdf = dir.filePath(QString(QTest::currentDataTag()) + ".pdf");
        QCOMPARE(cli(args + QStringList {"-o", pdf}), 0);
        QCOMPARE(saida, "gravado: " + pdf + "\n");
        // All pages as one text, so the title and the line may sit on any page.
        const QString texto = fixture::paginas(pdf).join("");
        QVERIFY2(texto.contains(titulo), qPrintable(texto));
        QVERIFY2(QRegularExpression(linha).match(texto).hasMatch(), qPrintable(texto));
    }

    // What each report prints, and its spreadsheet, for a small fixed selection: any change
    // of a column, a total or a page break shows as a difference from the kept text.
    // MEDRA_UPDATE_GOLDEN=1 writes the kept texts anew.
    void goldenOutputs_data() { everyReportByName_data(); }

    void goldenOutputs()
    {
        QFETCH(QStringList, args);
        umDeCada();
        // Each report is written both as PDF and as CSV and each is compared with its own kept
        // text.
        for (const QString extensao : {"pdf", "csv"}) {
            const QString arquivo
                = dir.filePath(QString("golden-%1.%2").arg(QTest::currentDataTag(), extensao));
            QCOMPARE(cli(args + QStringList {"-o", arquivo}), 0);
            QString texto;
            if (extensao == "pdf") {
                // A form feed between pages, so a moved page break shows as a difference.
                texto = fixture::paginas(arquivo).join('\f');
                // Today's date and any time of day change between runs, so they are replaced by
                // fixed marks; fixture dates such as 03/10/2002 are left as they are.
                texto.replace(QDate::currentDate().toString("dd/MM/yyyy"), "DD/MM/AAAA");
                texto.replace(QRegularExpression("\\d\\d:\\d\\d:\\d\\d"), "HH:MM:SS");
            } else {
                QFile csv(arquivo);
                QVERIFY(csv.open(QIODevice::ReadOnly));
                texto = QString::fromUtf8(csv.readAll());
            }
            // Kept texts live under the folder named by MEDRA_TEST_SOURCE, the PDF's text with a
            // .txt extension.
            const QString guardado
                = QString("%1/golden/%2.%3")
                      .arg(qEnvironmentVariable("MEDRA_TEST_SOURCE"), QTest::currentDataTag(),
                           extensao == "pdf" ? "txt" : "csv");
            QFile golden(guardado);
            // In update mode the new text is written and not compared.
            if (qEnvironmentVariableIsSet("MEDRA_UPDATE_GOLDEN")) {
                QVERIFY(golden.open(QIODevice::WriteOnly));
                golden.write(texto.toUtf8());
                continue;
            }
            QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(guardado));
            QCOMPARE(texto, QString::fromUtf8(golden.readAll()));
        }
    }

    // The reports' font is asked for by its name: the same pages, line for line, whatever
    // other fonts the machine has.
    void goldenOutputsWhateverFontsAreInstalled_data() { fixture::fontSets_data(); }

    void goldenOutputsWhateverFontsAreInstalled()
    {
        // Each data row names font folders; the helper reruns goldenOutputs with only those fonts
        // and is skipped when they cannot be installed.
        QFETCH(QStringList, pastas);
        const fixture::FontRun run = fixture::runWithFonts(dir, pastas, "goldenOutputs");
        if (!run.installed)
            QSKIP(qPrintable(run.output));
        QVERIFY2(run.passed, qPrintable(run.output));
    }

    // An option a report does not take is a mistaken command, not a selection to print: the
    // whole state's list once per municipality, or a municipality silently left out, would
    // look like an answer.
    void optionsAReportDoesNotTake_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("opcao");
        const QStringList se {"--uf", "SE"};
        QTest::newRow("annual resources for every municipality")
            << QStringList {"recursos-anuais", "--municipio", "todos"} + se << "--municipio";
        QTest::newRow("annual resources for one municipality")
            << QStringList {"recursos-anuais", "--municipio", QString::number(aracaju)} + se
            << "--municipio";
        QTest::newRow("annual resources one file each")
            << QStringList {"recursos-anuais", "--um-por-municipio"} + se << "--um-por-municipio";
        QTest::newRow("pactuated lists for every municipality")
            << QStringList {"elencos-pactuados", "--municipio", "todos"} + se << "--municipio";
        QTest::newRow("annual resources from a month")
            << QStringList {"recursos-anuais", "--de", "3"} + se << "--de";
        QTest::newRow("pactuated lists to a month")
            << QStringList {"elencos-pactuados", "--ate", "12"} + se << "--ate";
        QTest::newRow("pactuated lists of a year")
            << QStringList {"elencos-pactuados", "--ano", "2002"} + se << "--ano";
        QTest::newRow("a chart of a municipality")
            << QStringList {"grafico-fonte", "--ano", "2002", "--municipio", "todos"}
            << "--municipio";
        QTest::newRow("a chart of months")
            << QStringList {"grafico-aplicacao", "--ano", "2002", "--de", "1"} << "--de";
        QTest::newRow("a chart of a state")
            << QStringList {"grafico-fonte", "--ano", "2002", "--uf", "SE"} << "--uf";
        QTest::newRow("a monthly report of another year")
            << QStringList {"recursos-alocados", "--ano", "2003"} + se << "--ano";
        QTest::newRow("a medicine where none is chosen")
            << QStringList {"inadimplentes", "--medicamento", "8"} + se << "--medicamento";
        QTest::newRow("a mistyped option")
            << QStringList {"recursos-alocados", "--municipios", "todos"} + se << "--municipios";
    }

    void optionsAReportDoesNotTake()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, opcao);
        umDeCada();
        const QString pdf = dir.filePath("recusado.pdf");
        // A refused option is a usage error: status 2, before anything is printed.
        QCOMPARE(cli(args + QStringList {"-o", pdf}), 2);
        const QString nome = args.first();
        QVERIFY2(erros.contains(
                     QString("erro: o relatório %1 não aceita a opção %2\n").arg(nome, opcao)),
                 qPrintable(erros));
        // The report's own usage, which names only the options it takes.
        QVERIFY2(erros.contains("uso: medra-cli report " + nome + " [--db CAMINHO]"),
                 qPrintable(erros));
        // The usage shown must not list the refused option among those the report takes.
        QVERIFY2(!erros.contains(" " + opcao + " "), qPrintable(erros));
        // The usage must be for this report alone: another report's name, probed with
        // "inadimplentes", must not appear in it.
        QVERIFY2(!erros.contains("inadimplentes") || nome == "inadimplentes", qPrintable(erros));
        QCOMPARE(saida, QString());
        // No file is written when the command is refused.
        QVERIFY(!QFileInfo::exists(pdf));
    }

    // What each report takes, it is still given.
    void optionsAReportTakes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("annual resources of a year")
            << QStringList {"recursos-anuais", "--uf", "SE", "--ano", "2002"};
        QTest::newRow("pactuated lists") << QStringList {"elencos-pactuados", "--uf", "SE"};
        QTest::newRow("a chart") << QStringList {"grafico-fonte", "--ano", "2002"};
        QTest::newRow("a medicine's months") << QStringList {
            "compra-elenco", "--uf", "SE",    "--municipio", "todos", "--medicamento", "8",
            "--de",          "1",    "--ate", "12"};
    }

    void optionsAReportTakes()
    {
        QFETCH(QStringList, args);
        umDeCada();
        const QString pdf = dir.filePath("aceito.pdf");
        QCOMPARE(cli(args + QStringList {"-o", pdf}), 0);
        // The options each of these reports does take still lead to a non-empty file.
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    // The spreadsheet holds what the printed report means, each cell alone: the totals' label
    // apart from their amounts (also where the report prints them in the page footer), the
    // group's name as a column, a medicine's name on each of its lines, and no cell that a
    // spreadsheet would run as a formula.
    void spreadsheetCellsStandAlone_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("linhas");
        const QStringList aracajuSe {"--uf", "SE", "--municipio", QString::number(aracaju)};
        QTest::newRow("totals in the summary")
            << QStringList {"inadimplentes"} + aracajuSe
            << QStringList {"10;1000,00;20,00;980,00;70,00", "Totais;3000,00;60,00;2940,00;70,00"};
        QTest::newRow("totals without a label") << QStringList {"recursos-alocados"}
                + aracajuSe << QStringList {"Total;;150,00;90,00;60,00;0,00;120,00;360,00;"};
        // Two identical purchases of 150,00 make the 300,00 total.
        QTest::newRow("totals in the page footer")
            << QStringList {"compra-total"} + aracajuSe << QStringList {"Total;300,00;0,00;300,00"};
        QTest::newRow("a medicine on each of its lines")
            << QStringList {"compra-elenco"} + aracajuSe
            << QStringList {"10;Albendazol 400 mg comprimido mastigável;1,50;100;150,00\r\n"
                            "10;Albendazol 400 mg comprimido mastigável;1,50;100;150,00\r\n"
                            "Total;;;;300,00"};
        QTest::newRow("the group's name as a column")
            << QStringList {"aquisicao-favorecido", "--favorecido", "Distribuidora"} + aracajuSe
            << QStringList {"Tipo de Documento;Identificação;Número Documento;Data;Valor\r\n"
                            "Empenho;13937032000160;E-1;03/10/2002;70,00\r\n"
                            "Empenho;Total;;;70,00\r\n"
                            "Nota Fiscal;01234567000195;'=1+1;08/10/2002;80,25\r\n"
                            "Nota Fiscal;Total;;;80,25"};
        QTest::newRow("annual resources")
            << QStringList {"recursos-anuais", "--uf", "SE", "--ano", "2002"}
            << QStringList {"Totais;;6000,00;3000,00;12000,00;21000,00"};
    }

    void spreadsheetCellsStandAlone()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, linhas);
        umDeCada();
        // A second purchase like the one in umDeCada, so compra-elenco has two lines for the same
        // medicine.
        banco->compra(aracaju, "10", fixture::albendazol, 100, 1.5);
        // A document whose number looks like a formula and whose tax number starts with 0.
        banco->documento(aracaju, "10", "N", "1", "=1+1", QDate(2002, 10, 8), 80.25,
                         "01234567000195");
        const QString csv = dir.filePath("celulas.csv");
        QCOMPARE(cli(args + QStringList {"-o", csv}), 0);
        QFile arquivo(csv);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(arquivo.readAll());
        for (const QString &linha : linhas)
            QVERIFY2(texto.contains(QRegularExpression(
                         "(^\\x{FEFF}?|\\n)" + QRegularExpression::escape(linha) + "\r\n")),
                     qPrintable(linha + "\n" + texto));
        // The printed arrow in "Total ------->" must not reach any cell.
        QVERIFY2(!texto.contains("-->"), qPrintable(texto));
    }

    // The workbook as another reader sees it: the title and the selection above one bold
    // header, amounts as numbers shown in the printed format, dates as dates, the tax number
    // with its leading zero and the document "=1+1" as texts, and the totals row.
    void printsAWorkbook()
    {
        umDeCada();
        // A second Empenho, so the total is 70 + 1234.50 = 1304.50.
        banco->documento(aracaju, "10", "E", "1", "=1+1", QDate(2002, 10, 8), 1234.5,
                         "01234567000195");
        const QString xlsx = dir.filePath("documentos.xlsx");
        QCOMPARE(cli({"aquisicao-documento", "--documento", "E", "--uf", "SE", "--municipio",
                      QString::number(aracaju), "-o", xlsx}),
                 0);
        QCOMPARE(saida, "gravado: " + xlsx + "\n");
        const fixture::PlanilhaXlsx planilha(xlsx);
        QCOMPARE(planilha["A1"].valor, "Aquisição por Tipo de Documento");
        QVERIFY(planilha["A1"].negrito);
        QString selecao;
        // Rows 2 to 5 of column A hold the selection lines, joined here so their order does not
        // matter.
        for (int linha = 2; linha < 6; ++linha)
            selecao += planilha["A" + QString::number(linha)].valor + "\n";
        QVERIFY2(selecao.contains("Estado : Sergipe   Municipio : Aracaju"), qPrintable(selecao));
        QVERIFY2(selecao.contains("Período : Janeiro à Dezembro de 2002"), qPrintable(selecao));
        QVERIFY2(selecao.contains("Tipo de Documento : Empenho"), qPrintable(selecao));

        // The header row is found by its text, wherever the title and selection leave it.
        const QString cabecalho = planilha.ondeEsta("Identificação");
        QVERIFY(!cabecalho.isEmpty());
        QCOMPARE(fixture::PlanilhaXlsx::coluna(cabecalho), "A");
        const int h = fixture::PlanilhaXlsx::linha(cabecalho);
        QVERIFY(planilha[cabecalho].negrito);
        const int formula = fixture::PlanilhaXlsx::linha(planilha.ondeEsta("=1+1"));
        const int empenho = fixture::PlanilhaXlsx::linha(planilha.ondeEsta("E-1"));
        // The two Empenho lines follow the header, then the totals row.
        const int total = h + 3;
        // Either order of the two document rows is accepted.
        QCOMPARE(QSet<int>({formula, empenho}), QSet<int>({h + 1, h + 2}));
        auto celula = [&](const char *coluna, int linha) {
            return planilha[coluna + QString::number(linha)];
        };
        QCOMPARE(celula("D", h).valor, "Valor");
        // "s" cells are text and "n" cells numbers: the tax number keeps its leading zero as text.
        QCOMPARE(celula("A", formula).tipo, "s");
        QCOMPARE(celula("A", formula).valor, "01234567000195");
        QCOMPARE(celula("B", formula).tipo, "s");
        QVERIFY(!celula("B", formula).formula);
        QCOMPARE(celula("C", formula).tipo, "n");
        // A date is stored as its day count from 30/12/1899 and shown through a date format.
        QCOMPARE(celula("C", formula).valor,
                 QString::number(QDate(1899, 12, 30).daysTo({2002, 10, 8})));
        QCOMPARE(celula("C", formula).formato, "dd/mm/yyyy");
        QCOMPARE(celula("D", formula).tipo, "n");
        QCOMPARE(celula("D", formula).valor.toDouble(), 1234.5);
        QCOMPARE(celula("D", formula).formato, "#,##0.00");
        QCOMPARE(celula("A", empenho).valor, "13937032000160");
        QCOMPARE(celula("D", empenho).valor.toDouble(), 70.0);
        QCOMPARE(celula("A", total).valor, "Total");
        QVERIFY(celula("A", total).negrito);
        QCOMPARE(celula("D", total).tipo, "n");
        QCOMPARE(celula("D", total).valor.toDouble(), 1304.5);
        QVERIFY(celula("D", total).negrito);
        // Nothing is written below the totals row.
        QVERIFY(!planilha.celulas.contains(QString("A%1").arg(total + 1)));
    }

    void refusals_data()
    {
        // False leaves the database without a parameter row.
        QTest::addColumn<bool>("parametros");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("mensagem");
        // Months and an output file, so only the option under test can cause the refusal.
        const QStringList meses {"--de", "1", "--ate", "12", "-o", "x.pdf"};
        QTest::newRow("unknown report")
            << true << QStringList {"outro", "--uf", "SE"} + meses << 2 << "uso: medra-cli report";
        QTest::newRow("no state") << true << QStringList {"recursos-alocados"} + meses << 2
                                  << "uso: medra-cli report";
        // Month 13 is not a month at all, a usage error with status 2; months reversed are refused
        // later with status 1.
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
        // An unknown state is an error, status 1, not a usage error.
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
        QTest::newRow("bad year")
            << true << QStringList {"recursos-anuais", "--uf", "SE", "--ano", "02", "-o", "x.pdf"}
            << 1 << "erro: ano inválido: 02";
        QTest::newRow("months reversed")
            << true << QStringList {"recursos-alocados",
                                    "--uf",
                                    "SE",
                                    "--de",
                                    "12",
                                    "--ate",
                                    "1",
                                    "-o",
                                    "x.pdf"}
            << 1 << "erro: o mês inicial (Dezembro) é depois do final (Janeiro)";
        // Both a folder path and a path ending in "/" are refused as output.
        QTest::newRow("a folder as the file")
            << true << QStringList {"recursos-alocados", "--uf", "SE", "-o", dir.path()} << 1
            << "erro: -o deve dar o nome de um arquivo, não de uma pasta";
        QTest::newRow("one per municipality into a folder")
            << true << QStringList {"recursos-alocados",
                                    "--uf",
                                    "SE",
                                    "--municipio",
                                    "todos",
                                    "--um-por-municipio",
                                    "-o",
                                    dir.path() + "/"}
            << 1 << "erro: -o deve dar o nome de um arquivo, não de uma pasta";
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
        // Every refusal prints to standard error only and leaves standard output empty.
        QCOMPARE(cli(args), codigo);
        QVERIFY2(erros.contains(mensagem), qPrintable(erros));
        QCOMPARE(saida, QString());
    }
};

// Builds a main function that runs every slot of TestRelatorioCli.
QTEST_MAIN(TestRelatorioCli)
#include "tst_relatoriocli.moc"
