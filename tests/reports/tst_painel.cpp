/*
 * Tests the state consolidation panel and the critique of a received year against a freshly built
 * Sergipe year. Each test gets its own database from init, plants a fault with SQL, and then
 * checks the result in one of four places: the list of faults from Critica::critica, the rows
 * Painel::carrega loads under a filter, the spreadsheet files read back with leCsv, or the
 * medra-cli child process. The process runs while the test's data module is closed. After it ends,
 * the module is reopened so that later steps can still query the database.
 */
#include "PainelFixture.h"
#include "RelatorioFixture.h"

#include "reportengine/ReportSheet.h"
#include "reports/CriticaDados.h"
#include "reports/PainelConsolidacao.h"

#include <QTemporaryDir>
#include <QtTest>

using fixture::aracaju;
using fixture::estancia;
using fixture::lagarto;
#include <utility>

using Critica::Regra;

Q_DECLARE_METATYPE(Regra)
Q_DECLARE_METATYPE(Painel::Estado)

namespace {

// A spreadsheet file's rows as a spreadsheet reads them: quoted fields may hold ";", '"' and
// line breaks.
QList<QStringList> leCsv(const QByteArray &bytes)
{
    // Skips the first three bytes, which the panel test checks are the UTF-8 byte order mark the
    // save writes.
    const QString texto = QString::fromUtf8(bytes.mid(3));
    QList<QStringList> linhas;
    QStringList linha;
    QString campo;
    bool aspas = false;
    // A doubled quote inside quotes adds one quote, so "NF;12 ""A""" reads as NF;12 "A". A lone
    // quote toggles quoted mode, and ";" or a line break only ends a field outside quotes.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (aspas && c == '"' && i + 1 < texto.size() && texto[i + 1] == '"')
            campo += texto[++i];
        else if (c == '"')
            aspas = !aspas;
        else if (!aspas && c == ';')
            linha << std::exchange(campo, {});
        else if (!aspas && c == '\n') {
            // A row is only added when its line break is read, so a last line without one is not
            // returned.
            linha << std::exchange(campo, {});
            linhas << std::exchange(linha, {});
        } else if (aspas || c != '\r')
            campo += c;
    }
    return linhas;
}

QString mes(int cidade, int mes)
{
    // The month is compared as a quoted string, so month 5 gives NU_MES_COMPET = '5'.
    return QStringLiteral("CO_CIDADE = %1 and NU_MES_COMPET = '%2'").arg(cidade).arg(mes);
}

} // namespace

// The state's consolidation panel and the critique of the received year: each rule on a
// fault planted in a clean year, the panel's cells and filters, the spreadsheet files and
// the command line.
class TestPainel : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::Banco> banco;
    QTemporaryDir dir;
    QString saida;

    // Splits on every ";" with no regard for quotes, so a planted literal may not hold one; the
    // critique spreadsheet test runs its statement directly for that reason.
    void planta(const QString &sql)
    {
        for (const QString &comando : sql.split(';'))
            banco->db().execute(comando);
    }

    // Every critique here is of year 2002 in state SE, the year init builds.
    QList<Critica::Falha> critica() { return Critica::critica(banco->db(), "2002", "SE"); }

    int cli(const QStringList &args)
    {
        // The module is closed for the run and rebuilt afterwards from the same settings, so
        // queries after the call keep working.
        banco->dm->DataModuleDestroy();
        QProcess process;
        process.start(MEDRA_CLI, args + QStringList {"--db", banco->tdb.path()});
        // A process that hangs longer than 60 seconds aborts the whole test run.
        if (!process.waitForFinished(60000))
            qFatal("medra-cli did not finish");
        // Stdout and stderr are joined, so the checks find a message on either stream.
        saida = QString::fromUtf8(process.readAllStandardOutput())
            + QString::fromUtf8(process.readAllStandardError());
        banco->dm->DataModuleCreate(banco->tdb.settings());
        return process.exitCode();
    }

