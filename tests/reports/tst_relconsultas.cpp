/*
 * Drives two query windows with keys, as a user would, and checks both what they show and the text
 * of the report each prints on F7. init sets up a state installation for Sergipe with no
 * municipality. Each test then adds incentives, pactuations or medicine links before opening its
 * window through abre, which registers it as the active form. The annual resources window filters
 * by year and state and shows federal, state and municipal totals, which the report's footers must
 * reproduce page by page. The medicine list window needs no choice and lists the state's medicines
 * in name order across pages.
 */
#include "JanelaAtiva.h"
#include "JanelaFixture.h"
#include "MessageRecorder.h"

#include "data/AnosCompetencia.h"
#include "framework/DBControls.h"
#include "framework/FormAtivo.h"
#include "reports/UconsultaElencoPactuado.h"
#include "reports/uRecAnuaisPactuados.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using fixture::aracaju;
using fixture::estancia;
using fixture::lagarto;

// The two query windows that print what they show: "Recursos Anuais Pactuados" and
// "Elencos Pactuados", driven with keys up to their reports' PDFs.
class TestRelConsultas : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::BancoDoPrograma> banco;
    QTemporaryDir dir;

    // Sets the global active form before showing the window, so keys sent to it are handled there.
    // cleanup clears the pointer because the window dies with the test.
    template<class Janela> void abre(Janela &janela)
    {
        FormAtivo = &janela;
        mostraAtiva(&janela);
    }

    // Sends F7 and returns the text of each page of the captured preview; an empty list means the
    // window printed nothing.
    QStringList imprime(QWidget &janela)
    {
        return fixture::capturaPreview(dir.filePath("consulta.pdf"),
                                       [&] { QTest::keyClick(&janela, Qt::Key_F7); });
    }

    // Year and state chosen as a user does: typed into the lists.
    static void escolhe(TfrmRecAnuaisPactuados &janela, const QString &ano, const QString &uf)
    {
        // The year is typed before the state here. annualResourcesChoices covers the reverse
        // order, where the window asks for the year.
        QTest::keyClicks(janela.CB_Ano, ano);
        QTest::keyClicks(janela.LookUpUF, uf);
    }

    static QStringList totais(const TfrmRecAnuaisPactuados &janela)
    {
        // Panel totals in federal, state, municipal order, which is also the order of cells 1 to 3
        // of the footer line.
        return {janela.EdtTotFederal->text(), janela.EdtTotEstadual->text(),
                janela.EdtTotMunicipal->text()};
    }

    static QStringList rodape(const QString &pagina)
    {
        // The whole first line with Totais: the label, three totals and their sum. It is empty
        // when the page has no footer.
        return fixture::linhasCom(pagina, "Totais").value(0);
    }

    // Every municipality of Sergipe with an incentive and a pactuation; their sums.
    QList<double> pactuaSergipe()
    {
        QList<double> soma {0, 0, 0};
        const QVariantList cidades = banco->coluna(
            "select CO_SEQ_CIDADE from TB_CIDADE where CO_UF = 'SE' order by CO_SEQ_CIDADE");
        for (int i = 0; i < cidades.size(); ++i) {
            // The i-th city by code gets 1000 + 10.25·i federal, 500 + i state and 250.5
            // municipal; for example i = 2 gives 1020,50, 502 and 250,50. Distinct amounts make a
            // row missing from a page change that page's sum, and the cities are enough to fill
            // two pages.
            const double f = 1000 + i * 10.25, e = 500 + i, m = 250.5;
            banco->incentivo(cidades[i].toInt(), f, e, m);
            banco->pactuacao(cidades[i].toInt(), "1");
            soma[0] += f;
            soma[1] += e;
            soma[2] += m;
        }
        return soma;
    }

