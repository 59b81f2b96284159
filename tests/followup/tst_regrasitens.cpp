/*
 * Tests the item-row rules of the Movimento namespace directly, with no window. verificaItem,
 * verificaDocumento and gravaNoMesAberto each return a Recusa whose mensagem is empty and whose
 * campo is Nenhum on acceptance; on a refusal, campo names the field at fault. Alongside them,
 * valorTotal computes a row's total and mudancas reports what changed. Most slots are data-driven:
 * each row pairs an input with the expected message and field. init gives each test a fresh
 * TestDatabase and one connection, m_db. The last two tests attach a second connection that closes
 * the month, either before the save starts or while it is still in progress.
 */
#include "TestDatabase.h"

#include "followup/RegrasItens.h"

#include <QtTest>

#include <memory>

using namespace Movimento;

namespace {

// January 2003 for one city; params() supplies the :nu_ano_compet, :co_uf, :co_cidade and
// :nu_mes_compet values the inserts below bind.
const ChaveMes janeiro {QStringLiteral("2003"), QStringLiteral("SE"), 2800308, 1};
const QString empresa = QStringLiteral("11222333000181");
const QString secretaria = QStringLiteral("44555666000181");

// Builds a type "N" document worth 10.0. By default its party type is "2" and its party is
// empresa, so the table rows below only spell out what differs.
Documento nota(const QString &numero, const QVariant &tipoFavorecido = QStringLiteral("2"),
               const QString &favorecido = empresa)
{
    return {QStringLiteral("N"), tipoFavorecido, favorecido, numero, 10.0};
}

} // namespace

// These registrations let QTest data columns and QFETCH carry Campo, Documento and the optional
// stored document.
Q_DECLARE_METATYPE(Movimento::Campo)
Q_DECLARE_METATYPE(Movimento::Documento)
Q_DECLARE_METATYPE(std::optional<Movimento::Documento>)

// The acceptance of item rows, without a window: each refusal, its message and its box.
class TestRegrasItens : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_files;
    std::unique_ptr<Database> m_db;

    int conta(const QString &sql) { return m_db->selectValue(sql).toInt(); }

    // Adds the situation under the extra key "S" to January's parameters and inserts that month
    // with the given SITUACAO.
    void mesDeJaneiro(const QString &situacao)
    {
        QVariantMap p = janeiro.params();
        p["S"] = situacao;
        m_db->execute("insert into TB_MOVIMENTO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                      "NU_MES_COMPET, VL_SALDO_ANTERIOR, SITUACAO) values (:nu_ano_compet, "
                      ":co_uf, :co_cidade, :nu_mes_compet, 0, :S)",
                      p);
    }

    // Takes the connection as a parameter so the callback passed to gravaNoMesAberto stores
    // through the very connection the rule is checking.
    void insereDocumento(Database &db)
    {
        QVariantMap p = janeiro.params();
        p["F"] = empresa;
        db.execute("insert into TB_FONTE_COMPROVACAO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                   "NU_MES_COMPET, ST_TIPO_DOC, NU_FAVORECIDO, NR_NUMERO_DOC, "
                   "ST_TIPO_FAVORECIDO, VL_DOC) values (:nu_ano_compet, :co_uf, :co_cidade, "
                   ":nu_mes_compet, 'N', :F, 'NOVO', '2', 10)",
                   p);
    }

