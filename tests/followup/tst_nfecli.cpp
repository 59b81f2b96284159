/*
 * Runs the command-line program as a separate process against a fresh test database, then checks
 * its exit code, its output and the rows it stored. run adds the test database path after the
 * caller's arguments and points HOME and XDG_CONFIG_HOME at a temporary directory. valor and
 * executa each open a connection only for one statement, so the test never holds the database
 * while the program runs. init seeds a parameter row and an open January of 2003 before each test.
 * associaEGrava walks one invoice from its refusal, through the association, to its single import.
 */
#include "NfeDeTeste.h"
#include "TestDatabase.h"

#include <QtTest>

// "medra-cli nfe" and "nfe-associa" as a user runs them on a municipality's database: the
// products told with the command that associates them, then the invoices stored once.
class TestNfeCli : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<TestDatabase> m_files;

    // Result of one run: code is the exit code, or -1 when the program did not finish in time; out
    // and err hold its two output streams.
    struct Run {
        int code;
        QString out;
        QString err;
    };

    // Arguments are taken by value so "--db" and the path can be appended to this call's copy
    // only; every run therefore uses this test's database.
    Run run(QStringList args)
    {
        args << "--db" << m_files->path();
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home.path());
        env.insert("XDG_CONFIG_HOME", m_home.path() + "/.config");
        process.setProcessEnvironment(env);
        process.start(MEDRA_CLI, args);
        // A run that does not finish within 120000 ms (two minutes) is reported as code -1 with
        // empty output rather than blocking the test.
        if (!process.waitForFinished(120000))
            return {-1, {}, {}};
        // Both streams are decoded as UTF-8, so accented messages such as "já" compare as written.
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // The database is closed while the program runs: the embedded engine is one process's.
    QVariant valor(const QString &sql)
    {
        Database db;
        db.attach(m_files->settings());
        return db.selectValue(sql);
    }

    void executa(const QString &sql)
    {
        Database db;
        db.attach(m_files->settings());
        db.execute(sql);
    }

private Q_SLOTS:
    void init()
    {
        m_files = std::make_unique<TestDatabase>();
        executa("insert into TB_PARAMETRO_MEDRA (SG_SISTEMA, NU_ANO_COMPET, CO_UF, CO_CIDADE) "
                "values ('MEDRA', '2003', 'SE', 2800308)");
        // Month 1 with SITUACAO '1' is the open month that nfe stores into; semMesAberto sets it
        // to '2' so that no month is open.
        executa("insert into TB_MOVIMENTO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                "NU_MES_COMPET, VL_SALDO_ANTERIOR, SITUACAO) values ('2003', 'SE', 2800308, "
                "'1', 0, '1')");
    }

    // Destroys the test database, so the next init starts from an empty one.
    void cleanup() { m_files.reset(); }

    void associaEGrava()
    {
        NfeDeTeste nota;
        // Two units at 45.00 each give the 90.00 total set on the next line.
        nota.itens = {{"C-25", "CAPTOPRIL 25MG COMP CX C/500", "2.0000", "45.0000000000", "90.00"}};
        nota.valor = "90.00";
        const QString arquivo = nota.grava(m_home.path(), "captopril.xml");

        Run r = run({"nfe", arquivo});
        // Exit code 1 marks refused data; the malformed command lines below give 2 instead.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("captopril.xml: produtos sem medicamento associado: item 1 "
                                "(C-25 CAPTOPRIL 25MG COMP CX C/500)"),
                 qPrintable(r.err));
        // The suggestion comes as the command to run.
        QVERIFY2(r.err.contains("medra-cli nfe-associa 11222333000181 'C-25' 24 --fator 500"),
                 qPrintable(r.err));
        QVERIFY(r.err.endsWith("Nada foi gravado.\n"));
        // The refusal stores nothing, not even the proof document.
        QCOMPARE(valor("select count(*) from TB_FONTE_COMPROVACAO_MUNICIPIO").toInt(), 0);

        // An unknown medicine code, a 12-digit identifier and a factor of 0 are each rejected with
        // code 2 before any association is made.
        QCOMPARE(run({"nfe-associa", "11222333000181", "C-25", "99999"}).code, 2);
        QCOMPARE(run({"nfe-associa", "112223330001", "C-25", "24"}).code, 2);
        QCOMPARE(run({"nfe-associa", "11222333000181", "C-25", "24", "--fator", "0"}).code, 2);
        r = run({"nfe-associa", "11222333000181", "C-25", "24", "--fator", "500"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out,
                 QString("Produto C-25 de 11222333000181: Captopril 25 mg comprimido, fator "
                         "500.\n"));

        // Adding "--origem federal" makes the import fail with code 2, even though the product is
        // now associated.
        QCOMPARE(run({"nfe", arquivo, "--origem", "federal"}).code, 2);
        r = run({"nfe", arquivo});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains("captopril.xml: NF-e 1001 de 11222333000181"), qPrintable(r.out));
        QVERIFY(r.out.endsWith("Gravadas 1 notas em Janeiro/2003.\n"));
        // With factor 500 the two units become 2 × 500 = 1000 in the stored quantity.
        QCOMPARE(valor("select QT_MEDICAMENTO || ' ' || ST_ORIGEM from "
                       "TB_EXECUCAO_FISICA_MUNICIPIO")
                     .toString(),
                 QString("1000 M"));

        // Twice is refused, naming the invoice.
        r = run({"nfe", arquivo});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("Documento já lançado para este favorecido (emitente "
                                "11222333000181, nota 1001)"),
                 qPrintable(r.err));
        // The refused repeat leaves exactly one execution row.
        QCOMPARE(valor("select count(*) from TB_EXECUCAO_FISICA_MUNICIPIO").toInt(), 1);
    }

    void semMesAberto()
    {
        executa("update TB_MOVIMENTO_MUNICIPIO set SITUACAO = '2'");
        NfeDeTeste nota;
        const Run r = run({"nfe", nota.grava(m_home.path(), "nota.xml")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("erro: não há mês aberto em 2003"), qPrintable(r.err));
        // nfe with no file is rejected with code 2.
        QCOMPARE(run({"nfe"}).code, 2);
    }
};

QTEST_GUILESS_MAIN(TestNfeCli)
#include "tst_nfecli.moc"
