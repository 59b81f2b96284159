/*
 * Checks that one month's balance agrees everywhere it appears. janeiro reads the current data
 * row's amounts and replaces every month row with January 2003 for aracaju in the given state.
 * sameBalanceOnEveryScreen then shows the entry form twice (month open, then closed) and the query
 * form, setting FormAtivo to each before showing it. It prints the report to PDF, reads it back
 * through pdftotext, adds February and runs the critique. init calls setUp and saldoInicial and
 * opens TB_Parametro_TOLVE before each row; cleanup calls tearDown.
 */
#include "FollowupFixture.h"

#include "followup/uConsultaExecucaoMunicipal.h"
#include "followup/uExecucaoMunicipal.h"
#include "framework/CurrencyEdit.h"
#include "reports/CriticaDados.h"
#include "reports/URelRecAlocGastos.h"

#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// One month's balance as every screen shows it: the entry page, the next month's proposal,
// the follow-up query, the report "Recursos Alocados x Recursos Gastos" and the critique's
// chain of balances, over a real database.
class TestSaldoDoMes : public QObject, public FollowupFixture {
    Q_OBJECT

    // January of 2003 with the amounts of the row under test, in the given state.
    void janeiro(const QString &situacao)
    {
        // QFETCH works here because janeiro is only called from the test function while a data row
        // is current.
        QFETCH(double, saldoAnterior);
        QFETCH(double, federal);
        QFETCH(double, estadual);
        QFETCH(double, municipal);
        QFETCH(double, rendimentos);
        QFETCH(double, medicamentos);
        QFETCH(double, gastos);
        // Deleting first leaves January as the only month row.
        db().execute("delete from TB_MOVIMENTO_MUNICIPIO");
        db().execute("insert into TB_MOVIMENTO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                     "NU_MES_COMPET, VL_SALDO_ANTERIOR, VL_ALOC_FEDERAL, VL_ALOC_ESTADUAL, "
                     "VL_ALOC_MUNICIPAL, VL_RENDIMENTOS_APLICADOS, VL_ALOC_MED, VL_REC_GASTOS, "
                     "SITUACAO) values ('2003', 'SE', :C, '1', :S, :F, :E, :M, :R, :MED, :G, :SIT)",
                     {{"C", aracaju},
                      {"S", saldoAnterior},
                      {"F", federal},
                      {"E", estadual},
                      {"M", municipal},
                      {"R", rendimentos},
                      {"MED", medicamentos},
                      {"G", gastos},
                      {"SIT", situacao}});
    }

    // The balance printed on January's line of the report.
    QString saldoNoRelatorio()
    {
        DMPrincipal->TB_Unidade_Federacao.open();
        SelecaoRelatorio s;
        s.uf = "SE";
        s.nomeUf = "Sergipe";
        s.cidade = aracaju;
        s.nomeCidade = "Aracaju";
        s.nomeMesInicio = "Janeiro";
        s.nomeMesFim = "Dezembro";
        TFormRelRecAlocGastos rel(*DMPrincipal, s);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("recursos.pdf");
        // If the report cannot be printed, the empty result fails the comparison in the test.
        if (!rel.RelModelo.printToPdf(pdf))
            return {};
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-layout", pdf, "-"});
        pdftotext.waitForFinished();
        // Splitting on two or more blanks keeps single spaces inside a column, so each column
        // comes out whole.
        static const QRegularExpression blanks("\\s{2,}");
        for (const QString &linha :
             QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\n')) {
            const QStringList colunas = linha.trimmed().split(blanks, Qt::SkipEmptyParts);
            // Only a line with more than two columns whose first column is "1" is taken; its last
            // column is the balance, e.g. "91.786,17".
            if (colunas.size() > 2 && colunas.first() == "1")
                return colunas.last();
        }
        return {};
    }

private Q_SLOTS:
    void init()
    {
        setUp();
        saldoInicial();
        DMPrincipal->TB_Parametro_TOLVE.open();
    }

    void cleanup() { tearDown(); }