private Q_SLOTS:
    void init()
    {
        m_files = std::make_unique<TestDatabase>();
        m_db = std::make_unique<Database>();
        m_db->attach(m_files->settings());
    }

    void cleanup()
    {
        // The connection is released before the database files it is attached to.
        m_db.reset();
        m_files.reset();
    }

    void medicineRows_data()
    {
        QTest::addColumn<QVariant>("medicamento");
        QTest::addColumn<QVariant>("quantidade");
        QTest::addColumn<QVariant>("unitario");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<Movimento::Campo>("campo");
        // A null QVariant stands for a field left blank.
        const QVariant nada;
        QTest::newRow("accepted") << QVariant(7) << QVariant(3) << QVariant(0.5) << ""
                                  << Campo::Nenhum;
        QTest::newRow("no medicine") << nada << QVariant(3) << QVariant(0.5)
                                     << "Informe o Medicamento" << Campo::Medicamento;
        QTest::newRow("no unit price") << QVariant(7) << QVariant(3) << nada
                                       << "informe o Valor Unitário" << Campo::ValorUnitario;
        // A unit price of 0.0 is refused with the same message as a blank one.
        QTest::newRow("unit price 0") << QVariant(7) << QVariant(3) << QVariant(0.0)
                                      << "informe o Valor Unitário" << Campo::ValorUnitario;
        QTest::newRow("no quantity")
            << QVariant(7) << nada << QVariant(0.5) << "informe a Quantidade" << Campo::Quantidade;
        QTest::newRow("negative quantity") << QVariant(7) << QVariant(-2) << QVariant(0.5)
                                           << "informe a Quantidade" << Campo::Quantidade;
        // 999999999 × 2.0 = 1999999998, which is above 999.999.999,99; the refusal points at the
        // quantity field, not at the price.
        QTest::newRow("total over the maximum")
            << QVariant(7) << QVariant(999999999) << QVariant(2.0)
            << "Valor Total acima do maior valor aceito (999.999.999,99): confira a quantidade e "
               "o valor unitário"
            << Campo::Quantidade;
    }

    void medicineRows()
    {
        QFETCH(QVariant, medicamento);
        QFETCH(QVariant, quantidade);
        QFETCH(QVariant, unitario);
        QFETCH(QString, mensagem);
        QFETCH(Movimento::Campo, campo);
        const Recusa r = verificaItem({medicamento, quantidade, unitario});
        QCOMPARE(r.mensagem, mensagem);
        QCOMPARE(r.campo, campo);
    }

    void totalIsQuantityTimesUnitPrice()
    {
        // 3 × 0.5 gives 1.5; a zero quantity or a blank price gives no total at all rather than 0.
        QCOMPARE(valorTotal({7, 3, 0.5}), std::optional<double>(1.5));
        QCOMPARE(valorTotal({7, 0, 0.5}), std::optional<double>());
        QCOMPARE(valorTotal({7, 3, QVariant()}), std::optional<double>());
    }

    void proofDocuments_data()
    {
        QTest::addColumn<Movimento::Documento>("documento");
        QTest::addColumn<std::optional<Movimento::Documento>>("guardado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<Movimento::Campo>("campo");
        const std::optional<Documento> novo;
        const QVariant nenhum;
        // X-9 is not in the table, so nothing conflicts with it.
        QTest::newRow("accepted") << nota("X-9") << novo << "" << Campo::Nenhum;
        QTest::newRow("no document type")
            << Documento {"", "1", empresa, "X-9", 10.0} << novo << "Informe o Tipo do Documento !!"
            << Campo::TipoDocumento;
        QTest::newRow("no party type")
            << nota("X-9", nenhum) << novo << "Informe o Tipo do Favorecido !!"
            << Campo::TipoFavorecido;
        QTest::newRow("delivery note from a distributor")
            << Documento {"G", "1", secretaria, "X-9", 10.0} << novo
            << "Tipo Favorecido só pode ser SES" << Campo::TipoFavorecido;
        QTest::newRow("no value") << Documento {"E", "2", empresa, "X-9", QVariant()} << novo
                                  << "informe o Valor" << Campo::Valor;
        QTest::newRow("negative value") << Documento {"E", "2", empresa, "X-9", -1.0} << novo
                                        << "informe o Valor" << Campo::Valor;
        // Fourteen zeros and an eleven-digit number are refused with different texts, the first
        // beginning in lower case; both point at the party field.
        QTest::newRow("fourteen zeros") << nota("X-9", "2", "00000000000000") << novo
                                        << "identificação Inválida" << Campo::Favorecido;
        QTest::newRow("a CPF") << nota("X-9", "2", "11144477735") << novo
                               << "Identificação Inválida !!" << Campo::Favorecido;
        // X-1 for empresa is stored under another year, month and city (see proofDocuments), so
        // the duplicate check is not limited to the current month.
        QTest::newRow("same document and party elsewhere")
            << nota("X-1") << novo << "Documento já lançado para este favorecido"
            << Campo::Documento;
        // The stored party has type "2", so typing "1" for it conflicts.
        QTest::newRow("party stored with another type")
            << nota("X-9", "1") << novo << "Favorecido já lançado com outro tipo"
            << Campo::Favorecido;
        // Type "D" with a blank party type is compared as type 0, which also differs from the
        // stored "2".
        QTest::newRow("deposit counts as type 0")
            << Documento {"D", nenhum, empresa, "X-9", 10.0} << novo
            << "Favorecido já lançado com outro tipo" << Campo::Favorecido;
        // When the stored copy is the same document, X-1 does not collide with itself.
        QTest::newRow("stored document, only its value changed")
            << nota("X-1") << std::optional<Documento>(nota("X-1")) << "" << Campo::Nenhum;
        // With a stored party type that is not a number, typing "1" is not treated as a change of
        // type, so no type conflict is raised.
        QTest::newRow("stored document with a type that is no number")
            << nota("X-9", "1") << std::optional<Documento>(nota("X-9", "A")) << ""
            << Campo::Nenhum;
    }

    void proofDocuments()
    {
        QFETCH(Movimento::Documento, documento);
        QFETCH(std::optional<Movimento::Documento>, guardado);
        QFETCH(QString, mensagem);
        QFETCH(Movimento::Campo, campo);
        // Every row starts from X-1 stored for empresa in May 2002 with party type "2"; the cases
        // above are judged against this row.
        m_db->execute("insert into TB_FONTE_COMPROVACAO_MUNICIPIO (NU_ANO_COMPET, CO_UF, "
                      "CO_CIDADE, NU_MES_COMPET, ST_TIPO_DOC, NU_FAVORECIDO, NR_NUMERO_DOC, "
                      "ST_TIPO_FAVORECIDO, VL_DOC) values ('2002', 'SE', 2800100, '5', 'N', :F, "
                      "'X-1', '2', 10)",
                      {{"F", empresa}});
        const Recusa r = verificaDocumento(*m_db, documento, guardado);
        QCOMPARE(r.mensagem, mensagem);
        QCOMPARE(r.campo, campo);
    }

    void changeDetection_data()
    {
        QTest::addColumn<Movimento::Documento>("digitado");
        QTest::addColumn<std::optional<Movimento::Documento>>("guardado");
        QTest::addColumn<bool>("documentoMudou");
        QTest::addColumn<bool>("tipoMudou");
        // A row with no stored copy counts as changed in both document and type.
        QTest::newRow("new row") << nota("1") << std::optional<Documento>() << true << true;
        QTest::newRow("nothing changed")
            << nota("1") << std::optional<Documento>(nota("1")) << false << false;
        QTest::newRow("number") << nota("2") << std::optional<Documento>(nota("1")) << true
                                << false;
        QTest::newRow("party") << nota("1", "2", secretaria) << std::optional<Documento>(nota("1"))
                               << true << false;
        QTest::newRow("party type")
            << nota("1", "3") << std::optional<Documento>(nota("1")) << false << true;
        // Blanking the party type counts as a change of type.
        QTest::newRow("party type taken away")
            << nota("1", QVariant()) << std::optional<Documento>(nota("1")) << false << true;
        // A stored type that is not a number never reports a change of type, which is what lets
        // row 281 through.
        QTest::newRow("stored type no number")
            << nota("1", "3") << std::optional<Documento>(nota("1", "x")) << false << false;
    }

    void changeDetection()
    {
        QFETCH(Movimento::Documento, digitado);
        QFETCH(std::optional<Movimento::Documento>, guardado);
        QFETCH(bool, documentoMudou);
        QFETCH(bool, tipoMudou);
        const Mudancas m = mudancas(digitado, guardado);
        QCOMPARE(m.documento, documentoMudou);
        QCOMPARE(m.tipoFavorecido, tipoMudou);
    }

    void rowStoredOnlyInAnOpenMonth_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("open") << "1"
                              << "";
        QTest::newRow("closed") << "2"
                                << "Movimento já está fechado/exportado";
        QTest::newRow("sent") << "3"
                              << "Movimento já está fechado/exportado";
        // A month with no row at all is refused with the same message as a closed one.
        QTest::newRow("no month row") << ""
                                      << "Movimento já está fechado/exportado";
    }

    void rowStoredOnlyInAnOpenMonth()
    {
        QFETCH(QString, situacao);
        QFETCH(QString, mensagem);
        // An empty situation inserts no month row.
        if (!situacao.isEmpty())
            mesDeJaneiro(situacao);
        const Recusa r = gravaNoMesAberto(*m_db, janeiro, [this] { insereDocumento(*m_db); });
        QCOMPARE(r.mensagem, mensagem);
        // The callback's row exists only when the save was accepted, so a refusal leaves the table
        // empty.
        QCOMPARE(conta("select count(*) from TB_FONTE_COMPROVACAO_MUNICIPIO"),
                 mensagem.isEmpty() ? 1 : 0);
    }

    // Another workstation closes the month between the typing and the save.
    void monthClosedByAnotherConnection()
    {
        // The month is open when the test begins.
        mesDeJaneiro("1");
        Database outra;
        outra.attach(m_files->settings());
        // The second connection closes the month before the save starts; gravaNoMesAberto still
        // refuses and stores nothing.
        outra.execute("update TB_MOVIMENTO_MUNICIPIO set SITUACAO = '2'");
        const Recusa r = gravaNoMesAberto(*m_db, janeiro, [this] { insereDocumento(*m_db); });
        QCOMPARE(r.mensagem, QString("Movimento já está fechado/exportado"));
        QCOMPARE(conta("select count(*) from TB_FONTE_COMPROVACAO_MUNICIPIO"), 0);
    }

    // The month stays locked until the row is committed: a closing meanwhile waits, and then
    // finds the row it must reconcile.
    void closingWaitsForTheRowBeingStored()
    {
        mesDeJaneiro("1");
        Database outra;
        outra.attach(m_files->settings());
        bool fechamentoRecusado = false;
        // Inside the callback the row is already inserted but not committed. The other
        // connection's attempt to close the month throws DbError at that point, which the flag
        // records.
        const Recusa r = gravaNoMesAberto(*m_db, janeiro, [&] {
            insereDocumento(*m_db);
            try {
                outra.execute("update TB_MOVIMENTO_MUNICIPIO set SITUACAO = '2'");
            } catch (const DbError &) {
                fechamentoRecusado = true;
            }
        });
        QVERIFY(r.aceita());
        QVERIFY(fechamentoRecusado);
        // The save is accepted and its row kept, while the concurrent close has failed.
        QCOMPARE(conta("select count(*) from TB_FONTE_COMPROVACAO_MUNICIPIO"), 1);
    }
};

QTEST_GUILESS_MAIN(TestRegrasItens)
#include "tst_regrasitens.moc"
