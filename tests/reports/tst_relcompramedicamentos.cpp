/*
 * Builds a small purchase database and checks three medicine purchase reports by reading the text
 * of the PDF pages they print. Before each test, init sets up a municipal installation for aracaju
 * and records four purchases: three in aracaju and one in lagarto, so a municipality filter shows
 * in the output. The descriptive report lists purchases by medicine and month, the comparative one
 * orders one medicine's prices, and the total one sums each month. The helpers detalhes, precos
 * and totalDoRodape pick the relevant lines out of the page text. Amounts are compared as the
 * locale prints them, with a decimal comma and a thousands dot.
 */
#include "JanelaAtiva.h"
#include "JanelaFixture.h"
#include "MessageRecorder.h"

#include "framework/DBControls.h"
#include "framework/FormAtivo.h"
#include "reports/URelComparativo.h"
#include "reports/URelCompraElenco.h"
#include "reports/URelCompraMedTotal.h"
#include "reports/USelComparativo.h"

#include <QTemporaryDir>
#include <QtTest>

using fixture::albendazol;
using fixture::alendronato;
using fixture::alopurinol;
using fixture::aracaju;
using fixture::lagarto;

namespace {

// Tests count and compare these exact strings on the pages, so they must match the names stored
// for these medicines.
const QString nomeAlbendazol = "Albendazol 400 mg comprimido mastigável";
const QString nomeAlopurinol = "Alopurinol 100 mg comprimido";

} // namespace

// The three medicine purchase reports over one set of purchases, read back from their PDFs.
class TestRelCompraMedicamentos : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::BancoDoPrograma> banco;
    QTemporaryDir dir;

    // Builds the report of type Rel over the fixture's data module and selection, prints it to
    // compra.pdf and returns the text of each page. An empty list means nothing was printed, as
    // the tests with no matching purchase expect.
    template<class Rel> QStringList imprime(const SelecaoRelatorio &s)
    {
        Rel rel(*banco->dm, s);
        return fixture::imprime(rel, s, dir.filePath("compra.pdf"));
    }

    // Takes the selection by value and returns a changed copy, so it can wrap banco->selecao
    // directly. Medicine 0 leaves the report open to every medicine, as the descriptiveSelection
    // rows with 0 show.
    static SelecaoRelatorio comMedicamento(SelecaoRelatorio s, int medicamento, const QString &nome)
    {
        s.medicamento = medicamento;
        s.nomeMedicamento = nome;
        return s;
    }

    // The detail lines: those that begin with a month number.
    static QList<QStringList> detalhes(const QString &pagina)
    {
        QList<QStringList> linhas;
        for (const QStringList &c : fixture::linhasCom(pagina, QString())) {
            // Requiring three cells and a one- or two-digit first cell skips headers and the
            // footer. A continuation row such as {"5", "1,25", "200", "250,00"} still counts
            // because it keeps its month.
            if (c.size() >= 3 && QRegularExpression("^\\d{1,2}$").match(c.first()).hasMatch())
                linhas << c;
        }
        return linhas;
    }

    // The lines of the price comparison: state, municipality, month, price.
    static QList<QStringList> precos(const QString &pagina)
    {
        QList<QStringList> linhas;
        // Only lines whose first cell is the state are price rows; other lines that merely contain
        // SE are dropped.
        for (const QStringList &c : fixture::linhasCom(pagina, "SE"))
            if (c.first() == "SE")
                linhas << c;
        return linhas;
    }

    static QString totalDoRodape(const QString &pagina)
    {
        // Second cell of the first line with the marker. value() gives an empty string when the
        // page has no footer, so a missing total fails the comparison instead of crashing.
        return fixture::linhasCom(pagina, "Total -->").value(0).value(1);
    }

