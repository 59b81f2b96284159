/*
 * Checks the two acquisition reports and their two selection windows against one small set of
 * proof documents. Each test starts from a fresh database built by init and released by cleanup.
 * The report tests print straight to a temporary PDF and compare the text read back from it. The
 * window tests open a form as the active one, press F7 to preview into a captured PDF, and record
 * any message shown instead.
 */
#include "JanelaAtiva.h"
#include "JanelaFixture.h"
#include "MessageRecorder.h"

#include "framework/DBControls.h"
#include "framework/FormAtivo.h"
#include "reports/URelAquisicaoDocumento.h"
#include "reports/URelAquisicaoFavorecido.h"
#include "reports/USelAquisicaoDocumento.h"
#include "reports/USelAquisicaoFavorecido.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>

using fixture::aracaju;
using fixture::lagarto;

// The acquisition reports by kind of favoured party and by kind of document, over one set of
// proof documents, read back from their PDFs; and their selection windows.
class TestRelAquisicao : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::BancoDoPrograma> banco;
    // Every report printed here goes to the same file name in this folder, so each print replaces
    // the one before.
    QTemporaryDir dir;

    // Takes the selection by value and returns the changed copy. tipo is the code the report
    // filters on; nomeTipo is the name the header prints, as in "Tipo de Favorecido :
    // Distribuidora".
    static SelecaoRelatorio doTipo(SelecaoRelatorio s, const QString &tipo, const QString &nome)
    {
        s.tipo = tipo;
        s.nomeTipo = nome;
        return s;
    }

    // Builds the report on the fixture's data module with the given selection, prints it to
    // aquisicao.pdf and returns one string per printed page.
    template<class Rel> QStringList imprime(const SelecaoRelatorio &s)
    {
        Rel rel(*banco->dm, s);
        return fixture::imprime(rel, s, dir.filePath("aquisicao.pdf"));
    }

    // The printed lines from the column header on, without the page frame's blank lines.
    static QList<QStringList> corpo(const QString &pagina)
    {
        const QList<QStringList> linhas = fixture::linhasCom(pagina, QString());
        qsizetype i = 0;
        // value(0) gives an empty string for an empty line, so blank lines are passed over without
        // indexing out of range.
        while (i < linhas.size() && !linhas[i].value(0).startsWith("Identi"))
            ++i;
        // The header line itself is dropped. When no line starts with "Identi", i ends at size()
        // and mid returns an empty list.
        return linhas.mid(i + 1);
    }

    template<class Janela> Janela &abre(Janela &janela)
    {
        // The form is made the active one before it is shown; cleanup sets FormAtivo back to null
        // so no later test sees a destroyed window.
        FormAtivo = &janela;
        mostraAtiva(&janela);
        return janela;
    }

