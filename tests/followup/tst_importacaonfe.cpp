/*
 * Tests NF-e import in three steps: reading an invoice XML with Nfe::le, checking it against the
 * open month with Nfe::prepara, and storing a set with Nfe::grava, then reading rows back with
 * plain selects. Each slot gets fresh database files with an open January 2003 month for city
 * 2800308, and two medicine codes, one on the minimum list and one outside it. Associations made
 * with associa are keyed by supplier and product code, so an invoice from another emitter finds
 * none. Refusal tests compare the whole newline-separated message and prove the month's rows did
 * not change.
 */
#include "MedicamentoDaLista.h"
#include "NfeDeTeste.h"
#include "TestDatabase.h"

#include "data/Codigos.h"
#include "data/Nomes.h"
#include "followup/ImportacaoNfe.h"

#include <QtTest>

#include <memory>

using namespace Movimento;

namespace {

// Month key of every import; emission dates are checked against it, and refusals name it as
// Janeiro/2003.
const ChaveMes janeiro {QStringLiteral("2003"), QStringLiteral("SE"), 2800308, 1};
// Emitter the associations are recorded for; leituraRecusa expects the default test invoice to
// carry it.
const QString fornecedor = QStringLiteral("11222333000181");

// The description is "Produto " plus the code, the same text associa records and that refusals
// quote, e.g. "X1 Produto X1".
ItemDeTeste item(const QString &codigo, const QString &quantidade, const QString &unitario,
                 const QString &valor)
{
    return {codigo, QStringLiteral("Produto ") + codigo, quantidade, unitario, valor};
}

} // namespace

// Registered so a list of invoices can be a column in recusa's data table.
Q_DECLARE_METATYPE(QList<NfeDeTeste>)

// Invoices read from their XML and stored into the open month, read back from the database:
// what is stored, and what is refused with nothing stored.
class TestImportacaoNfe : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_files;
    std::unique_ptr<Database> m_db;
    // Codes from medicamentoDaLista for "S" and "N"; armazenaNota's totals split by them.
    int m_minimo = 0;
    int m_outro = 0;

    QVariant valor(const QString &sql) { return m_db->selectValue(sql); }
    int conta(const QString &sql) { return valor(sql).toInt(); }
    // Rows of both tables an import writes into; an equal count before and after shows a refused
    // set stored nothing.
    int linhasDoMes()
    {
        return conta("select count(*) from TB_EXECUCAO_FISICA_MUNICIPIO")
            + conta("select count(*) from TB_FONTE_COMPROVACAO_MUNICIPIO");
    }

    // Inserts the month with zero carried balance; "1" leaves it open for import, and recusa can
    // change it to "2" to close it.
    void mesDeJaneiro(const QString &situacao)
    {
        QVariantMap p = janeiro.params();
        p["S"] = situacao;
        m_db->execute("insert into TB_MOVIMENTO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                      "NU_MES_COMPET, VL_SALDO_ANTERIOR, SITUACAO) values (:nu_ano_compet, "
                      ":co_uf, :co_cidade, :nu_mes_compet, 0, :S)",
                      p);
    }

    void associa(const QString &codigo, std::optional<int> medicamento, int fator = 1)
    {
        Nfe::Produto p;
        p.codigo = codigo;
        p.descricao = QStringLiteral("Produto ") + codigo;
        // A nullopt medicine records the product as left out, so its line is skipped rather than
        // refused as unassociated.
        Nfe::associa(*m_db, fornecedor, p, {medicamento, fator});
    }

    QList<Nfe::Importacao> prepara(const QList<NfeDeTeste> &notas)
    {
        QList<Nfe::Importacao> preparadas;
        // Each invoice is named notaN.xml by position, the name refusals quote. Passing those
        // already prepared lets prepara spot the same invoice twice in one set.
        for (int i = 0; i < notas.size(); ++i)
            preparadas << Nfe::prepara(*m_db, janeiro,
                                       Nfe::le(QStringLiteral("nota%1.xml").arg(i), notas[i].xml()),
                                       preparadas);
        return preparadas;
    }

    Recusa importa(const QList<NfeDeTeste> &notas)
    {
        // Stores with municipal purchase origin and the Distribuidora kind, which armazenaNota
        // reads back as ST_TIPO_FAVORECIDO '1'.
        return Nfe::grava(*m_db, janeiro, prepara(notas), OrigemCompra::Municipio,
                          TipoFavorecido::Distribuidora);
    }

    // A box of 20 of the list's medicine (factor 20) and a line outside the list.
    NfeDeTeste notaComFatorEForaDaLista()
    {
        // 3 boxes at 12.50 make 37.50, and factor 20 turns them into 60 units at 0.625. The 8.00
        // line has no medicine, yet the invoice value of 45.50 includes it.
        NfeDeTeste n;
        n.itens = {item("CX20", "3.0000", "12.5000000000", "37.50"),
                   item("LUVA", "1.0000", "8.0000000000", "8.00")};
        n.valor = "45.50";
        associa("CX20", m_minimo, 20);
        associa("LUVA", std::nullopt);
        return n;
    }

