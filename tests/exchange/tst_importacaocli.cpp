/*
 * Tests that run the medra-cli import as a separate process, the way a user would, against a
 * TestDatabase. Each test writes exchange files into temporary directories, calls the command, and
 * then checks its exit code, its printed text and the rows in the database. The database is opened
 * only in short blocks between runs. Municipio writes one municipality's four files and records
 * how many rows each table should get, and the kill test checks the database against those counts.
 * cli() stores everything the command printed in saida, which the checks read after each call.
 */
#include "Fixture.h"
#include "TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>

using namespace fixture;

namespace {

// The exchange files of one municipality: a year of movement, items, documents and balance.
struct Municipio {
    // Value taken from CO_SEQ_CIDADE; it fills the city column of every row written and is the
    // CO_CIDADE that contaLinhas counts by.
    int cidade;
    // Code from CO_MUNICIPIO_IBGE, placed after "SP2001" in each file name here and in the kill
    // test's expected names.
    QString ibge;
    // Filled only by grava, so after several calls it holds the counts of the last call.
    QMap<QString, int> registros; // rows per table

    // Writes twelve months of movement and documents plus itensPorMes item rows per month. For
    // example, 60 gives 12 movement rows, 720 item rows, 12 document rows and 1 balance row. The
    // written paths are returned in the order items, documents, movement, balance.
    QStringList grava(const QString &dir, int itensPorMes)
    {
        // The directory is joined with "/" directly, so dir must not end in a separator.
        const QString prefixo = dir + "/SP2001" + ibge;
        const QString c = QString::number(cidade);
        QList<QStringList> mov, exe, fon;
        for (int m = 1; m <= 12; ++m) {
            const QString mes = QString::number(m);
            mov << QStringList {"2001", "SP", c,   mes, "1", "2", "3", "4",
                                "5",    "2",  "0", "0", "",  "",  "0"};
            fon << QStringList {"2001", "SP", c, mes, "", "N", "", "NF", "1", "", "15"};
            for (int i = 0; i < itensPorMes; ++i)
                exe << QStringList {"2001", "SP", c, mes, "", "1", "10", "1,5", "15", "M"};
        }
        // Overwritten on every call: calling with 2 and then with 3 leaves 36 item rows recorded,
        // not 24.
        registros = {{"TB_MOVIMENTO_MUNICIPIO", int(mov.size())},
                     {"TB_EXECUCAO_FISICA_MUNICIPIO", int(exe.size())},
                     {"TB_FONTE_COMPROVACAO_MUNICIPIO", int(fon.size())},
                     {"TB_SALDO_INICIAL_MUNICIPIO", 1}};
        return {fixture::grava(prefixo + "TB_EXECUCAO_FISICA.TXT", arquivo(execucao, exe)),
                fixture::grava(prefixo + "TB_FONTE_COMPROVACAO.TXT", arquivo(fonte, fon)),
                fixture::grava(prefixo + "TB_MOVIMENTO.TXT", arquivo(movimento, mov)),
                fixture::grava(prefixo + "TB_SALDO_INICIAL.TXT",
                               arquivo(saldo, {{"2001", "SP", c, "100", "1"}}))};
    }
};

// Returns the first count São Paulo cities by CO_SEQ_CIDADE. Because of the ordering, repeated
// calls on the same database give the same cities. registros starts empty until grava runs.
QList<Municipio> municipiosDeSaoPaulo(Database &db, int count)
{
    Transaction tx(db, Transaction::ReadOnly);
    // count is pasted into the SQL text because it sets the row limit, not a value.
    Statement st(db,
                 QString("select first %1 CO_SEQ_CIDADE, CO_MUNICIPIO_IBGE from TB_CIDADE "
                         "where CO_UF = 'SP' order by 1")
                     .arg(count));
    st.execute(tx);
    QList<Municipio> result;
    while (st.next())
        result.append({st.value(0).toInt(), st.value(1).toString(), {}});
    return result;
}

// Counts the rows of table that belong to one city. The table name is pasted into the SQL, and the
// city is bound as :C.
int contaLinhas(Database &db, const QString &table, int cidade)
{
    return db
        .selectValue(QString("select count(*) from %1 where CO_CIDADE = :C").arg(table),
                     {{"C", cidade}})
        .toInt();
}

// A closed month of São Paulo whose amount spent is gastos.
QStringList mesDe(const QString &mes, const QString &gastos)
{
    // gastos fills the ninth field. The other fields stay fixed, so two rows that differ only in
    // gastos compare as different data.
    return {"2001", "SP", "3550308", mes, "1", "2", "3", "4", gastos, "2", "0", "0", "", "", "0"};
}

// The seed of the kill moments: MEDRA_SEMENTE when given, else a new one.
quint32 semente()
{
    // toUInt clears dada when the variable is unset or not a number, and then a fresh system seed
    // is used.
    bool dada = false;
    const quint32 valor = qEnvironmentVariable("MEDRA_SEMENTE").toUInt(&dada);
    return dada ? valor : QRandomGenerator::system()->generate();
}

} // namespace

