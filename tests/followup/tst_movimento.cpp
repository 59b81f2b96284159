/*
 * Tests the Movimento functions for a municipality's monthly account, covering several areas. It
 * checks which month NovaIdentificacao offers, and how GravaMovimentacao writes the opening
 * balance and the month. It also checks the execution and document totals, the closing checks, the
 * closing itself and the cent rounding of ValoresMovimento. Each slot gets fresh database files,
 * and helpers insert opening balances, month rows, execution items and documents directly for year
 * 2003, SE and city 2800308. The month states used are "1" open, "2" closed and "3" exported, as
 * the data rows name them.
 */
#include "TestDatabase.h"

#include "followup/Movimento.h"

#include <QtTest>

#include <memory>

using namespace Movimento;

namespace {

// Month 0 keys the installation as a whole; mes derives a month's key from it.
const ChaveMes instalacao {QStringLiteral("2003"), QStringLiteral("SE"), 2800308, 0};

ChaveMes mes(int numero)
{
    ChaveMes chave = instalacao;
    chave.mes = numero;
    return chave;
}

} // namespace

class TestMovimento : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_files;
    std::unique_ptr<Database> m_db;

    void saldoInicial(double valor)
    {
        QVariantMap p = instalacao.params();
        p["V"] = valor;
        m_db->execute("insert into TB_SALDO_INICIAL_MUNICIPIO values (:nu_ano_compet, :co_uf, "
                      ":co_cidade, :V, '1')",
                      p);
    }

    // A month row whose income and allocations make its carried balance easy to follow.
    void linhaMes(int numero, const QString &situacao, double saldoAnterior, double gastos = 10,
                  double rendimentos = 7)
    {
        // Allocations 100, 50, 25 and 5, plus income 7, less spending 10, carry 177 over
        // saldoAnterior; for example 40 becomes 217.
        QVariantMap p = mes(numero).params();
        p["S"] = situacao;
        p["SA"] = saldoAnterior;
        p["G"] = gastos;
        p["R"] = rendimentos;
        m_db->execute("insert into TB_MOVIMENTO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                      "NU_MES_COMPET, VL_SALDO_ANTERIOR, VL_ALOC_FEDERAL, VL_ALOC_ESTADUAL, "
                      "VL_ALOC_MUNICIPAL, VL_ALOC_MED, VL_REC_GASTOS, VL_RENDIMENTOS_APLICADOS, "
                      "SITUACAO) values (:nu_ano_compet, :co_uf, :co_cidade, :nu_mes_compet, "
                      ":SA, 100, 50, 25, 5, :G, :R, :S)",
                      p);
    }

    int conta(const QString &sql, const QVariantMap &params = {})
    {
        return m_db->selectValue(sql, params).toInt();
    }

    QVariant valor(const QString &sql, const QVariantMap &params)
    {
        return m_db->selectValue(sql, params);
    }

    void item(int numero, int medicamento, double total)
    {
        QVariantMap p = mes(numero).params();
        p["M"] = medicamento;
        p["T"] = total;
        // One unit priced at its total, with origin "M", so only the total drives the sums.
        m_db->execute("insert into TB_EXECUCAO_FISICA_MUNICIPIO (NU_ANO_COMPET, CO_UF, "
                      "CO_CIDADE, NU_MES_COMPET, CO_SEQ_MEDICAMENTO, QT_MEDICAMENTO, VL_UNITARIO, "
                      "VL_TOTAL, ST_ORIGEM) values (:nu_ano_compet, :co_uf, :co_cidade, "
                      ":nu_mes_compet, :M, 1, :T, :T, 'M')",
                      p);
    }

    void documento(int numero, const QString &tipo, double valorDoc,
                   const QString &favorecido = "11222333000181", const QString &doc = "1",
                   const QString &tipoFavorecido = "1")
    {
        QVariantMap p = mes(numero).params();
        p["T"] = tipo;
        p["V"] = valorDoc;
        p["F"] = favorecido;
        p["D"] = doc;
        p["TF"] = tipoFavorecido;
        // The tests give each call its own number, so no two rows share emitter and number.
        m_db->execute("insert into TB_FONTE_COMPROVACAO_MUNICIPIO (NU_ANO_COMPET, CO_UF, "
                      "CO_CIDADE, NU_MES_COMPET, ST_TIPO_DOC, NU_FAVORECIDO, NR_NUMERO_DOC, "
                      "ST_TIPO_FAVORECIDO, VL_DOC) values (:nu_ano_compet, :co_uf, :co_cidade, "
                      ":nu_mes_compet, :T, :F, :D, :TF, :V)",
                      p);
    }

    // A medicine of the minimum list and one outside it.
    QPair<int, int> medicamentos()
    {
        // The lowest code on each side of the minimum list, used to split the totals.
        return {conta("select min(CO_SEQ_MEDICAMENTO) from TB_ELENCO_MINIMO "
                      "where ST_ELENCO_MINIMO = 'S'"),
                conta("select min(CO_SEQ_MEDICAMENTO) from TB_ELENCO_MINIMO "
                      "where ST_ELENCO_MINIMO = 'N'")};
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
        m_db.reset();
        m_files.reset();
    }

    void emptyYearOffersEveryMonth()
    {
        // With no rows, the opening balance is pending, all twelve months are offered, there are
        // no stored values, and the year is not complete.
        const Identificacao id = NovaIdentificacao(*m_db, instalacao);
        QVERIFY(id.saldoInicialPendente);
        QCOMPARE(id.meses, (QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        QVERIFY(!id.valores);
        QVERIFY(!id.anoCompleto);
    }

    void proposesMonthAfterLatestFinished_data()
    {
        QTest::addColumn<int>("finished");
        QTest::addColumn<QString>("lastState");
        QTest::addColumn<int>("proposed");
        QTest::newRow("months 1 to 3") << 3 << "2" << 4;
        // Ordering as text would put month 9 after 10; expecting 11 shows the months are ordered
        // as numbers.
        QTest::newRow("months 1 to 10, ordered as numbers") << 10 << "2" << 11;
        // An exported month counts as finished too.
        QTest::newRow("last one exported") << 5 << "3" << 6;
    }

    void proposesMonthAfterLatestFinished()
    {
        QFETCH(int, finished);
        QFETCH(QString, lastState);
        QFETCH(int, proposed);
        saldoInicial(40);
        for (int m = 1; m <= finished; ++m)
            linhaMes(m, m == finished ? lastState : "2", 1000 + m);
        const Identificacao id = NovaIdentificacao(*m_db, instalacao);
        QVERIFY(!id.saldoInicialPendente);
        QCOMPARE(id.meses, QList<int> {proposed});
        QVERIFY(!id.valores);
        // Allocations 100 + 50 + 25 + 5 and the income of 7, spending 10.
        QCOMPARE(id.saldoCalculado, 1000 + finished + 177.0);
    }

    void proposedMonthWithRowLoadsIt()
    {
        saldoInicial(40);
        linhaMes(1, "2", 40);
        // Month 2 is open and has stored values, so it is offered and loaded. Its saldoAnterior
        // stays the stored 123.45, while month 1 carries 40 + 177 = 217.
        linhaMes(2, "1", 123.45, 20);
        const Identificacao id = NovaIdentificacao(*m_db, instalacao);
        QCOMPARE(id.meses, QList<int> {2});
        QVERIFY(id.valores);
        QCOMPARE(id.valores->saldoAnterior, 123.45);
        QCOMPARE(id.valores->gastos, 20.0);
        QCOMPARE(id.saldoCalculado, 40 + 177.0);
    }

    void withoutOpeningBalanceTheOpenMonthIsOffered()
    {
        linhaMes(4, "2", 10);
        // With no opening balance and month 5 open, month 5 is offered, and the calculated balance
        // is its own 77.5 rather than month 4's carried amount.
        linhaMes(5, "1", 77.5);
        const Identificacao id = NovaIdentificacao(*m_db, instalacao);
        QVERIFY(id.saldoInicialPendente);
        QCOMPARE(id.meses, QList<int> {5});
        QCOMPARE(id.saldoCalculado, 77.5);
        QCOMPARE(id.valores->saldoAnterior, 77.5);
    }

    void decemberFinishedCompletesTheYear()
    {
        saldoInicial(0);
        for (int m = 1; m <= 12; ++m)
            linhaMes(m, "2", 0);
        const Identificacao id = NovaIdentificacao(*m_db, instalacao);
        QVERIFY(id.anoCompleto);
        QVERIFY(id.meses.isEmpty());
    }

    void otherInstallationsDoNotCount()
    {
        saldoInicial(0);
        linhaMes(1, "2", 0);
        ChaveMes estado = instalacao;
        // City 0 and another year each see none of this installation's rows, so all twelve months
        // are offered.
        estado.cidade = 0;
        QCOMPARE(NovaIdentificacao(*m_db, estado).meses.size(), 12);
        ChaveMes outroAno = instalacao;
        outroAno.ano = "2004";
        QCOMPARE(NovaIdentificacao(*m_db, outroAno).meses.size(), 12);
    }

    void firstSaveWritesOpeningBalanceAndOpenMonth()
    {
        ValoresMovimento v;
        v.saldoAnterior = 12.34;
        v.federal = 100;
        v.gastos = 50;
        v.rendimentos = 3;
        // An empty string means success. With the flag set, the first save writes the opening
        // balance from saldoAnterior with the saved month, 3, and opens the month as "1".
        QCOMPARE(GravaMovimentacao(*m_db, mes(3), v, true), QString());
        QCOMPARE(valor("select VL_SALDO_MUNICIPIO from TB_SALDO_INICIAL_MUNICIPIO", {}).toDouble(),
                 12.34);
        QCOMPARE(valor("select NU_MES_COMPET from TB_SALDO_INICIAL_MUNICIPIO", {}).toString(),
                 QString("3"));
        QCOMPARE(situacao(*m_db, mes(3)), std::optional<QString>("1"));
        QCOMPARE(
            valor("select VL_RENDIMENTOS_APLICADOS from TB_MOVIMENTO_MUNICIPIO", {}).toDouble(),
            3.0);
    }

    void secondSaveRewritesTheMonth()
    {
        ValoresMovimento v;
        v.saldoAnterior = 10;
        QCOMPARE(GravaMovimentacao(*m_db, mes(1), v, true), QString());
        v.saldoAnterior = 20;
        v.federal = 5;
        // The flag is still set while the window stays open: the existing balance is kept.
        QCOMPARE(GravaMovimentacao(*m_db, mes(1), v, true), QString());
        // The month is rewritten, not added: one row holding 20, while the opening balance keeps
        // 10.
        QCOMPARE(conta("select count(*) from TB_MOVIMENTO_MUNICIPIO"), 1);
        QCOMPARE(valor("select VL_SALDO_ANTERIOR from TB_MOVIMENTO_MUNICIPIO", {}).toDouble(),
                 20.0);
        QCOMPARE(valor("select VL_SALDO_MUNICIPIO from TB_SALDO_INICIAL_MUNICIPIO", {}).toDouble(),
                 10.0);
        QCOMPARE(situacao(*m_db, mes(1)), std::optional<QString>("1"));
    }

    void saveNeverReopensAFinishedMonth_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("closed") << "2";
        QTest::newRow("exported") << "3";
    }

    void saveNeverReopensAFinishedMonth()
    {
        QFETCH(QString, state);
        linhaMes(2, state, 0);
        ValoresMovimento v;
        v.federal = 999;
        // Refused with a message; the state and the row's allocation of 100 stay as they were.
        QCOMPARE(GravaMovimentacao(*m_db, mes(2), v, true),
                 QString("Movimento já está fechado/exportado"));
        QCOMPARE(situacao(*m_db, mes(2)), std::optional<QString>(state));
        QCOMPARE(valor("select VL_ALOC_FEDERAL from TB_MOVIMENTO_MUNICIPIO", {}).toDouble(), 100.0);
        // The whole save is one transaction: no opening balance is left behind.
        QCOMPARE(conta("select count(*) from TB_SALDO_INICIAL_MUNICIPIO"), 0);
    }

    void failedSavesReportTheirStep_data()
    {
        QTest::addColumn<bool>("pendente");
        QTest::addColumn<QString>("message");
        // With the flag set, the opening-balance step runs and fails first, so its message comes
        // back; without it, the month step fails.
        QTest::newRow("opening balance")
            << true << "Problema na Gravação - Identificação !! ... operação cancelada";
        QTest::newRow("month") << false
                               << "Problema na Gravação - Movimentação!! ... operação cancelada";
    }

    void failedSavesReportTheirStep()
    {
        QFETCH(bool, pendente);
        QFETCH(QString, message);
        ChaveMes invalida = mes(1);
        invalida.uf = "SEX"; // longer than the column
        QCOMPARE(GravaMovimentacao(*m_db, invalida, {}, pendente), message);
        // Nothing is written in either case.
        QCOMPARE(conta("select count(*) from TB_MOVIMENTO_MUNICIPIO"), 0);
    }

    void totalsSplitByMinimumListAndDocumentKind()
    {
        const auto [minimo, outro] = medicamentos();
        // Month 1 has 10.25 on the list and 4.5 + 0.25 = 4.75 outside it; month 2's 1000 is left
        // out, giving 15.
        item(1, minimo, 10.25);
        item(1, outro, 4.5);
        item(1, outro, 0.25);
        item(2, outro, 1000);
        const TotaisExecucao e = totaisExecucao(*m_db, mes(1));
        QCOMPARE(e.elencoMinimo, 10.25);
        QCOMPARE(e.outros, 4.75);
        QCOMPARE(e.geral(), 15.0);
        // Kinds N, E, D and G feed notaFiscal, empenho, deposito and guiaRemessa: 1 + 2 = 3, 4, 8
        // and 16; month 2's 1000 is left out.
        documento(1, "N", 1);
        documento(1, "N", 2, "11222333000181", "2");
        documento(1, "E", 4, "11222333000181", "3");
        documento(1, "D", 8, "11222333000181", "4");
        documento(1, "G", 16, "11222333000181", "5");
        documento(2, "N", 1000, "11222333000181", "6");
        const TotaisComprovacao c = totaisComprovacao(*m_db, mes(1));
        QCOMPARE(c.notaFiscal, 3.0);
        QCOMPARE(c.empenho, 4.0);
        QCOMPARE(c.deposito, 8.0);
        QCOMPARE(c.guiaRemessa, 16.0);
    }

    void otherMedicinesTotalIsStoredInTheMonth()
    {
        const auto [minimo, outro] = medicamentos();
        linhaMes(1, "1", 0);
        item(1, minimo, 10);
        item(1, outro, 2.5);
        // Only the sum outside the list, 2.5, is stored, not 12.5.
        gravaTotalOutros(*m_db, mes(1));
        QCOMPARE(valor("select VL_TOT_OUTROS_PACTUADA from TB_MOVIMENTO_MUNICIPIO", {}).toDouble(),
                 2.5);
    }

    void closingChecks_data()
    {
        QTest::addColumn<double>("gastos");
        QTest::addColumn<double>("medicamentos");
        QTest::addColumn<double>("execucao");
        QTest::addColumn<double>("notas");
        QTest::addColumn<double>("guias");
        QTest::addColumn<double>("outrosDocs");
        QTest::addColumn<QString>("message");
        // Spending is compared with execution and with notas plus guias, and medicamentos with
        // guias; an empty message means every check passed.
        QTest::newRow("all equal") << 100.0 << 30.0 << 100.0 << 70.0 << 30.0 << 0.0 << "";
        // 100.004 and 99.996 both give 100.00, and 70.001 + 30 gives 100.00, so all count as
        // equal.
        QTest::newRow("equal at two decimals")
            << 100.004 << 30.0 << 99.996 << 70.001 << 30.0 << 0.0 << "";
        QTest::newRow("execution differs by a cent")
            << 100.0 << 30.0 << 100.01 << 70.0 << 30.0 << 0.0
            << "Total Movimentação Financeira diferente do Total Execução Física";
        // Deposits and commitments make 100 but are not added to notas and guias, leaving 0
        // against 100.
        QTest::newRow("deposits and commitments do not count")
            << 100.0 << 0.0 << 100.0 << 0.0 << 0.0 << 100.0
            << "Total Movimentação Financeira Diferente do Total da Fonte de Comprovação";
        // 20 received against 30 in delivery notes, while the other two checks match.
        QTest::newRow("medicines received differ from delivery notes")
            << 100.0 << 20.0 << 100.0 << 70.0 << 30.0 << 0.0
            << "Total em Medicamentos diferente do Total da Guia de Remessa";
    }

    void closingChecks()
    {
        QFETCH(double, gastos);
        QFETCH(double, medicamentos);
        QFETCH(double, execucao);
        QFETCH(double, notas);
        QFETCH(double, guias);
        QFETCH(double, outrosDocs);
        QFETCH(QString, message);
        ValoresMovimento v;
        v.gastos = gastos;
        v.medicamentos = medicamentos;
        TotaisExecucao e;
        e.outros = execucao;
        TotaisComprovacao c;
        c.notaFiscal = notas;
        c.guiaRemessa = guias;
        // Split evenly between deposito and empenho.
        c.deposito = outrosDocs / 2;
        c.empenho = outrosDocs / 2;
        QCOMPARE(verificaFechamento(v, e, c), message);
    }

    void closingTouchesOnlyAnOpenMonth_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("open") << "1"
                              << "2";
        QTest::newRow("closed") << "2"
                                << "2";
        QTest::newRow("exported") << "3"
                                  << "3";
    }

    void closingTouchesOnlyAnOpenMonth()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        linhaMes(7, before, 0);
        // True only for an open month, which becomes "2" with DT_FECHAMENTO set; a closed or
        // exported month keeps its state and gets no date, and month 8 is not created.
        QCOMPARE(fechaMes(*m_db, mes(7), QDate(2003, 8, 5)), before == "1");
        QCOMPARE(situacao(*m_db, mes(7)), std::optional<QString>(after));
        QCOMPARE(situacao(*m_db, mes(8)), std::nullopt);
        const QVariant fechamento = valor("select DT_FECHAMENTO from TB_MOVIMENTO_MUNICIPIO", {});
        QCOMPARE(fechamento.isNull(), before != "1");
    }

    void documentLookupsCoverTheWholeTable()
    {
        // The document is in month 3 with kind "2"; the lookups take no month, so they cover every
        // month.
        documento(3, "N", 10, "11222333000181", "NF-1", "2");
        // A match needs both the number and the emitter.
        QVERIFY(documentoJaLancado(*m_db, "NF-1", "11222333000181"));
        QVERIFY(!documentoJaLancado(*m_db, "NF-1", "44555666000199"));
        QVERIFY(!documentoJaLancado(*m_db, "NF-2", "11222333000181"));
        // True when the emitter is stored with a kind other than the one asked; false for the same
        // kind or for an emitter not stored.
        QVERIFY(favorecidoComOutroTipo(*m_db, "11222333000181", "1"));
        QVERIFY(favorecidoComOutroTipo(*m_db, "11222333000181", "0"));
        QVERIFY(!favorecidoComOutroTipo(*m_db, "11222333000181", "2"));
        QVERIFY(!favorecidoComOutroTipo(*m_db, "44555666000199", "1"));
    }

    void balances()
    {
        ValoresMovimento v;
        v.saldoAnterior = 0.005;
        v.federal = 10;
        v.rendimentos = 2;
        v.gastos = 3;
        // The total is the plain sum 0.005 + 10 + 2, not rounded.
        QCOMPARE(v.total(), 12.005);
        QCOMPARE(v.saldoAtual(), 9.01); // the total as shown, 12,01, less the spending
    }

    void spendingAboveTheTotal_data()
    {
        QTest::addColumn<double>("saldoAnterior");
        QTest::addColumn<double>("gastos");
        QTest::addColumn<bool>("excede");
        // Compared at cents: after -5, nothing spent does not exceed but 0.01 does; 10.004 against
        // 10 rounds to 10.00 and does not exceed.
        QTest::newRow("nothing spent after a negative balance") << -5.0 << 0.0 << false;
        QTest::newRow("spent after a negative balance") << -5.0 << 0.01 << true;
        QTest::newRow("all of it") << 10.0 << 10.0 << false;
        QTest::newRow("a cent more") << 10.0 << 10.01 << true;
        QTest::newRow("a part of a cent more") << 10.0 << 10.004 << false;
    }

    void spendingAboveTheTotal()
    {
        QFETCH(double, saldoAnterior);
        QFETCH(double, gastos);
        QFETCH(bool, excede);
        ValoresMovimento v;
        v.saldoAnterior = saldoAnterior;
        v.gastos = gastos;
        QCOMPARE(gastosExcedemTotal(v), excede);
    }
};

QTEST_GUILESS_MAIN(TestMovimento)
#include "tst_movimento.moc"
