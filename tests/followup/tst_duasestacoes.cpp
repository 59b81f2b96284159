#include "FollowupFixture.h"

#include "followup/Movimento.h"
#include "followup/uExecucaoMunicipal.h"
#include "framework/CurrencyEdit.h"

#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

// Two workstations of an office on one database of a real Firebird server: this window on
// one, a second connection on the other closing the month the window shows.
class TestDuasEstacoes : public QObject, public FollowupWindowFixture<TfrmExecucaoMunicipal> {
    Q_OBJECT

    ServidorFirebird m_servidor;

    static Movimento::ChaveMes janeiro() { return {"2003", "SE", aracaju, 1}; }

    // January open with its opening balance, shown by the window.
    void mesAberto()
    {
        saldoInicial();
        mes(1, "1");
        abre();
        QCOMPARE(w->CBMes->currentText(), QString("Janeiro"));
    }

    // The other workstation closes January and commits.
    void fechaNaOutra()
    {
        Database outra;
        outra.attach(m_banco);
        QVERIFY(Movimento::fechaMes(outra, janeiro(), QDate(2003, 2, 3)));
    }

    // Runs an action of this window while the other workstation holds January's close in a
    // transaction it ends (commits or abandons) once this one waits for the month's row.
    void enquantoAOutraFecha(bool confirma, const std::function<void()> &acao)
    {
        std::atomic<bool> fechando = false;
        std::thread outra([&] {
            Database banco;
            banco.attach(m_banco);
            Transaction tx(banco);
            Movimento::fechaMes(banco, janeiro(), QDate(2003, 2, 3));
            fechando = true;
            esperaPeloMes();
            if (confirma)
                tx.commit();
            else
                tx.rollback();
        });
        while (!fechando)
            QThread::msleep(10);
        acao();
        outra.join();
    }

    // Until a statement of another attachment runs on the month table, for at most a minute.
    void esperaPeloMes()
    {
        Database olhar;
        olhar.attach(m_banco);
        for (int i = 0; i < 3000; ++i) {
            const int esperando
                = olhar
                      .selectValue("select count(*) from MON$STATEMENTS where MON$STATE = 1 and "
                                   "MON$ATTACHMENT_ID <> current_connection and MON$SQL_TEXT "
                                   "containing 'tb_movimento_municipio'")
                      .toInt();
            if (esperando > 0)
                return;
            QThread::msleep(20);
        }
    }

    void digitaFederal(const QString &valor)
    {
        pagina(1);
        w->EdtRecAlocFederal->setFocus();
        w->EdtRecAlocFederal->selectAll();
        QTest::keyClicks(w->EdtRecAlocFederal, valor);
    }

    QString situacao() { return valor("select SITUACAO from TB_MOVIMENTO_MUNICIPIO").toString(); }
    double federal()
    {
        return valor("select VL_ALOC_FEDERAL from TB_MOVIMENTO_MUNICIPIO").toDouble();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString ausente = ServidorFirebird::ausente(); !ausente.isEmpty())
            QSKIP(qPrintable(ausente));
        const QString erro = m_servidor.inicia();
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
    }

    void init() { setUp(&m_servidor); }

    void cleanup()
    {
        w.reset();
        tearDown();
    }

    // The save of the month's amounts never reopens a month the other workstation closed,
    // whether the close came before the save or while the save waited for it.
    void movementSaveKeepsAMonthClosedElsewhere_data()
    {
        QTest::addColumn<bool>("emCurso");
        QTest::newRow("closed before") << false;
        QTest::newRow("closed while the save waits") << true;
    }

    void movementSaveKeepsAMonthClosedElsewhere()
    {
        QFETCH(bool, emCurso);
        mesAberto();
        digitaFederal("52.316,55");
        m_messages->answer({true});
        if (emCurso) {
            enquantoAOutraFecha(true, [this] { tecla(Qt::Key_F5); });
        } else {
            fechaNaOutra();
            tecla(Qt::Key_F5);
        }
        QCOMPARE(situacao(), QString("2"));
        QCOMPARE(federal(), 1000.0);
        const QString recusa = m_messages->texts().last();
        QVERIFY2(recusa == "Movimento já está fechado/exportado"
                     || recusa.startsWith("Problema na ReGravação - Movimentação!!"),
                 qPrintable(recusa));
        // Nothing typed is lost: the amount waits in its box.
        QCOMPARE(w->EdtRecAlocFederal->value(), 52316.55);
    }

    // A close the other workstation abandons lets the save through once it ends.
    void movementSaveWaitsForAnAbandonedClose()
    {
        mesAberto();
        digitaFederal("52.316,55");
        m_messages->answer({true});
        enquantoAOutraFecha(false, [this] { tecla(Qt::Key_F5); });
        QCOMPARE(m_messages->texts(), QStringList {"Confirma a gravação do registro ?"});
        QCOMPARE(situacao(), QString("1"));
        QCOMPARE(federal(), 52316.55);
    }

    // F4 on an item page of a month the other workstation closed deletes nothing.
    void itemDeleteRefusedInAMonthClosedElsewhere_data()
    {
        QTest::addColumn<int>("paginaItens");
        QTest::addColumn<QString>("tabela");
        QTest::newRow("medicine") << 2 << "TB_EXECUCAO_FISICA_MUNICIPIO";
        QTest::newRow("document") << 3 << "TB_FONTE_COMPROVACAO_MUNICIPIO";
    }

    void itemDeleteRefusedInAMonthClosedElsewhere()
    {
        QFETCH(int, paginaItens);
        QFETCH(QString, tabela);
        linhaExecucao(1, m_minimo, 10);
        linhaComprovacao(1, "N", "NF-1", 10);
        mesAberto();
        pagina(paginaItens);
        QCOMPARE(w->pgEdicao->currentIndex(), paginaItens);
        fechaNaOutra();
        m_messages->clear();
        m_messages->answer({true});
        tecla(Qt::Key_F4);
        QCOMPARE(m_messages->texts(),
                 (QStringList {"Você deseja realmente excluir este registro?",
                               "Movimento já está fechado/exportado"}));
        QCOMPARE(valor("select count(*) from " + tabela).toInt(), 1);
        QCOMPARE(situacao(), QString("2"));
    }

    // In an open month the row goes, and the other workstation sees it gone.
    void itemDeleteInAnOpenMonth()
    {
        linhaExecucao(1, m_minimo, 10);
        mesAberto();
        pagina(2);
        m_messages->answer({true});
        tecla(Qt::Key_F4);
        Database outra;
        outra.attach(m_banco);
        QCOMPARE(outra.selectValue("select count(*) from TB_EXECUCAO_FISICA_MUNICIPIO").toInt(), 0);
        QCOMPARE(w->EdtTotalGeralExecFis->value(), 0.0);
    }
};

QTEST_MAIN(TestDuasEstacoes)
#include "tst_duasestacoes.moc"