// medra-cli import, run as a user runs it: on a directory, and killed half-way. The kill
// moments are drawn from a seed, printed before the first run with each round's moment
// before its checks; MEDRA_SEMENTE=S replays them, as the same fractions of the first,
// whole run's time:
//     MEDRA_SEMENTE=S build/tests/exchange/tst_importacaocli killedAnywhereEveryFileIsWholeOrAbsent
class TestImportacaoCli : public QObject {
    Q_OBJECT

    QString saida;

    // Starts "medra-cli import" with args and waits up to two minutes. A hang aborts the whole
    // test run through qFatal. Standard output is stored before standard error in saida, not
    // interleaved with it, and the process exit code is returned.
    int cli(const QStringList &args)
    {
        QProcess process;
        process.start(MEDRA_CLI, QStringList {"import"} + args);
        if (!process.waitForFinished(120000))
            qFatal("medra-cli did not finish");
        saida = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        return process.exitCode();
    }

private Q_SLOTS:
    // An empty directory exits 1 and names the state and the directory. A valid movement file, a
    // garbage balance file, another state's file and an unrelated file then give one import and
    // one refusal, listed in that order. Once the bad file is removed the run exits 0.
    void aDirectoryImportsItsExchangeFiles()
    {
        TestDatabase tdb;
        {
            Database db;
            db.attach(tdb.settings());
            parametros(db, "SP", 0);
        }
        QTemporaryDir dir;
        // parametros has set the state to SP, which is why the message names SP.
        QCOMPARE(cli({"--db", tdb.path(), dir.path()}), 1);
        QVERIFY2(saida.contains("nenhum arquivo de exportação do estado SP em " + dir.path()),
                 qPrintable(saida));

        grava(dir.filePath("SP2001355030TB_MOVIMENTO.TXT"),
              arquivo(
                  movimento,
                  {{"2001", "SP", "3550308", "3", "1", "", "", "", "", "2", "", "", "", "", ""}}));
        grava(dir.filePath("SP2001355030TB_SALDO_INICIAL.TXT"), "lixo");
        grava(dir.filePath("RJ2001330455TB_MOVIMENTO.TXT"), "de outro estado");
        grava(dir.filePath("leiame.txt"), "outro arquivo");
        QCOMPARE(cli({"--db", tdb.path(), dir.path()}), 1);
        QCOMPARE(saida.split('\n').mid(0, 2),
                 QStringList({"SP2001355030TB_MOVIMENTO.TXT: importado (1 registro)",
                              "SP2001355030TB_SALDO_INICIAL.TXT: recusado, nada foi alterado: "
                              "o cabeçalho não é o da tabela TB_SALDO_INICIAL_MUNICIPIO (linha "
                              "1: \"lixo\", esperado \"NU_ANO_COMPET\")"}));
        QVERIFY2(saida.contains("1 arquivo importado (1 registro), 1 recusado"), qPrintable(saida));

        QFile::remove(dir.filePath("SP2001355030TB_SALDO_INICIAL.TXT"));
        QCOMPARE(cli({"--db", tdb.path(), dir.path()}), 0);
    }