private Q_SLOTS:

    void init()
    {
        banco = std::make_unique<fixture::BancoDoPrograma>();
        // A municipal installation for Aracaju, which is why favouredPartyWindow finds state and
        // municipality locked.
        banco->parametros("SE", aracaju);
        // A distributor: two invoices and a commitment note; a pharmacy: a deposit.
        banco->documento(aracaju, "3", "N", "1", "NF-20", QDate(2002, 3, 20), 1200.5);
        // In every row the second argument matches the month of the date, and it is followed by
        // document kind, favoured-party kind, number, date and amount; the expected pages show "E"
        // printed as Empenho, "N" as Nota Fiscal and "D" as Depósito.
        banco->documento(aracaju, "2", "N", "1", "NF-10", QDate(2002, 2, 10), 300);
        banco->documento(aracaju, "2", "E", "1", "EMP-1", QDate(2002, 2, 1), 2000);
        // A document kind with no known name: its group heading prints the code "X" itself.
        banco->documento(aracaju, "4", "X", "1", "OUT-1", QDate(2002, 4, 1), 5);
        banco->documento(aracaju, "3", "D", "2", "DEP-2", QDate(2002, 3, 15), 40);
        banco->documento(aracaju, "1", "D", "2", "DEP-1", QDate(2002, 1, 15), 60);
        // Another municipality: left out of every Aracaju selection, and the only row
        // documentWindow finds once Lagarto is chosen.
        banco->documento(lagarto, "3", "N", "1", "NF-99", QDate(2002, 3, 1), 999);
    }

    void cleanup()
    {
        FormAtivo = nullptr;
        banco.reset();
    }

    // Groups in the order of the codes, lines in date order, a total per kind of document.
    void byFavouredPartyGroupsByDocumentKind()
    {
        const QStringList paginas = imprime<TFormRelAquisicaoFavorecido>(
            doTipo(banco->selecao(aracaju), "1", "Distribuidora"));
        QCOMPARE(paginas.size(), 1);
        // NF-10 is inserted after NF-20 but printed before it, by date; the Nota Fiscal total is
        // 300 + 1200.50 = 1.500,50. The favoured-party kind 2 rows (deposits) are absent.
        QCOMPARE(corpo(paginas[0]),
                 (QList<QStringList> {{"Empenho"},
                                      {"13937032000160", "EMP-1", "01/02/2002", "2.000,00"},
                                      {"Total ------->", "2.000,00"},
                                      {"Nota Fiscal"},
                                      {"13937032000160", "NF-10", "10/02/2002", "300,00"},
                                      {"13937032000160", "NF-20", "20/03/2002", "1.200,50"},
                                      {"Total ------->", "1.500,50"},
                                      {"X"},
                                      {"13937032000160", "OUT-1", "01/04/2002", "5,00"},
                                      {"Total ------->", "5,00"}}));
        QVERIFY(paginas[0].contains("Aquisição por Tipo de Favorecido"));
        QVERIFY(paginas[0].contains("Tipo de Favorecido : Distribuidora"));
        // With no months chosen the period covers the whole year.
        QVERIFY(paginas[0].contains("Período : Janeiro à Dezembro de 2002"));
    }

    void byDocumentKindHasOneTotal()
    {
        // Both deposits belong to favoured-party kind 2; they come out in date order and sum to 60
        // + 40 = 100,00 with no group headings.
        const QStringList paginas
            = imprime<TFormRelAquisicaoDocumento>(doTipo(banco->selecao(aracaju), "D", "Depósito"));
        QCOMPARE(corpo(paginas.value(0)),
                 (QList<QStringList> {{"13937032000160", "DEP-1", "15/01/2002", "60,00"},
                                      {"13937032000160", "DEP-2", "15/03/2002", "40,00"},
                                      {"Total ------->", "100,00"}}));
        QVERIFY(paginas[0].contains("Tipo de Documento : Depósito"));
    }

    void monthRange_data()
    {
        QTest::addColumn<int>("inicio");
        QTest::addColumn<int>("fim");
        QTest::addColumn<QStringList>("documentos");
        // Months are inclusive: February takes EMP-1 (01/02) and NF-10 (10/02), Empenho first
        // because groups keep their order.
        QTest::newRow("Fevereiro") << 2 << 2 << QStringList {"EMP-1", "NF-10"};
        QTest::newRow("Março à Dezembro") << 3 << 12 << QStringList {"NF-20", "OUT-1"};
        // A start month after the end month selects nothing rather than being refused.
        QTest::newRow("Dezembro à Janeiro") << 12 << 1 << QStringList();
    }

    void monthRange()
    {
        QFETCH(int, inicio);
        QFETCH(int, fim);
        QFETCH(QStringList, documentos);
        QStringList impressos;
        const QStringList paginas = imprime<TFormRelAquisicaoFavorecido>(
            doTipo(banco->selecao(aracaju, inicio, fim), "1", "Distribuidora"));
        // With no page at all value(0) gives an empty string and corpo an empty list, so the
        // comparison still runs.
        for (const QStringList &linha : corpo(paginas.value(0)))
            if (linha.size() == 4)
                impressos << linha[1];
        QCOMPARE(impressos, documentos);
    }

    // The windows: the list preselected, state and municipality locked on a municipal
    // installation, and an empty result refused before any preview.
    void favouredPartyWindow()
    {
        TFormSelAquisicaoFavorecido janela;
        abre(janela);
        QCOMPARE(janela.windowTitle(), QString("Aquisicao por Tipo de Favorecido"));
        QCOMPARE(janela.ComboBox1->currentText(), QString("Distribuidora"));
        // setCurrentIndex(4) below picks the last of these five entries.
        QCOMPARE(janela.ComboBox1->count(), 5);
        // The installation is municipal, so both lookups stay disabled on the installed state and
        // municipality.
        QVERIFY(!janela.DBLookUpEstado->isEnabled() && !janela.DBLookupMunicipio->isEnabled());
        const QString pdf = dir.filePath("janela.pdf");
        // Records every message box raised from here on, so the refusal below can be checked by
        // its text.
        MessageRecorder mensagens;
        QString pagina
            = fixture::capturaPreview(pdf, [&] { QTest::keyClick(&janela, Qt::Key_F7); }).value(0);
        QVERIFY(pagina.contains("Tipo de Favorecido : Distribuidora"));
        QVERIFY(pagina.contains("1.500,50"));
        // A favoured-party kind with no documents in this fixture: the window refuses it with a
        // message and never opens a preview.
        janela.ComboBox1->setCurrentIndex(4);
        QCOMPARE(fixture::capturaPreview(pdf, [&] { QTest::keyClick(&janela, Qt::Key_F7); }),
                 QStringList());
        QCOMPARE(mensagens.texts(), QStringList {"Movimento sem Dados a Serem Emitidos"});
    }

    void documentWindow()
    {
        // A city code of 0 turns the installation into a state one, which is why the lookups are
        // enabled below.
        banco->db().execute("update TB_PARAMETRO_MEDRA set CO_CIDADE = 0");
        TFormSelAquisicaoDocumento janela;
        abre(janela);
        QCOMPARE(janela.ComboBox1->currentText(), QString("Nota Fiscal"));
        QVERIFY(janela.DBLookUpEstado->isEnabled() && janela.DBLookupMunicipio->isEnabled());
        const QString pdf = dir.filePath("janela.pdf");
        MessageRecorder mensagens;
        // A state installation opens with no municipality: the state's own rows, none here.
        QCOMPARE(fixture::capturaPreview(pdf, [&] { QTest::keyClick(&janela, Qt::Key_F7); }),
                 QStringList());
        QCOMPARE(mensagens.texts(), QStringList {"Movimento sem Dados a Serem Emitidos"});
        // Typing the name into the lookup selects the municipality for the next preview.
        QTest::keyClicks(janela.DBLookupMunicipio, "Lagarto");
        const QString pagina
            = fixture::capturaPreview(pdf, [&] { QTest::keyClick(&janela, Qt::Key_F7); }).value(0);
        QVERIFY(pagina.contains("NF-99"));
        QVERIFY(pagina.contains("Tipo de Documento : Nota Fiscal"));
        // The regular expression allows any run of spaces between the label and the name.
        QVERIFY(QRegularExpression("Municipio :\\s+Lagarto").match(pagina).hasMatch());
    }
};

QTEST_MAIN(TestRelAquisicao)
#include "tst_relaquisicao.moc"