private Q_SLOTS:
    void init()
    {
        // Medicine codes are looked up after attach because they come from these fresh files.
        m_files = std::make_unique<TestDatabase>();
        m_db = std::make_unique<Database>();
        m_db->attach(m_files->settings());
        m_minimo = medicamentoDaLista(*m_db, "S");
        m_outro = medicamentoDaLista(*m_db, "N");
        QVERIFY(m_minimo > 0 && m_outro > 0);
        // An open month 1 lets invoices dated January 2003 be accepted.
        mesDeJaneiro("1");
    }

    void cleanup()
    {
        // The connection is released before the files it was attached to.
        m_db.reset();
        m_files.reset();
    }

    void leituraRecusa_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("motivo");
        NfeDeTeste boa;
        boa.itens = {item("A", "1.0000", "10.0000000000", "10.00")};
        // Each row is the good invoice with one change, so the refusal can only come from that
        // change.
        auto com = [&boa](const std::function<void(NfeDeTeste &)> &muda) {
            NfeDeTeste n = boa;
            muda(n);
            return n.xml();
        };
        // An empty reason means the file must read; with autorizada false the file is expected to
        // read too.
        QTest::newRow("authorised") << boa.xml() << QString();
        QTest::newRow("bare invoice")
            << com([](NfeDeTeste &n) { n.autorizada = false; }) << QString();
        QTest::newRow("other document")
            << QByteArray("<?xml version=\"1.0\"?><procEventoNFe xmlns=\"http://www.portalfiscal."
                          "inf.br/nfe\"/>")
            << "não é uma NF-e (elemento principal procEventoNFe)";
        QTest::newRow("other namespace")
            << QByteArray(boa.xml()).replace("portalfiscal.inf.br/nfe", "example.com/nfe")
            << "não é uma NF-e do leiaute nacional";
        // Reasons are matched by prefix, so a text that goes on, such as "(arquivo vazio", needs
        // only its start to match.
        QTest::newRow("empty") << QByteArray() << "não é uma NF-e (arquivo vazio";
        QTest::newRow("not xml") << QByteArray("nNF;vNF\n1;10,00\n") << "não é uma NF-e";
        // Half of the good file ends mid-element and must be reported as malformed XML.
        QTest::newRow("cut short") << boa.xml().left(boa.xml().size() / 2) << "XML malformado";
        // Nested entities are declared in a DTD and used in the product description. The reason
        // expected is the DTD itself, so the file is refused before anything is expanded.
        QTest::newRow("entity expansion")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE nfeProc [<!ENTITY a \"aaaaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>")
                + boa.xml().mid(boa.xml().indexOf("?>") + 2).replace("Produto A", "&b;")
            << "o arquivo declara um DTD";
        // An entity read from a system file is refused for the same DTD reason.
        QTest::newRow("external entity")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE nfeProc [<!ENTITY x SYSTEM "
                          "\"file:///etc/passwd\">]>")
                + boa.xml().mid(boa.xml().indexOf("?>") + 2).replace("Produto A", "&x;")
            << "o arquivo declara um DTD";
        // Without a DTD, a reference to an undeclared entity is a parse error instead.
        QTest::newRow("undeclared entity")
            << QByteArray(boa.xml()).replace("Produto A", "&x;") << "XML malformado";
        QTest::newRow("denied") << com([](NfeDeTeste &n) { n.situacao = "110"; })
                                << "NF-e não autorizada ou cancelada (situação 110";
        QTest::newRow("cancelled") << com([](NfeDeTeste &n) { n.situacao = "101"; })
                                   << "NF-e não autorizada ou cancelada (situação 101";
        QTest::newRow("test environment") << com([](NfeDeTeste &n) { n.ambiente = "2"; })
                                          << "NF-e emitida em homologação, sem valor fiscal";
        // Changing the leading digits inside chNFe makes the authorisation name a key other than
        // the invoice's.
        QTest::newRow("authorisation of another invoice")
            << QByteArray(boa.xml()).replace("<chNFe>28", "<chNFe>29")
            << "a autorização é de outra NF-e";
        QTest::newRow("emitter a person")
            << com([](NfeDeTeste &n) { n.emitente = "<CPF>11144477735</CPF>"; })
            << "emitente identificado por CPF (11144477735)";
        QTest::newRow("no date") << com([](NfeDeTeste &n) { n.emissao = "2003-13-45"; })
                                 << "data de emissão \"2003-13-45\" inválida";
        // A quantity needs a decimal point; a comma is refused, and the item is named by its
        // position counted from 1.
        QTest::newRow("decimal comma") << com([](NfeDeTeste &n) { n.itens[0].quantidade = "1,5"; })
                                       << "item 1: quantidade \"1,5\" inválida";
        QTest::newRow("no value") << com([](NfeDeTeste &n) { n.valor = ""; })
                                  << "valor da nota (vNF) \"\" ausente ou inválido";
        QTest::newRow("no products")
            << com([](NfeDeTeste &n) { n.itens.clear(); }) << "nota sem itens";
        // 991 copies of the line, one more than the 990 the message cites.
        QTest::newRow("more lines than the layout")
            << com([](NfeDeTeste &n) { n.itens = QList<ItemDeTeste>(991, n.itens[0]); })
            << "mais de 990 itens";
    }

    // Every file that is not an authorised invoice of the layout is refused with its reason,
    // and hostile XML is never expanded.
    void leituraRecusa()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, motivo);
        const Nfe::Leitura leitura = Nfe::le(QStringLiteral("nota.xml"), xml);
        if (motivo.isEmpty()) {
            QVERIFY2(leitura.lida(), qPrintable(leitura.erro));
            QCOMPARE(leitura.nota.numero, QStringLiteral("1001"));
            QCOMPARE(leitura.nota.emitente, fornecedor);
            QCOMPARE(leitura.nota.emissao, QDate(2003, 1, 15));
            QCOMPARE(leitura.nota.chaveAcesso.size(), 44);
            QCOMPARE(leitura.nota.produtos.size(), 1);
            // A quantity of 1.0000 is kept scaled, as escalaQuantidade.
            QCOMPARE(leitura.nota.produtos[0].quantidade, Nfe::escalaQuantidade);
        } else {
            QVERIFY2(leitura.erro.startsWith(motivo), qPrintable(leitura.erro));
        }
    }

    void arquivoGrandeDemais()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("grande.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only the size is set; the size message, rather than a parse error, shows the file is
        // judged by size before its content.
        QVERIFY(file.resize(Nfe::tamanhoMaximo + 1));
        file.close();
        QVERIFY(Nfe::le(file.fileName()).erro.startsWith("arquivo grande demais para uma NF-e"));
        // A path that does not exist gives a read error.
        QVERIFY(Nfe::le(dir.filePath("falta.xml")).erro.startsWith("não foi possível ler"));
    }

    // One invoice becomes one "Nota Fiscal" with the invoice's value and one row per line of
    // the list: the box factor turns boxes into units, a line outside the list is left out.
    void armazenaNota()
    {
        // A third line: 2.5 units at 4.00 make 10.00, and factor 2 gives 5 units at 2.00. The
        // invoice value 55.50 is 45.50 plus 10.00.
        NfeDeTeste n = notaComFatorEForaDaLista();
        n.itens << item("B", "2.5000", "4.0000000000", "10.00");
        n.valor = "55.50";
        associa("B", m_outro, 2);
        const Recusa r = importa({n});
        QVERIFY2(r.aceita(), qPrintable(r.mensagem));

        // One document row for the whole invoice, holding its full 55.50 with the 8.00 line
        // included.
        QCOMPARE(conta("select count(*) from TB_FONTE_COMPROVACAO_MUNICIPIO"), 1);
        QCOMPARE(valor("select ST_TIPO_DOC || '|' || NU_FAVORECIDO || '|' || NR_NUMERO_DOC || '|' "
                       "|| ST_TIPO_FAVORECIDO from TB_FONTE_COMPROVACAO_MUNICIPIO")
                     .toString(),
                 QStringLiteral("N|11222333000181|1001|1"));
        QCOMPARE(valor("select DT_DOC from TB_FONTE_COMPROVACAO_MUNICIPIO").toDate(),
                 QDate(2003, 1, 15));
        QCOMPARE(valor("select VL_DOC from TB_FONTE_COMPROVACAO_MUNICIPIO").toDouble(), 55.5);
        // Rows are read inside a read-only transaction, and the statement is closed before the
        // commit.
        Transaction tx(*m_db, Transaction::ReadOnly);
        Statement linhas(*m_db,
                         "select CO_SEQ_MEDICAMENTO, QT_MEDICAMENTO, VL_UNITARIO, VL_TOTAL, "
                         "ST_ORIGEM from TB_EXECUCAO_FISICA_MUNICIPIO order by CO_SEQ_MED");
        linhas.execute(tx);
        QVERIFY(linhas.next());
        // First row: the box line, 60 units (3 × 20) at 0.625 for 37.50, origin "M".
        QCOMPARE(linhas.value(0).toInt(), m_minimo);
        QCOMPARE(linhas.value(1).toInt(), 60);
        QCOMPARE(linhas.value(2).toDouble(), 0.625);
        QCOMPARE(linhas.value(3).toDouble(), 37.5);
        QCOMPARE(linhas.value(4).toString(), QStringLiteral("M"));
        QVERIFY(linhas.next());
        // Second row: 5 units (2.5 × 2) at 2.00 for 10.00. No third row follows, so the line
        // outside the list was not stored.
        QCOMPARE(linhas.value(0).toInt(), m_outro);
        QCOMPARE(linhas.value(1).toInt(), 5);
        QCOMPARE(linhas.value(2).toDouble(), 2.0);
        QCOMPARE(linhas.value(3).toDouble(), 10.0);
        QVERIFY(!linhas.next());
        linhas.close();
        tx.commit();

        // Execution totals make 47.50 while the document holds 55.50, since the unlisted line
        // counts only in the invoice value.
        const TotaisExecucao execucao = totaisExecucao(*m_db, janeiro);
        QCOMPARE(execucao.elencoMinimo, 37.5);
        QCOMPARE(execucao.outros, 10.0);
        QCOMPARE(totaisComprovacao(*m_db, janeiro).notaFiscal, 55.5);
        // The month row holds the other medicines' sum, as after a typed row.
        QCOMPARE(leMes(*m_db, janeiro)->totalOutros, 10.0);
    }

    void varias()
    {
        // Two invoices of 10 units, factor 1, give the quantity sum of 20.
        associa("A", m_minimo);
        NfeDeTeste primeira;
        primeira.itens = {item("A", "10.0000", "1.5000000000", "15.00")};
        primeira.valor = "15.00";
        NfeDeTeste segunda = primeira;
        segunda.numero = "1002";
        // The last second of January at UTC-3 is already 1 February in UTC. Its acceptance shows
        // the date as written in the file is the one checked against the month.
        segunda.emissao = "2003-01-31T23:59:59-03:00";
        QVERIFY(importa({primeira, segunda}).aceita());
        QCOMPARE(conta("select count(*) from TB_FONTE_COMPROVACAO_MUNICIPIO"), 2);
        QCOMPARE(conta("select sum(QT_MEDICAMENTO) from TB_EXECUCAO_FISICA_MUNICIPIO"), 20);
        // The emitter's kind stored before is the one a later invoice of it gets.
        m_db->execute("update TB_FONTE_COMPROVACAO_MUNICIPIO set ST_TIPO_FAVORECIDO = '2'");
        NfeDeTeste terceira = primeira;
        terceira.numero = "1003";
        // Imported again as Distribuidora, yet all three rows are '2', the new one included.
        QVERIFY(importa({terceira}).aceita());
        QCOMPARE(conta("select count(*) from TB_FONTE_COMPROVACAO_MUNICIPIO where "
                       "ST_TIPO_FAVORECIDO = '2'"),
                 3);
    }

    void recusa_data()
    {
        QTest::addColumn<QList<NfeDeTeste>>("notas");
        QTest::addColumn<QString>("situacaoMes");
        QTest::addColumn<QStringList>("motivos");
        NfeDeTeste boa;
        boa.itens = {item("A", "1.0000", "10.0000000000", "10.00")};
        auto com = [&boa](const std::function<void(NfeDeTeste &)> &muda) {
            NfeDeTeste n = boa;
            muda(n);
            return n;
        };
        // A copy with another number, used twice to build a set with a repeat.
        const NfeDeTeste outra = com([](NfeDeTeste &n) { n.numero = "77"; });
        // recusa associates A, so only the added X1 and X2, items 2 and 3, are listed.
        QTest::newRow("products not associated")
            << QList<NfeDeTeste> {com([](NfeDeTeste &n) {
                   n.itens << item("X1", "1.0000", "1.0000000000", "1.00")
                           << item("X2", "1.0000", "1.0000000000", "1.00");
               })}
            << "1"
            << QStringList {"nota0.xml: produtos sem medicamento associado: item 2 (X1 Produto "
                            "X1); item 3 (X2 Produto X2)"};
        // The emitter differs from fornecedor in its last digit. It fails identification, and
        // since associations are per emitter, A has no medicine for it: two reasons for one file.
        QTest::newRow("emitter fails the check")
            << QList<NfeDeTeste> {com([](NfeDeTeste &n) { n.cnpj = "11222333000182"; })} << "1"
            << QStringList {"nota0.xml: Identificação Inválida !! (emitente 11222333000182, "
                            "nota 1001)",
                            "nota0.xml: produtos sem medicamento associado: item 1 (A Produto A)"};
        // The next month's first day and the same day of the next year are both outside
        // Janeiro/2003; dates are shown as day/month/year.
        QTest::newRow("another month")
            << QList<NfeDeTeste> {com([](NfeDeTeste &n) { n.emissao = "2003-02-01"; })} << "1"
            << QStringList {"nota0.xml: data de emissão 01/02/2003 fora do mês aberto "
                            "(Janeiro/2003)"};
        QTest::newRow("another year")
            << QList<NfeDeTeste> {com([](NfeDeTeste &n) { n.emissao = "2004-01-15"; })} << "1"
            << QStringList {"nota0.xml: data de emissão 15/01/2004 fora do mês aberto "
                            "(Janeiro/2003)"};
        // recusa stores document 5555 of this emitter beforehand.
        QTest::newRow("already stored")
            << QList<NfeDeTeste> {com([](NfeDeTeste &n) { n.numero = "5555"; })} << "1"
            << QStringList {"nota0.xml: Documento já lançado para este favorecido (emitente "
                            "11222333000181, nota 5555)"};
        // The third file repeats the first; the refusal names the later file and then the earlier
        // one.
        QTest::newRow("twice in the set")
            << QList<NfeDeTeste> {outra, boa, outra} << "1"
            << QStringList {"nota2.xml: a mesma nota já está em nota0.xml"};
        // 1.25 × factor 2 gives 2.5 units, not a whole number; recusa associates MEIO with factor
        // 2.
        QTest::newRow("quantity not whole")
            << QList<NfeDeTeste> {com([](NfeDeTeste &n) {
                   n.itens[0] = item("MEIO", "1.2500", "10.0000000000", "12.50");
               })}
            << "1"
            << QStringList {"nota0.xml: item 1 (MEIO Produto MEIO): a quantidade 1,25 × fator "
                            "2 não dá um número inteiro de unidades do medicamento"};
        // A closed month gives a single reason, with no file name.
        QTest::newRow("month closed") << QList<NfeDeTeste> {boa} << "2"
                                      << QStringList {"Movimento já está fechado/exportado"};
    }

    // A set with any refusal stores nothing, and says every file and reason.
    void recusa()
    {
        QFETCH(QList<NfeDeTeste>, notas);
        QFETCH(QString, situacaoMes);
        QFETCH(QStringList, motivos);
        associa("A", m_minimo);
        associa("MEIO", m_minimo, 2);
        // The document the "already stored" row collides with. It is counted in antes, so it does
        // not upset the comparison.
        m_db->execute("insert into TB_FONTE_COMPROVACAO_MUNICIPIO (NU_ANO_COMPET, CO_UF, "
                      "CO_CIDADE, NU_MES_COMPET, ST_TIPO_DOC, NU_FAVORECIDO, NR_NUMERO_DOC, "
                      "ST_TIPO_FAVORECIDO, VL_DOC) values ('2003', 'SE', 2800308, '1', 'N', "
                      "'11222333000181', '5555', '1', 5)");
        // Each data row sets "1" to keep the month open or "2" to close it.
        m_db->execute("update TB_MOVIMENTO_MUNICIPIO set SITUACAO = :S", {{"S", situacaoMes}});
        const int antes = linhasDoMes();
        const Recusa r = importa(notas);
        // The whole message, split into lines, must equal the expected reasons in their order.
        QCOMPARE(r.mensagem.split(u'\n'), motivos);
        QCOMPARE(linhasDoMes(), antes);
    }

    // Another workstation stores the same invoice between the preview and the save.
    void mesmaNotaGuardadaEntretanto()
    {
        associa("A", m_minimo);
        NfeDeTeste n;
        n.itens = {item("A", "1.0000", "10.0000000000", "10.00")};
        // Prepared and accepted while the invoice is still new.
        const QList<Nfe::Importacao> preparadas = prepara({n});
        QVERIFY(preparadas[0].aceita());
        // The same invoice is stored meanwhile.
        QVERIFY(importa({n}).aceita());
        // Saving the earlier preparation must check again when it saves. It is refused as already
        // stored, leaving only the first import's execution row.
        const Recusa r = Nfe::grava(*m_db, janeiro, preparadas, OrigemCompra::Municipio,
                                    TipoFavorecido::Distribuidora);
        QVERIFY(r.mensagem.startsWith("nota0.xml: Documento já lançado para este favorecido"));
        QCOMPARE(conta("select count(*) from TB_EXECUCAO_FISICA_MUNICIPIO"), 1);
    }

    void associacoes()
    {
        // A second association of the same supplier and product replaces the first, so the later
        // medicine and factor 500 come back.
        associa("A", m_outro, 5);
        associa("A", m_minimo, 500);
        const std::optional<Nfe::Associacao> a = Nfe::associacao(*m_db, fornecedor, "A");
        QVERIFY(a && a->medicamento == m_minimo && a->fator == 500);
        // A supplier with no associations gets none.
        QVERIFY(!Nfe::associacao(*m_db, "99888777000166", "A"));

        const QList<Nfe::Medicamento> lista = Nfe::medicamentosDoEstado(*m_db, "SE");
        QVERIFY(!lista.isEmpty());
        // By name, accents and case aside, numbers apart from units; the factor of the box.
        const Nfe::Medicamento alvo = lista.last();
        Nfe::Produto p;
        p.codigo = "NOVO";
        // The description is the medicine's key name in upper case plus " CX C/ 500"; the
        // suggestion must find that medicine by name and take 500 from the box text as the factor.
        p.descricao = Nomes::chave(alvo.nome).toUpper() + " CX C/ 500";
        const Nfe::Associacao porNome = Nfe::sugestao(*m_db, p, lista);
        QCOMPARE(porNome.medicamento.value_or(0), alvo.codigo);
        QCOMPARE(porNome.fator, 500);
        // By GTIN: what another supplier's product of that GTIN is.
        Nfe::Produto outro = p;
        outro.gtin = "7891234567895";
        // Another supplier's product with this GTIN points to m_minimo, and the suggestion for
        // this product must follow it.
        Nfe::associa(*m_db, "99888777000166", outro, {m_minimo, 1});
        QCOMPARE(Nfe::sugestao(*m_db, outro, lista).medicamento.value_or(0), m_minimo);
    }

    void mesAberto()
    {
        // Month 0 asks for the installation's open month, found here as month 1.
        ChaveMes instalacao = janeiro;
        instalacao.mes = 0;
        QCOMPARE(Nfe::mesAberto(*m_db, instalacao)->mes, 1);
        // Once month 1 is closed, no month is open.
        m_db->execute("update TB_MOVIMENTO_MUNICIPIO set SITUACAO = '2'");
        QVERIFY(!Nfe::mesAberto(*m_db, instalacao));
    }
};

QTEST_GUILESS_MAIN(TestImportacaoNfe)
#include "tst_importacaonfe.moc"