private Q_SLOTS:

    void init()
    {
        banco = std::make_unique<fixture::BancoDoPrograma>();
        banco->parametros("SE", aracaju);
        // Amounts traced in the tests: month 5 is 200 × 1.25 = 250,00, month 3 is 100 × 1.5 =
        // 150,00 and month 4 is 10 × 0.12345678 = 1,23, so aracaju totals 401,23. Lagarto's 50 ×
        // 0.9 must stay out of every aracaju report.
        banco->compra(aracaju, "5", albendazol, 200, 1.25);
        banco->compra(aracaju, "3", albendazol, 100, 1.5);
        banco->compra(aracaju, "4", alopurinol, 10, 0.12345678);
        banco->compra(lagarto, "3", albendazol, 50, 0.9);
    }

    void cleanup()
    {
        // The windows live on each test's stack, so the global pointer is cleared before it can
        // dangle into the next test.
        FormAtivo = nullptr;
        banco.reset();
    }

    // The name on the first line of each medicine only; prices with two to eight decimals.
    void descriptiveNamesEachMedicineOnce()
    {
        const QStringList paginas = imprime<TFormRelCompraElenco>(banco->selecao(aracaju));
        QCOMPARE(paginas.size(), 1);
        // Rows are grouped by medicine, then by month. Albendazol's month 3 row carries the name
        // and its month 5 row has one cell fewer; alopurinol's month 4 follows. One unit price
        // keeps eight decimals while the others show two.
        QCOMPARE(detalhes(paginas[0]),
                 (QList<QStringList> {{"3", nomeAlbendazol, "1,50", "100", "150,00"},
                                      {"5", "1,25", "200", "250,00"},
                                      {"4", nomeAlopurinol, "0,12345678", "10", "1,23"}}));
        QCOMPARE(totalDoRodape(paginas[0]), QString("401,23"));
        QVERIFY(paginas[0].contains("Descritivo de Aquisição de Medicamentos"));
        QVERIFY(QRegularExpression("Municipio :\\s+Aracaju").match(paginas[0]).hasMatch());
    }

    // Across a page break the name is not printed again; each footer totals the pages so far,
    // and a second generation starts afresh.
    void descriptiveAcrossPages()
    {
        // 70 purchases of 1 × 10 add 700, for 1.101,23 in all, and are enough rows to spill onto a
        // second page.
        for (int i = 0; i < 70; ++i)
            banco->compra(aracaju, QString::number(1 + i % 12), albendazol, 1, 10);
        TFormRelCompraElenco rel(*banco->dm, banco->selecao(aracaju));
        // The same report object is printed twice. If page totals carried over between runs, the
        // second run's footers would differ from the first.
        for (int vez = 0; vez < 2; ++vez) {
            const QStringList paginas
                = fixture::imprime(rel, banco->selecao(aracaju), dir.filePath("paginas.pdf"));
            QCOMPARE(paginas.size(), 2);
            QCOMPARE(paginas.join("").count(nomeAlbendazol), 1);
            QCOMPARE(paginas.join("").count(nomeAlopurinol), 1);
            double pagina1 = 0;
            for (const QStringList &linha : detalhes(paginas[0]))
                pagina1 += QLocale().toDouble(linha.last());
            // The first footer must equal the sum of that page's own amounts, not the grand total.
            QCOMPARE(totalDoRodape(paginas[0]), QLocale().toString(pagina1, 'f', 2));
            QCOMPARE(totalDoRodape(paginas[1]), QString("1.101,23"));
            // The second page starts in the middle of albendazol's rows, so its first row must not
            // repeat the name.
            QVERIFY(!detalhes(paginas[1]).first().contains(nomeAlbendazol));
        }
    }

    void descriptiveSelection_data()
    {
        QTest::addColumn<int>("cidade");
        QTest::addColumn<int>("inicio");
        QTest::addColumn<int>("fim");
        QTest::addColumn<int>("medicamento");
        QTest::addColumn<QStringList>("meses");
        // Columns: municipality, first and last month, medicine, and the expected months of the
        // detail rows in print order. A range running from December back to January and
        // municipality 0 both print nothing.
        QTest::newRow("Março à Abril") << aracaju << 3 << 4 << 0 << QStringList {"3", "4"};
        QTest::newRow("one medicine") << aracaju << 1 << 12 << alopurinol << QStringList {"4"};
        QTest::newRow("Dezembro à Janeiro") << aracaju << 12 << 1 << 0 << QStringList();
        QTest::newRow("no municipality") << 0 << 1 << 12 << 0 << QStringList();
    }

    void descriptiveSelection()
    {
        QFETCH(int, cidade);
        QFETCH(int, inicio);
        QFETCH(int, fim);
        QFETCH(int, medicamento);
        QFETCH(QStringList, meses);
        const QStringList paginas = imprime<TFormRelCompraElenco>(
            comMedicamento(banco->selecao(cidade, inicio, fim), medicamento, QString()));
        QStringList impressos;
        for (const QStringList &linha : detalhes(paginas.value(0)))
            impressos << linha.first();
        QCOMPARE(impressos, meses);
        // value(0) yields an empty page when nothing printed, so the row check alone cannot tell;
        // this ties the empty row list to there being no pages at all.
        QCOMPARE(paginas.isEmpty(), meses.isEmpty());
    }

    // A municipal installation: its own purchases, cheapest first, six decimals.
    void comparisonOnAMunicipalInstallation()
    {
        // 1.123456789 rounds to 1,123457 at six decimals and, as the cheapest price, must come
        // first.
        banco->compra(aracaju, "6", albendazol, 1, 1.123456789);
        const QString pagina
            = imprime<TFormRelComparativo>(
                  comMedicamento(banco->selecao(aracaju), albendazol, nomeAlbendazol))
                  .value(0);
        QCOMPARE(precos(pagina),
                 (QList<QStringList> {{"SE", "Aracaju", "6", "1,123457"},
                                      {"SE", "Aracaju", "5", "1,250000"},
                                      {"SE", "Aracaju", "3", "1,500000"}}));
        QVERIFY(pagina.contains("Medicamento : " + nomeAlbendazol));
        QVERIFY(pagina.contains("Período : Janeiro à Dezembro de 2002"));
        // A municipal installation prints no state line, and lagarto's cheaper 0,9 is absent.
        QVERIFY(!pagina.contains("Estado :"));
    }

    // A state installation without a municipality: every municipality's purchases.
    void comparisonOnAStateInstallation()
    {
        // Clearing the installation's municipality makes it a state installation.
        banco->db().execute("update TB_PARAMETRO_MEDRA set CO_CIDADE = 0");
        QStringList municipios;
        const QString pagina = imprime<TFormRelComparativo>(
                                   comMedicamento(banco->selecao(0), albendazol, nomeAlbendazol))
                                   .value(0);
        for (const QStringList &linha : precos(pagina))
            municipios << linha.value(1);
        // Sorting discards the price order, so only which municipalities appear is compared:
        // aracaju's months 3 and 5 and lagarto's month 3.
        municipios.sort();
        QCOMPARE(municipios, (QStringList {"Aracaju", "Aracaju", "Lagarto"}));
        QCOMPARE(imprime<TFormRelComparativo>(
                     comMedicamento(banco->selecao(0, 12, 1), albendazol, nomeAlbendazol)),
                 QStringList());
    }

    // The window refuses to compare without a medicine.
    void comparisonNeedsAMedicine()
    {
        TFormSelComparativo janela;
        FormAtivo = &janela;
        mostraAtiva(&janela);
        // On a municipal installation the municipality cannot be changed.
        QVERIFY(!janela.DBLookupMunicipio->isEnabled());
        MessageRecorder mensagens;
        const QString pdf = dir.filePath("janela.pdf");
        // F7 without a medicine opens no preview; instead the message is shown and focus moves to
        // the medicine list.
        QCOMPARE(fixture::capturaPreview(pdf, [&] { QTest::keyClick(&janela, Qt::Key_F7); }),
                 QStringList());
        QCOMPARE(mensagens.texts(), QStringList {"Informe o Medicamento"});
        QCOMPARE(QApplication::focusWidget(), janela.DBLookupComboBox1);
        // Typing a prefix picks alopurinol, whose 0.12345678 prints as 0,123457.
        QTest::keyClicks(janela.DBLookupComboBox1, "Alop");
        const QString pagina
            = fixture::capturaPreview(pdf, [&] { QTest::keyClick(&janela, Qt::Key_F7); }).value(0);
        QVERIFY(pagina.contains("Medicamento : " + nomeAlopurinol));
        QVERIFY(pagina.contains("0,123457"));
    }

    // Per month: the minimum list's purchases, the other pactuated ones stored with the month,
    // and their sum; the footer totals the months.
    void totalValuePerMonth()
    {
        // Months 3 and 4 get month records before their other pactuated values are set. Month 5
        // has none and shows 0,00 in that column.
        banco->mes(aracaju, "3", {0, 0, 0, 0, 0, 0});
        banco->mes(aracaju, "4", {0, 0, 0, 0, 0, 0});
        // This purchase of 4 × 20 appears in no column. Month 3 shows albendazol's 150,00 and the
        // stored 80,00, so 230,00.
        banco->compra(aracaju, "3", alendronato, 4, 20);
        banco->outrosPactuados(aracaju, "3", 80);
        banco->outrosPactuados(aracaju, "4", 1000);
        const QStringList paginas = imprime<TFormRelCompraMedTotal>(banco->selecao(aracaju));
        QCOMPARE(paginas.size(), 1);
        QCOMPARE(detalhes(paginas[0]),
                 (QList<QStringList> {{"3", "150,00", "80,00", "230,00"},
                                      {"4", "1,23", "1.000,00", "1.001,23"},
                                      {"5", "250,00", "0,00", "250,00"}}));
        QVERIFY(paginas[0].contains("Outros Medicamentos Pactuados"));
        QCOMPARE(totalDoRodape(paginas[0]), QString("401,23"));
        // Footer sums: 150 + 1,23 + 250 = 401,23, then 80 + 1000 = 1.080,00, and 1.481,23 overall.
        QCOMPARE(fixture::linhasCom(paginas[0], "Total -->").value(0),
                 (QStringList {"Total -->", "401,23", "1.080,00", "1.481,23"}));
        // Months 6 to 12 hold no purchase, so no page is printed.
        QCOMPARE(imprime<TFormRelCompraMedTotal>(banco->selecao(aracaju, 6, 12)), QStringList());
    }
};

QTEST_MAIN(TestRelCompraMedicamentos)
#include "tst_relcompramedicamentos.moc"