    // A file with a zero byte is damaged wherever the byte is: the run refuses it whole,
    // naming the row, exits non-zero, and the months it carries keep the rows they had.
    void aZeroByteRefusesTheWholeFile_data()
    {
        // posicao is where a zero byte is inserted into the damaged file, with -1 meaning the end.
        // motivo is the start of the reason the run must print.
        QTest::addColumn<qsizetype>("posicao");
        QTest::addColumn<QString>("motivo");
        // Size of a file with the header and one row, so inserting at this offset puts the zero
        // byte at the start of the second record.
        const qsizetype segundo = arquivo(movimento, {mesDe("3", "5")}).size();
        QTest::newRow("at the start")
            << qsizetype(0) << "o cabeçalho não é o da tabela TB_MOVIMENTO_MUNICIPIO: a linha 1";
        QTest::newRow("after the first row") << segundo << "registro 2: a linha 31";
        QTest::newRow("at the end") << qsizetype(-1) << "registro 3: a linha 46";
    }

    // Imports two months with gastos 5, then offers the same months with gastos 7 and a zero byte
    // at posicao. The refused run must leave every row as the first run left it.
    void aZeroByteRefusesTheWholeFile()
    {
        QFETCH(qsizetype, posicao);
        QFETCH(QString, motivo);
        TestDatabase tdb;
        QTemporaryDir dir;
        const QString nome = "SP2001355030TB_MOVIMENTO.TXT";
        grava(dir.filePath(nome), arquivo(movimento, {mesDe("3", "5"), mesDe("4", "5")}));
        QStringList antes;
        {
            Database db;
            db.attach(tdb.settings());
            parametros(db, "SP", 0);
        }
        // Each Database lives only inside its braces, so it is destroyed before the command runs
        // and after it ends.
        QCOMPARE(cli({"--db", tdb.path(), dir.path()}), 0);
        {
            Database db;
            db.attach(tdb.settings());
            antes = todas(db);
        }
        QByteArray danificado = arquivo(movimento, {mesDe("3", "7"), mesDe("4", "7")});
        // A negative posicao appends the byte after the last record.
        danificado.insert(posicao < 0 ? danificado.size() : posicao, '\0');
        grava(dir.filePath(nome), danificado);
        QCOMPARE(cli({"--db", tdb.path(), dir.path()}), 1);
        QVERIFY2(saida.startsWith(nome + ": recusado, nada foi alterado: "), qPrintable(saida));
        QVERIFY2(saida.contains(motivo + " tem um caractere de controle (código 0)"),
                 qPrintable(saida));
        Database db;
        db.attach(tdb.settings());
        QCOMPARE(todas(db), antes);
    }

    // What the last run replaced comes back with --desfazer, once.
    void theLastImportIsUndoneOnce()
    {
        TestDatabase tdb;
        QList<Municipio> municipios;
        {
            Database db;
            db.attach(tdb.settings());
            parametros(db, "SP", 0);
            municipios = municipiosDeSaoPaulo(db, 2);
        }
        // The rows of the database, read while no command holds it.
        auto todasAsLinhas = [&] {
            Database db;
            db.attach(tdb.settings());
            return todas(db);
        };
        // Both directories hold the same two cities' files, with 2 and then 3 items a month, so
        // the second run replaces every row the first run wrote.
        QTemporaryDir primeira, segunda;
        for (Municipio &m : municipios) {
            m.grava(primeira.path(), 2);
            m.grava(segunda.path(), 3);
        }
        QCOMPARE(cli({"--db", tdb.path(), primeira.path()}), 0);
        const QStringList antes = todasAsLinhas();
        QCOMPARE(cli({"--db", tdb.path(), segunda.path()}), 0);
        QVERIFY(todasAsLinhas() != antes);

        QCOMPARE(cli({"--desfazer", "--db", tdb.path()}), 0);
        // 8 files are 2 cities times 4 files. The 98 restored rows equal the first run's 12 + 24 +
        // 12 + 1 = 49 rows per city, times two.
        QVERIFY2(QRegularExpression("^importação de \\d\\d/\\d\\d/\\d{4} às \\d\\d:\\d\\d: 8 "
                                    "arquivos, 74 meses desfeita: 98 linhas repostas\n$")
                     .match(saida)
                     .hasMatch(),
                 qPrintable(saida));
        QCOMPARE(todasAsLinhas(), antes);
        // A second undo finds nothing and exits 1, and undo given a directory exits 2; neither
        // changes the rows.
        QCOMPARE(cli({"--desfazer", "--db", tdb.path()}), 1);
        QCOMPARE(saida, QString("erro: Não há importação a desfazer.\n"));
        QCOMPARE(cli({"--desfazer", "--db", tdb.path(), primeira.path()}), 2);
        QCOMPARE(todasAsLinhas(), antes);
    }