private Q_SLOTS:

    void init()
    {
        banco = std::make_unique<fixture::BancoDoPrograma>();
        // Municipality 0 puts every Sergipe municipality in scope.
        banco->parametros("SE", 0);
    }

    void cleanup()
    {
        FormAtivo = nullptr;
        banco.reset();
    }

    // Three pactuated municipalities: the panel and the report's last footer agree.
    void annualResourcesOfAState()
    {
        // Each municipality row totals 1000 + 500 + 250 = 1.750,00. Three rows give 3.000,00,
        // 1.500,00 and 750,00, and 5.250,00 overall.
        for (const int cidade : {aracaju, lagarto, estancia}) {
            banco->incentivo(cidade, 1000, 500, 250);
            banco->pactuacao(cidade, "1");
        }
        banco->incentivo(2800100, 9000, 9000, 9000); // no pactuation: not listed
        TfrmRecAnuaisPactuados janela;
        abre(janela);
        // Printing stays disabled until both year and state are chosen.
        QVERIFY(!janela.BbtPesquisar->isEnabled());
        escolhe(janela, "2002", "SE");
        QCOMPARE(janela.QryConsulta.recordCount(), 3);
        QCOMPARE(totais(janela), (QStringList {"3.000,00", "1.500,00", "750,00"}));
        QVERIFY(janela.BbtPesquisar->isEnabled());
        QCOMPARE(janela.BbtPesquisar->text(), QString("&Imprimir (F7)"));
        const QStringList paginas = imprime(janela);
        QCOMPARE(paginas.size(), 1);
        QCOMPARE(
            fixture::linhasCom(paginas[0], "Aracaju"),
            (QList<QStringList> {{"Aracaju", "1", "1.000,00", "500,00", "250,00", "1.750,00"}}));
        QCOMPARE(rodape(paginas[0]),
                 (QStringList {"Totais --->", "3.000,00", "1.500,00", "750,00", "5.250,00"}));
        QVERIFY(paginas[0].contains("Estado :Sergipe"));
        QVERIFY(paginas[0].contains("Recursos Anuais Pactuados"));
        QVERIFY(paginas[0].contains("Modalidade de"));
        QVERIFY(paginas[0].contains("Pactuação"));
    }

    // Each footer carries the totals of the rows printed so far; the last equals the panel.
    void annualResourcesOverSeveralPages()
    {
        const QList<double> soma = pactuaSergipe();
        TfrmRecAnuaisPactuados janela;
        abre(janela);
        escolhe(janela, "2002", "SE");
        const QStringList paginas = imprime(janela);
        QCOMPARE(paginas.size(), 2);
        const QStringList ultimo = rodape(paginas.last());
        // mid(1, 3) drops the label and the grand total, so only the last footer's three totals
        // are compared with the panel.
        QCOMPARE(ultimo.mid(1, 3), totais(janela));
        QCOMPARE(ultimo.value(1), QLocale().toString(soma[0], 'f', 2));
        double federalDaPagina1 = 0;
        // Six-cell lines with pactuation form 1 are municipality rows. Their federal amounts,
        // summed, must match the first page's footer rather than the grand total.
        for (const QStringList &linha : fixture::linhasCom(paginas[0], QString()))
            if (linha.size() == 6 && linha[1] == "1")
                federalDaPagina1 += QLocale().toDouble(linha[2]);
        QCOMPARE(rodape(paginas[0]).value(1), QLocale().toString(federalDaPagina1, 'f', 2));
    }

    void annualResourcesChoices()
    {
        banco->incentivo(aracaju, 1000, 500, 250);
        banco->pactuacao(aracaju, "1");
        TfrmRecAnuaisPactuados janela;
        abre(janela);
        // The state before the year: the year is asked for.
        QTest::keyClicks(janela.LookUpUF, "SE");
        // With the state chosen first, the query stays empty and focus moves to the year.
        QCOMPARE(QApplication::focusWidget(), janela.CB_Ano);
        QVERIFY(janela.QryConsulta.isEmpty());
        QTest::keyClicks(janela.CB_Ano, "2002");
        QCOMPARE(janela.QryConsulta.recordCount(), 1);
        // A year without rows: nothing to print.
        QTest::keyClick(janela.CB_Ano, Qt::Key_Up);
        QCOMPARE(janela.CB_Ano->currentText(), QString("2001"));
        QVERIFY(janela.QryConsulta.isEmpty());
        QVERIFY(!janela.BbtPesquisar->isEnabled());
        QCOMPARE(totais(janela), (QStringList {"0,00", "0,00", "0,00"}));
        MessageRecorder mensagens;
        // F7 prints nothing while printing is disabled, and raises no message.
        QCOMPARE(imprime(janela), QStringList());
        // The hidden edit buttons' keys do nothing.
        for (const auto key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6})
            QTest::keyClick(&janela, key);
        QVERIFY(janela.isVisible());
        QCOMPARE(mensagens.texts(), QStringList());
    }

    // The state's medicines by name, in the window and over the report's pages.
    void pactuatedMedicineLists()
    {
        TfrmConsultaElencoPactuado janela;
        abre(janela);
        // The title carries the state set for the installation in init.
        QCOMPARE(janela.windowTitle(), QString("Elencos Pactuados - SE"));
        // Expected names come straight from the tables, in the database's name order; the window
        // and the report must both follow it.
        const QStringList nomes = [this] {
            QStringList n;
            for (const QVariant &v : banco->coluna(
                     "select E.DS_MEDICAMENTO from TB_ELENCO_MINIMO E join RL_ELENCOMINIMO_UF R "
                     "on R.CO_MEDICAMENTO = E.CO_SEQ_MEDICAMENTO where R.CO_UF = 'SE' "
                     "order by E.DS_MEDICAMENTO"))
                n << v.toString();
            return n;
        }();
        QCOMPARE(janela.QryConsulta.recordCount(), nomes.size());
        QCOMPARE(janela.QryConsulta.fieldByName("DS_MEDICAMENTO")->asString(), nomes.first());
        const QStringList paginas = imprime(janela);
        QVERIFY(paginas.size() >= 2);
        QStringList impressos;
        for (const QString &pagina : paginas) {
            QVERIFY(pagina.contains("Estado :SE"));
            QVERIFY(pagina.contains("Elenco Mínimo ?"));
            // Medicine rows are the two-cell lines ending in S or N, the answer under Elenco
            // Mínimo ?. Gathering them over all pages checks that no name is lost or repeated at a
            // page break.
            for (const QStringList &linha : fixture::linhasCom(pagina, QString()))
                if (linha.size() == 2 && (linha[1] == "S" || linha[1] == "N"))
                    impressos << linha[0];
        }
        QCOMPARE(impressos, nomes);
    }

    // Names with accents, cedillas and either case print in the order of the Portuguese
    // alphabet, among the reference names.
    void pactuatedMedicinesInPortugueseOrder()
    {
        // Listed in the order the report must print them. Accented capitals, ç and a lower-case
        // initial sit with their base letter; plain code-point order would put Ácido, Açúcar, Éter
        // and ÓLEO after every unaccented name, and insulina after the unaccented capitals.
        const QStringList nomes {"Abacavir 300 mg comprimido",
                                 "Acetato de dexametasona 1 mg/g creme",
                                 "Ácido fólico 5 mg comprimido",
                                 "Açúcar invertido xarope",
                                 "Adrenalina 1 mg/mL injetável",
                                 "Espironolactona 25 mg comprimido",
                                 "Éter etílico",
                                 "Ibuprofeno 600 mg comprimido",
                                 "insulina humana NPH",
                                 "ÓLEO MINERAL"};
        int codigo = 901;
        for (const QString &nome : nomes) {
            // Names already stored keep their code; missing ones get new codes counting up from
            // 901.
            QVariant medicamento = banco->db().selectValue(
                "select CO_SEQ_MEDICAMENTO from TB_ELENCO_MINIMO where DS_MEDICAMENTO = :N",
                {{"N", nome}});
            if (medicamento.isNull()) {
                medicamento = codigo++;
                banco->db().execute("insert into TB_ELENCO_MINIMO (CO_SEQ_MEDICAMENTO, "
                                    "DS_MEDICAMENTO, ST_ELENCO_MINIMO) values (:C, :N, 'S')",
                                    {{"C", medicamento}, {"N", nome}});
            }
            // Deleting the link first keeps each name linked once, so it prints once even if it
            // was already in Sergipe's list.
            banco->db().execute("delete from RL_ELENCOMINIMO_UF where CO_UF = 'SE' and "
                                "CO_MEDICAMENTO = :C",
                                {{"C", medicamento}});
            banco->db().execute("insert into RL_ELENCOMINIMO_UF (CO_UF, CO_MEDICAMENTO) "
                                "values ('SE', :C)",
                                {{"C", medicamento}});
        }
        TfrmConsultaElencoPactuado janela;
        abre(janela);
        QStringList impressos;
        for (const QString &pagina : imprime(janela))
            for (const QStringList &linha : fixture::linhasCom(pagina, QString()))
                if (linha.size() == 2 && nomes.contains(linha[0]))
                    impressos << linha[0];
        // Only these ten names are compared, in print order, among all the other medicines.
        QCOMPARE(impressos, nomes);
    }

    // The current year is offered and its pactuations listed.
    void annualResourcesOfTheCurrentYear()
    {
        // The window must be built while the clock is fixed, because the year list it offers ends
        // one year past the clock's year. The clock is restored straight after construction so no
        // later code sees it.
        AnosCompetencia::defineRelogio([] { return QDate(2026, 12, 15); });
        // Rows for the fixed year are written by hand, with the same 1000, 500 and 250 as
        // annualResourcesOfAState, so the single row totals 1.750,00.
        banco->db().execute(
            "insert into TB_TOTAL_INCENTIVO_ANUAL (NU_ANO_COMPET, CO_UF, CO_CIDADE, VL_FEDERAL, "
            "VL_ESTADUAL, VL_MUNICIPAL) values ('2026', 'SE', :C, 1000, 500, 250)",
            {{"C", aracaju}});
        banco->db().execute("insert into TB_CIDADE_PACTUACAO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                            "CO_FORMA_PACTUACAO) values ('2026', 'SE', :C, '1')",
                            {{"C", aracaju}});
        TfrmRecAnuaisPactuados janela;
        AnosCompetencia::defineRelogio(nullptr);
        abre(janela);
        QCOMPARE(janela.CB_Ano->itemText(janela.CB_Ano->count() - 1), QString("2027"));
        escolhe(janela, "2026", "SE");
        QCOMPARE(janela.CB_Ano->currentText(), QString("2026"));
        QCOMPARE(janela.QryConsulta.recordCount(), 1);
        QCOMPARE(totais(janela), (QStringList {"1.000,00", "500,00", "250,00"}));
        const QStringList paginas = imprime(janela);
        QCOMPARE(paginas.size(), 1);
        QCOMPARE(
            fixture::linhasCom(paginas[0], "Aracaju"),
            (QList<QStringList> {{"Aracaju", "1", "1.000,00", "500,00", "250,00", "1.750,00"}}));
    }

    void emptyMedicineListStillPrints()
    {
        // Removing every Sergipe link leaves the window's query empty.
        banco->db().execute("delete from RL_ELENCOMINIMO_UF where CO_UF = 'SE'");
        TfrmConsultaElencoPactuado janela;
        abre(janela);
        QVERIFY(janela.QryConsulta.isEmpty());
        // Unlike the annual window, printing stays enabled with no rows, and the report still
        // comes out as one page holding just its titles.
        QVERIFY(janela.BbtPesquisar->isEnabled());
        const QStringList paginas = imprime(janela);
        QCOMPARE(paginas.size(), 1);
        QVERIFY(paginas[0].contains("Elencos Pactuados"));
        // No line ends in an S answer, so no medicine row was printed.
        QVERIFY(!paginas[0].contains(" S\n"));
    }
};

QTEST_MAIN(TestRelConsultas)
#include "tst_relconsultas.moc"