    void sameBalanceOnEveryScreen_data()
    {
        QTest::addColumn<double>("saldoAnterior");
        QTest::addColumn<double>("federal");
        QTest::addColumn<double>("estadual");
        QTest::addColumn<double>("municipal");
        QTest::addColumn<double>("rendimentos");
        QTest::addColumn<double>("medicamentos");
        QTest::addColumn<double>("gastos");
        QTest::addColumn<double>("saldo");
        QTest::addColumn<QString>("impresso");
        // Each expected balance is previous + federal + state + municipal + income + medicines -
        // spending: 100 + 50 + 30 + 20 + 0 + 0 - 120 = 80, and 10 + 40 - 30 = 20.
        QTest::newRow("allocations only")
            << 100.0 << 50.0 << 30.0 << 20.0 << 0.0 << 0.0 << 120.0 << 80.0 << "80,00";
        QTest::newRow("income and medicines in kind")
            << 0.0 << 52316.55 << 26158.28 << 13299.0 << 12.34 << 500.0 << 500.0 << 91786.17
            << "91.786,17";
        QTest::newRow("medicines in kind only")
            << 10.0 << 0.0 << 0.0 << 0.0 << 0.0 << 40.0 << 30.0 << 20.0 << "20,00";
        // -150.25 + 100 + 0.5 = -49.75; a negative balance is printed with a leading minus.
        QTest::newRow("negative carried balance")
            << -150.25 << 100.0 << 0.0 << 0.0 << 0.5 << 0.0 << 0.0 << -49.75 << "-49,75";
    }

    void sameBalanceOnEveryScreen()
    {
        QFETCH(double, saldo);
        QFETCH(QString, impresso);

        // The entry page of the open month.
        janeiro("1");
        auto entrada = std::make_unique<TfrmExecucaoMunicipal>();
        FormAtivo = entrada.get();
        mostraAtiva(entrada.get());
        QCOMPARE(entrada->CBMes->currentText(), QString("Janeiro"));
        QCOMPARE(entrada->EdtSaldoAtual->value(), saldo);
        // Each form is destroyed before the next one is built.
        entrada.reset();

        // Closed: February is offered with it as its opening balance.
        db().execute("update TB_MOVIMENTO_MUNICIPIO set SITUACAO = '2'");
        entrada = std::make_unique<TfrmExecucaoMunicipal>();
        FormAtivo = entrada.get();
        mostraAtiva(entrada.get());
        QCOMPARE(entrada->CBMes->currentText(), QString("Fevereiro"));
        QCOMPARE(entrada->EdtSaldoAnterior->value(), saldo);
        entrada.reset();

        // The follow-up query.
        auto consulta = std::make_unique<TfrmConsultaExecucaoMunicipal>();
        FormAtivo = consulta.get();
        mostraAtiva(consulta.get());
        consulta->CBMes->setFocus();
        // Typing "Jan" into the combo selects Janeiro through its keyboard search.
        QTest::keyClicks(consulta->CBMes, "Jan");
        QCOMPARE(consulta->CBMes->currentText(), QString("Janeiro"));
        QCOMPARE(consulta->EdtSaldoAtual->value(), saldo);
        consulta.reset();
        // FormAtivo is cleared because the report and critique below use no form.
        FormAtivo = nullptr;

        // The report.
        QCOMPARE(saldoNoRelatorio(), impresso);

        // The critique: February opening with it continues the chain, anything else breaks it.
        mes(2, "1", saldo);
        // Counts only SaldoAnterior failures for aracaju; other rules and cities are ignored.
        auto quebras = [this] {
            int n = 0;
            for (const Critica::Falha &f : Critica::critica(db(), "2003", "SE"))
                n += f.cidade == aracaju && f.regra == Critica::Regra::SaldoAnterior;
            return n;
        };
        QCOMPARE(quebras(), 0);
        // One cent off, e.g. 79.99 against 80.00, is enough to break the chain once.
        db().execute("update TB_MOVIMENTO_MUNICIPIO set VL_SALDO_ANTERIOR = :S where "
                     "NU_MES_COMPET = '2'",
                     {{"S", saldo - 0.01}});
        QCOMPARE(quebras(), 1);
    }
};

QTEST_MAIN(TestSaldoDoMes)
#include "tst_saldodomes.moc"