    // Killed at any moment, every file is wholly in the database or not at all, and every
    // file told as imported is wholly there.
    void killedAnywhereEveryFileIsWholeOrAbsent()
    {
        // modelo is used only to read the city list; each round gets its own fresh TestDatabase.
        QTemporaryDir dir;
        TestDatabase modelo;
        QList<Municipio> municipios;
        {
            Database db;
            db.attach(modelo.settings());
            municipios = municipiosDeSaoPaulo(db, 80);
        }
        // 80 cities with 60 items a month give 320 files, large enough that a kill can land in the
        // middle of the run.
        for (Municipio &m : municipios)
            m.grava(dir.path(), 60);
        const quint32 seed = semente();
        qInfo("seed %u: MEDRA_SEMENTE=%u replays these kill moments", seed, seed);
        QRandomGenerator random(seed);
        QElapsedTimer whole;
        // The first entry becomes the unkilled round 0's duration, which every later kill moment
        // is a fraction of.
        QList<qint64> moments = {-1};
        for (int round = 0; round < 4; ++round) {
            TestDatabase tdb;
            {
                Database db;
                db.attach(tdb.settings());
                parametros(db, "SP", 0);
            }
            QProcess process;
            process.start(MEDRA_CLI, {"import", "--db", tdb.path(), dir.path()});
            QVERIFY(process.waitForStarted());
            // Timing starts once the process has started, so the measured time and the kill delay
            // count from the same point.
            whole.start();
            const double fraction = round == 0 ? -1 : random.generateDouble();
            // For example, a fraction of 0.25 of an 8000 ms first run kills at 2000 ms. Round 0
            // gets -1 and is never killed.
            const qint64 at = round == 0 ? -1 : qint64(fraction * double(moments.first()));
            if (at >= 0) {
                qInfo("round %d: killing at %lld ms of %lld (%.4f of the whole run)", round, at,
                      moments.first(), fraction);
                QTest::qWait(int(at));
                // A run that already ended has no process id: kill(0) would end the whole
                // process group, the test runner with it.
                if (const qint64 pid = process.processId(); pid > 0)
                    ::kill(pid_t(pid), SIGKILL);
            }
            // It may have ended during the wait, before the kill.
            QVERIFY(process.state() == QProcess::NotRunning || process.waitForFinished(120000));
            // Round 0 finished on its own, so its elapsed time is the whole run.
            if (round == 0)
                moments.first() = whole.elapsed();
            // Only standard output is read here, and it is the source of the "importado" lines.
            const QString output = QString::fromUtf8(process.readAllStandardOutput());
            Database db;
            db.attach(tdb.settings());
            int inteiros = 0;
            for (const Municipio &m : std::as_const(municipios)) {
                for (auto it = m.registros.cbegin(); it != m.registros.cend(); ++it) {
                    const int rows = contaLinhas(db, it.key(), m.cidade);
                    // A table with some but not all of a city's rows would be a half-imported
                    // file.
                    QVERIFY2(rows == 0 || rows == it.value(),
                             qPrintable(QString("%1 of %2: %3 rows of %4")
                                            .arg(it.key())
                                            .arg(m.cidade)
                                            .arg(rows)
                                            .arg(it.value())));
                    // Removing "_MUNICIPIO" gives back the file name grava wrote, for example
                    // TB_EXECUCAO_FISICA_MUNICIPIO becomes "SP2001" + ibge +
                    // "TB_EXECUCAO_FISICA.TXT".
                    const QString name
                        = "SP2001" + m.ibge + QString(it.key()).remove("_MUNICIPIO") + ".TXT";
                    if (output.contains(name + ": importado"))
                        QVERIFY2(rows == it.value(), qPrintable(name));
                    // Counts tables holding the full count; with nothing imported a count of 0 is
                    // never full, because each count is at least 1.
                    inteiros += rows == it.value();
                }
            }
            // The unkilled run must bring in all 320 files, which also shows the recorded time is
            // a full run.
            if (round == 0)
                QCOMPARE(inteiros, int(municipios.size() * 4));
            qInfo("round %d: %d of %d files in", round, inteiros, int(municipios.size() * 4));
        }
    }
};

QTEST_GUILESS_MAIN(TestImportacaoCli)
#include "tst_importacaocli.moc"