private Q_SLOTS:

    void init()
    {
        // A new database for each test keeps one test's planted faults out of the next.
        banco = std::make_unique<fixture::Banco>();
        banco->parametros("SE", 0);
        painel::anoDeSergipe(banco->db());
    }

    void cleanup() { banco.reset(); }

    void aCleanYearHasNoFault()
    {
        // An open month is still being typed: its totals are not compared.
        planta("update TB_MOVIMENTO_MUNICIPIO set VL_REC_GASTOS = 999 where " + mes(aracaju, 5));
        // The change to open month 5 raises no fault.
        QCOMPARE(critica().size(), 0);
    }

    void eachPlantedFaultIsFoundOnce_data()
    {
        // Each row holds the planting SQL, the single rule it must trip, the city and month it is
        // reported on, and text the fault's detail must contain.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<Regra>("regra");
        QTest::addColumn<int>("cidade");
        QTest::addColumn<int>("mes");
        QTest::addColumn<QString>("detalhe");

        const QString movimento = "update TB_MOVIMENTO_MUNICIPIO set ";
        const QString item = "update TB_EXECUCAO_FISICA_MUNICIPIO set ";
        const QString doc = "update TB_FONTE_COMPROVACAO_MUNICIPIO set ";
        QTest::newRow("saldo anterior")
            << movimento + "VL_SALDO_ANTERIOR = VL_SALDO_ANTERIOR + 10 where " + mes(aracaju, 5)
            << Regra::SaldoAnterior << aracaju << 5 << "";
        QTest::newRow("gasto e execução")
            << item + "VL_TOTAL = VL_TOTAL + 5 where CO_SEQ_MED = 1 and " + mes(aracaju, 2)
            << Regra::GastoExecucao << aracaju << 2 << "";
        QTest::newRow("gasto e comprovação") << doc + "VL_DOC = VL_DOC - 5 where " + mes(lagarto, 3)
                                             << Regra::GastoComprovacao << lagarto << 3 << "";
        QTest::newRow("medicamentos e guia")
            << movimento + "VL_ALOC_MED = 50 where " + mes(estancia, 12) << Regra::MedicamentosGuia
            << estancia << 12 << "";
        QTest::newRow("itens ausentes")
            << "delete from TB_EXECUCAO_FISICA_MUNICIPIO where " + mes(aracaju, 3)
            << Regra::ItensSemTotal << aracaju << 3 << "";
        QTest::newRow("total de item nulo")
            << item + "VL_TOTAL = null where CO_SEQ_MED = 2 and " + mes(lagarto, 2)
            << Regra::ItensSemTotal << lagarto << 2 << "";
        QTest::newRow("preço dez vezes")
            << item + "VL_UNITARIO = VL_UNITARIO * 10 where CO_SEQ_MED = 1 and " + mes(estancia, 7)
            << Regra::PrecoUnitario << estancia << 7 << "Acetato de dexametasona";
        QTest::newRow("preço dividido por dez")
            << item + "VL_UNITARIO = VL_UNITARIO / 10 where CO_SEQ_MED = 3 and " + mes(aracaju, 4)
            << Regra::PrecoUnitario << aracaju << 4 << "";
        QTest::newRow("documento do mês seguinte")
            << doc + "DT_DOC = '2002-05-02' where " + mes(aracaju, 4) << Regra::DataDocumento
            << aracaju << 4 << "02/05/2002";
        QTest::newRow("documento do ano anterior")
            << doc + "DT_DOC = '2001-03-05' where " + mes(lagarto, 3) << Regra::DataDocumento
            << lagarto << 3 << "05/03/2001";
        QTest::newRow("CGC de zeros")
            << doc + "NU_FAVORECIDO = '00000000000000' where " + mes(lagarto, 4)
            << Regra::FavorecidoRepetido << lagarto << 4 << "00000000000000";
        QTest::newRow("CPF de uns")
            << doc + "NU_FAVORECIDO = '11111111111' where " + mes(estancia, 1)
            << Regra::FavorecidoRepetido << estancia << 1 << "11111111111";
        // The three deletes are joined with ";" so planta runs them one by one, and they leave
        // Aracaju with no February at all.
        QTest::newRow("mês faltando")
            << "delete from TB_MOVIMENTO_MUNICIPIO where " + mes(aracaju, 2)
                + ";delete from TB_EXECUCAO_FISICA_MUNICIPIO where " + mes(aracaju, 2)
                + ";delete from TB_FONTE_COMPROVACAO_MUNICIPIO where " + mes(aracaju, 2)
            << Regra::MesFaltando << aracaju << 2 << "";
    }

    void eachPlantedFaultIsFoundOnce()
    {
        QFETCH(QString, sql);
        QFETCH(Regra, regra);
        QFETCH(int, cidade);
        QFETCH(int, mes);
        QFETCH(QString, detalhe);
        planta(sql);
        const QList<Critica::Falha> falhas = critica();
        // Exactly one fault: the planted change must not also trip a second rule.
        QCOMPARE(falhas.size(), 1);
        QCOMPARE(falhas[0].regra, regra);
        QCOMPARE(falhas[0].cidade, cidade);
        QCOMPARE(falhas[0].mes, mes);
        // The actual detail is printed when the expected text is missing from it.
        QVERIFY2(falhas[0].detalhe.contains(detalhe), qPrintable(falhas[0].detalhe));
        QVERIFY(!falhas[0].municipio.isEmpty());
    }

    void faultsCarryTheAmounts()
    {
        planta("update TB_MOVIMENTO_MUNICIPIO set VL_ALOC_MED = 50 where " + mes(estancia, 12));
        planta("update TB_FONTE_COMPROVACAO_MUNICIPIO set VL_DOC = 100.25 where "
               + mes(lagarto, 3));
        const QList<Critica::Falha> falhas = critica();
        QCOMPARE(falhas.size(), 2);
        // By municipality name: Estância before Lagarto.
        QCOMPARE(falhas[0].municipio, "Estância");
        // Guide amount 50 against an expected 0 in Estância's December.
        QCOMPARE(*falhas[0].valor, 50.0);
        QCOMPARE(*falhas[0].esperado, 0.0);
        QCOMPARE(falhas[1].municipio, "Lagarto");
        // The planted document sum is the expected value, and the month's recorded spending is the
        // value compared with it.
        QCOMPARE(*falhas[1].esperado, 100.25);
        QCOMPARE(*falhas[1].valor,
                 banco
                     ->coluna("select VL_REC_GASTOS from TB_MOVIMENTO_MUNICIPIO where "
                              + mes(lagarto, 3))
                     .value(0)
                     .toDouble());
    }

    void cellsShowEachMonthState_data()
    {
        QTest::addColumn<int>("mes");
        QTest::addColumn<Painel::Estado>("estado");
        QTest::addColumn<QString>("texto");
        QTest::newRow("enviado") << 1 << Painel::Estado::Enviado << "Enviado 01/02/2002";
        QTest::newRow("fechado com falha") << 2 << Painel::Estado::Fechado << "Fechado (!)";
        QTest::newRow("fechado") << 3 << Painel::Estado::Fechado << "Fechado";
        QTest::newRow("aberto") << 5 << Painel::Estado::Aberto << "Aberto";
        QTest::newRow("nada recebido") << 6 << Painel::Estado::NadaRecebido << "";
    }

    void cellsShowEachMonthState()
    {
        QFETCH(int, mes);
        QFETCH(Painel::Estado, estado);
        QFETCH(QString, texto);
        // Qualified with "::" because the local int mes hides the helper; the planted February
        // shortfall gives the "(!)" cell.
        planta("update TB_FONTE_COMPROVACAO_MUNICIPIO set VL_DOC = 1 where " + ::mes(aracaju, 2));
        Painel::Filtro soAracaju;
        // The lowercase name still finds Aracaju, so the name filter ignores case.
        soAracaju.nome = "aracaju";
        const Painel::Dados dados = Painel::carrega(banco->db(), "2002", "SE", soAracaju);
        QCOMPARE(dados.linhas.size(), 1);
        const Painel::Linha &linha = dados.linhas[0];
        QCOMPARE(linha.cidade, aracaju);
        // Months are numbered from 1 and meses from 0.
        QCOMPARE(linha.meses[mes - 1].estado, estado);
        QCOMPARE(Painel::textoCelula(linha.meses[mes - 1]), texto);
        // Months 1 to 5 count as received, including the open month 5; the month with no data does
        // not.
        QCOMPARE(linha.mesesRecebidos(), 5);
        QCOMPARE(linha.falhas(), 1);
    }

    void filtersAndCounts_data()
    {
        QTest::addColumn<bool>("faltando");
        QTest::addColumn<bool>("falhas");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("municipios");
        QTest::addColumn<int>("total");
        // Of 75 municipalities, only one has every month, so the "missing" filter leaves 74.
        QTest::newRow("todos") << false << false << "" << QStringList() << 75;
        QTest::newRow("só faltando") << true << false << "" << QStringList() << 74;
        QTest::newRow("só com falhas")
            << false << true << "" << QStringList {"Aracaju", "Lagarto"} << 2;
        QTest::newRow("nome") << false << false << "LAG" << QStringList {"Lagarto"} << 1;
        // Estância has every month, so combining it with the "missing" filter leaves nothing.
        QTest::newRow("faltando e nome") << true << false << "estância" << QStringList() << 0;
    }

    void filtersAndCounts()
    {
        QFETCH(bool, faltando);
        QFETCH(bool, falhas);
        QFETCH(QString, nome);
        QFETCH(QStringList, municipios);
        QFETCH(int, total);
        planta("update TB_FONTE_COMPROVACAO_MUNICIPIO set VL_DOC = 1 where " + mes(aracaju, 2));
        planta("update TB_FONTE_COMPROVACAO_MUNICIPIO set VL_DOC = 1 where " + mes(lagarto, 4));
        // The brace list fills Filtro's fields in the order missing, faults, name.
        const Painel::Dados dados
            = Painel::carrega(banco->db(), "2002", "SE", {faltando, falhas, nome});
        QCOMPARE(dados.linhas.size(), total);
        QStringList nomes;
        for (const Painel::Linha &l : dados.linhas)
            nomes << l.municipio;
        if (!municipios.isEmpty())
            QCOMPARE(nomes, municipios);
        if (!faltando && !falhas && nome.isEmpty()) {
            // Per month: who sent it, and how many with a fault.
            QCOMPARE(dados.recebidosNoMes()[0], 2);
            QCOMPARE(dados.recebidosNoMes()[2], 3);
            QCOMPARE(dados.recebidosNoMes()[11], 1);
            QCOMPARE(dados.comFalhaNoMes()[1], 1);
            QCOMPARE(dados.comFalhaNoMes()[3], 1);
            const double gastos
                = banco->coluna("select sum(VL_REC_GASTOS) from TB_MOVIMENTO_MUNICIPIO")
                      .value(0)
                      .toDouble();
            QCOMPARE(dados.gasto(), gastos);
            // The received total is compared with a fixed amount built from the fixture's values,
            // and spending with the table's own sum.
            QCOMPARE(dados.recebido(), 20 * (1000 + 500 + 500 + 12.34));
        }
    }

    void panelSpreadsheetReadsBack()
    {
        Painel::Filtro filtro;
        filtro.nome = "Estância";
        const Painel::Dados dados = Painel::carrega(banco->db(), "2002", "SE", filtro);
        const QString arquivo = dir.filePath("painel.csv");
        QCOMPARE(ReportSheet(Painel::cabecalhoPlanilha(), Painel::planilha(dados)).save(arquivo),
                 QString());
        QFile file(arquivo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> linhas = leCsv(bytes);
        // Header, Estância's row and the totals row.
        QCOMPARE(linhas.size(), 3);
        QCOMPARE(linhas[0].mid(0, 3), (QStringList {"Código", "Município", "janeiro"}));
        QCOMPARE(linhas[0].size(), 18);
        const QStringList &estancia = linhas[1];
        // The local row named estancia hides the fixture code, so the code is qualified.
        QCOMPARE(estancia[0], QString::number(fixture::estancia));
        QCOMPARE(estancia[1], "Estância");
        QCOMPARE(estancia[2], "Enviado 01/02/2002");
        // Column 13 is December, sent in the following January.
        QCOMPARE(estancia[13], "Enviado 01/01/2003");
        QCOMPARE(estancia[14], "12");
        QCOMPARE(estancia[15], "24148,08");
        const double gasto = dados.linhas[0].gasto;
        // Amounts are written with two decimals and a decimal comma.
        QCOMPARE(estancia[16], QString::number(gasto, 'f', 2).replace('.', ','));
        // The totals row counts municipalities in column 1 and adds up the month and amount
        // columns below them.
        QCOMPARE(linhas[2][1], "Total de municípios: 1");
        QCOMPARE(linhas[2][2], "1");
        QCOMPARE(linhas[2][15], "24148,08");
    }

    void critiqueSpreadsheetKeepsSeparatorsInsideFields()
    {
        // Run directly, not through planta, because the document number holds ";" and quotes that
        // the spreadsheet must keep inside one field.
        banco->db().execute("update TB_FONTE_COMPROVACAO_MUNICIPIO set NU_FAVORECIDO = "
                            "'22222222222', NR_NUMERO_DOC = 'NF;12 \"A\"' where "
                            + mes(lagarto, 2));
        const QList<Critica::Falha> falhas = critica();
        QCOMPARE(falhas.size(), 1);
        const QString arquivo = dir.filePath("critica.csv");
        QCOMPARE(ReportSheet(Critica::cabecalhoPlanilha(), Critica::planilha(falhas)).save(arquivo),
                 QString());
        QFile file(arquivo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QStringList> linhas = leCsv(file.readAll());
        QCOMPARE(linhas.size(), 2);
        // Seven fields means neither the ";" nor the quotes split the detail.
        QCOMPARE(linhas[1].size(), 7);
        QCOMPARE(linhas[1][1], "Lagarto");
        QCOMPARE(linhas[1][2], "2");
        QCOMPARE(linhas[1][3], Critica::nomeRegra(Regra::FavorecidoRepetido));
        QVERIFY(linhas[1][4].contains("NF;12 \"A\""));
        QVERIFY(linhas[1][4].contains("22222222222"));
        // The amount column uses a decimal comma.
        QVERIFY(linhas[1][5].contains(','));
    }

    void commandLineCritique()
    {
        QCOMPARE(cli({"critica", "--ano", "2002"}), 0);
        // With no fault the command exits 0 and reports zero faults.
        QVERIFY2(saida.contains("Crítica de SE 2002: 0 falhas."), qPrintable(saida));

        planta("update TB_FONTE_COMPROVACAO_MUNICIPIO set DT_DOC = '2002-05-02' where "
               + mes(aracaju, 4));
        const QString csv = dir.filePath("critica-cli.csv");
        // Any fault makes the command exit 1, and the state given in lowercase is accepted.
        QCOMPARE(cli({"critica", "--ano", "2002", "--uf", "se", "-o", csv}), 1);
        QVERIFY2(saida.contains("Aracaju (2800308), mês 4: Documento com data fora do mês"),
                 qPrintable(saida));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Header plus one fault row.
        QCOMPARE(leCsv(file.readAll()).size(), 2);

        const QString pdf = dir.filePath("critica.pdf");
        // A ".pdf" output name gives the printed report instead of a spreadsheet.
        QCOMPARE(cli({"critica", "--ano", "2002", "-o", pdf}), 1);
        const QString pagina = fixture::paginas(pdf).value(0);
        QVERIFY(pagina.contains("Crítica dos Dados Recebidos - SE - 2002"));
        QVERIFY(pagina.contains("Documento com data fora do mês"));
        QVERIFY(pagina.contains("1 falhas."));
    }

    void commandLinePanel()
    {
        QCOMPARE(cli({"painel", "--ano", "2002"}), 0);
        const QString lagartoLinha = fixture::linhasCom(saida, "Lagarto").value(0).join(' ');
        // The text panel shows Lagarto's months as letters, with "-" where nothing was received.
        QVERIFY2(lagartoLinha.contains("- Fe Fe Fe -"), qPrintable(saida));
        QVERIFY(saida.contains("75 municípios"));

        const QString pdf = dir.filePath("painel.pdf");
        QCOMPARE(cli({"painel", "--ano", "2002", "-o", pdf}), 0);
        const QStringList paginas = fixture::paginas(pdf);
        QVERIFY(paginas.value(0).contains("Painel de Consolidação - SE - 2002"));
        QVERIFY(paginas.join('\n').contains("Recebidos no mês"));
        QVERIFY(fixture::linhasCom(paginas.join('\n'), "Estância")
                    .value(0)
                    .join(' ')
                    .contains("01/02 04/03"));

        // A two-digit year and an unknown state each exit 1 with a message, as does an output name
        // with an unsupported ending; a missing year exits 2.
        QCOMPARE(cli({"painel", "--ano", "02"}), 1);
        QVERIFY(saida.contains("ano inválido"));
        QCOMPARE(cli({"painel", "--ano", "2002", "--uf", "XX"}), 1);
        QVERIFY(saida.contains("estado desconhecido: XX"));
        QCOMPARE(cli({"painel", "--ano", "2002", "-o", dir.filePath("painel.txt")}), 1);
        QCOMPARE(cli({"painel"}), 2);
    }
};

QTEST_MAIN(TestPainel)
#include "tst_painel.moc"
