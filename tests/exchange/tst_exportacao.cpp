/*
 * Tests Exportacao for a municipal installation, using a municipality whose month rows, items,
 * invoices and initial balance are built by municipio. Each test makes its own TestDatabase. The
 * tests check which months are offered, the exact bytes of the four files, the order of items and
 * which months get marked as sent. Every refused or failed export, whether from an open month, a
 * bad directory, an unwritable character, a failed rename or a full disk, must leave the database
 * and any older files as they were. Before and after are compared with fixture::todas snapshots
 * and by reading the files back with le.
 */
#include "DiscoPequeno.h"
#include "Fixture.h"
#include "TestDatabase.h"

#include "exchange/ExchangeError.h"
#include "exchange/Exportacao.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QtTest>

using namespace fixture;

// The export of a municipal installation against a real database, compared byte for byte with
// files written here from the format.
class TestExportacao : public QObject {
    Q_OBJECT

    static constexpr int cidade = 9912345; // a municipality whose IBGE code has 5 digits

    // Months 3 (closed), 4 (sent on 5 May), 5 (open) and 6 (closed), with items for 3 and 4.
    static void municipio(Database &db)
    {
        // The municipality must exist in TB_CIDADE; its name and its CO_MUNICIPIO_IBGE are what
        // nomeMunicipio and prefixo return below.
        db.execute("insert into TB_CIDADE (CO_SEQ_CIDADE, NO_CIDADE, CO_UF, CO_MUNICIPIO_IBGE) "
                   "values (9912345, 'Vila Teste', 'SP', '12345')");
        parametros(db, "SP", cidade);
        // Month 3 fills every money column, including tiny and zero values, so the file shows how
        // each one is printed.
        insere(db, "TB_MOVIMENTO_MUNICIPIO",
               with(mes(cidade, "3", "2"),
                    {{"VL_SALDO_ANTERIOR", 1234.5},
                     {"VL_ALOC_FEDERAL", 150.0},
                     {"VL_ALOC_ESTADUAL", 0.1},
                     {"VL_ALOC_MUNICIPAL", 0.0},
                     {"VL_REC_GASTOS", 1000.25},
                     {"VL_ALOC_MED", 12.0},
                     {"DT_FECHAMENTO", QDate(2001, 4, 2)}}));
        // Month 4 is already sent and has a negative previous balance, a sending date and
        // earnings, all of which appear in its line.
        insere(db, "TB_MOVIMENTO_MUNICIPIO",
               with(mes(cidade, "4", "3"),
                    {{"VL_SALDO_ANTERIOR", -7.5},
                     {"DT_FECHAMENTO", QDate(2001, 5, 3)},
                     {"DT_ENVIO", QDate(2001, 5, 5)},
                     {"VL_RENDIMENTOS_APLICADOS", 3.25}}));
        // An open month, which is never offered for export.
        insere(db, "TB_MOVIMENTO_MUNICIPIO", mes(cidade, "5", "1"));
        insere(db, "TB_MOVIMENTO_MUNICIPIO",
               with(mes(cidade, "6", "2"), {{"DT_FECHAMENTO", QDate(2001, 7, 1)}}));
        const QVariantMap item
            = {{"NU_ANO_COMPET", "2001"}, {"CO_UF", "SP"}, {"CO_CIDADE", cidade}};
        // The month 4 item is inserted before the month 3 item, so the month order in the file
        // does not come from insertion order.
        insere(db, "TB_EXECUCAO_FISICA_MUNICIPIO",
               with(item,
                    {{"NU_MES_COMPET", "4"},
                     {"CO_SEQ_MEDICAMENTO", 7},
                     {"QT_MEDICAMENTO", 10},
                     {"VL_UNITARIO", 0.12345678},
                     {"VL_TOTAL", 1.2345678},
                     {"ST_ORIGEM", "M"}}));
        insere(db, "TB_EXECUCAO_FISICA_MUNICIPIO",
               with(item,
                    {{"NU_MES_COMPET", "3"},
                     {"CO_SEQ_MEDICAMENTO", 2},
                     {"QT_MEDICAMENTO", 100},
                     {"VL_UNITARIO", 1.5},
                     {"VL_TOTAL", 150.0},
                     {"ST_ORIGEM", "E"}}));
        // A month 6 item with only its medicine set; it is written only when month 6 is chosen.
        insere(db, "TB_EXECUCAO_FISICA_MUNICIPIO",
               with(item, {{"NU_MES_COMPET", "6"}, {"CO_SEQ_MEDICAMENTO", 2}}));
        // NR_NUMERO_DOC holds a CR LF and non-ASCII characters, and DT_DOC is left null, so both
        // format rules get exercised.
        insere(db, "TB_FONTE_COMPROVACAO_MUNICIPIO",
               with(item,
                    {{"NU_MES_COMPET", "3"},
                     {"ST_TIPO_DOC", "N"},
                     {"NU_FAVORECIDO", "12345678000190"},
                     {"NR_NUMERO_DOC", QString("Nº 12\r\nsérie B")},
                     {"ST_TIPO_FAVORECIDO", "1"},
                     {"VL_DOC", 150.0}}));
        insere(db, "TB_SALDO_INICIAL_MUNICIPIO",
               with(item, {{"VL_SALDO_MUNICIPIO", 2000.0}, {"NU_MES_COMPET", "1"}}));
    }

    // Shared by the tests that write into fixed subfolders; each test uses its own subfolder name.
    QTemporaryDir m_dir;

private Q_SLOTS:

    void offersClosedAndSentMonths()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        municipio(db);
        Exportacao exportacao(db);
        // Only closed (2) and sent (3) months are offered; month 5, with situation 1, is not.
        QCOMPARE(exportacao.mesesDisponiveis(), QList<int>({3, 4, 6}));
        QCOMPARE(exportacao.nomeMunicipio(), QString("Vila Teste"));
        // The prefix is the UF, the year and the five-digit code padded to six digits: SP + 2001 +
        // 012345.
        QCOMPARE(exportacao.prefixo(), QString("SP2001012345"));
    }

    void filesAreWrittenByteForByte()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        municipio(db);
        const QString dir = m_dir.filePath("golden/export"); // created with its parent
        // Months 3 and 4 are chosen; the result lists the four written files in table order.
        const Exportacao::Resultado result = Exportacao(db).exporta(dir, {3, 4});

        const QString prefix = dir + "/SP2001012345";
        QCOMPARE(
            result.arquivos,
            QStringList({prefix + "TB_MOVIMENTO.TXT", prefix + "TB_EXECUCAO_FISICA.TXT",
                         prefix + "TB_FONTE_COMPROVACAO.TXT", prefix + "TB_SALDO_INICIAL.TXT"}));
        QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 4); // no temporary file left

        // Month 3 sent for the first time: situation 2 and no sending date in its row.
        QCOMPARE(le(prefix + "TB_MOVIMENTO.TXT"),
                 QByteArray("NU_ANO_COMPET\nCO_UF\nCO_CIDADE\nNU_MES_COMPET\nVL_SALDO_ANTERIOR\n"
                            "VL_ALOC_FEDERAL\nVL_ALOC_ESTADUAL\nVL_ALOC_MUNICIPAL\nVL_REC_GASTOS\n"
                            "SITUACAO\nVL_TOT_OUTROS_PACTUADA\nVL_ALOC_MED\nDT_FECHAMENTO\n"
                            "DT_ENVIO\nVL_RENDIMENTOS_APLICADOS\r\n"
                            "2001\nSP\n9912345\n3\n1234,5\n150\n0,1\n0\n1000,25\n2\n\n12\n"
                            "02/04/2001\n\n\r\n"
                            "2001\nSP\n9912345\n4\n-7,5\n\n\n\n\n3\n\n\n03/05/2001\n05/05/2001\n"
                            "3,25\r\n"));
        // Ordered by month; month 6 was not chosen.
        QCOMPARE(le(prefix + "TB_EXECUCAO_FISICA.TXT"),
                 QByteArray("NU_ANO_COMPET\nCO_UF\nCO_CIDADE\nNU_MES_COMPET\nCO_SEQ_MED\n"
                            "CO_SEQ_MEDICAMENTO\nQT_MEDICAMENTO\nVL_UNITARIO\nVL_TOTAL\n"
                            "ST_ORIGEM\r\n"
                            "2001\nSP\n9912345\n3\n1\n2\n100\n1,5\n150\nE\r\n"
                            "2001\nSP\n9912345\n4\n1\n7\n10\n0,12345678\n1,2345678\nM\r\n"));
        // A null date is an empty value; a line break inside a text is a blank; Windows-1252.
        QCOMPARE(le(prefix + "TB_FONTE_COMPROVACAO.TXT"),
                 QByteArray("NU_ANO_COMPET\nCO_UF\nCO_CIDADE\nNU_MES_COMPET\nCO_SEQ_DOC\n"
                            "ST_TIPO_DOC\nNU_FAVORECIDO\nNR_NUMERO_DOC\nST_TIPO_FAVORECIDO\n"
                            "DT_DOC\nVL_DOC\r\n"
                            "2001\nSP\n9912345\n3\n1\nN\n12345678000190\nN\xBA 12 s\xE9rie B\n"
                            "1\n\n150\r\n"));
        // Whole amounts are written without decimals, and fractions drop trailing zeros: 2000
        // here, and 1234,5 and 150 in the movement file above.
        QCOMPARE(le(prefix + "TB_SALDO_INICIAL.TXT"),
                 QByteArray("NU_ANO_COMPET\nCO_UF\nCO_CIDADE\nVL_SALDO_MUNICIPIO\n"
                            "NU_MES_COMPET\r\n2001\nSP\n9912345\n2000\n1\r\n"));
    }

    // The import numbers a month's items in file order, so the file keeps the numbers' order
    // whatever order the rows are stored in.
    void aMonthsItemsAreWrittenInTheirNumbersOrder()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        municipio(db);
        const QVariantMap item = {{"NU_ANO_COMPET", "2001"},
                                  {"CO_UF", "SP"},
                                  {"CO_CIDADE", cidade},
                                  {"NU_MES_COMPET", "6"}};
        // Month 6's first item is removed, so only the three inserted below remain.
        db.execute("delete from TB_EXECUCAO_FISICA_MUNICIPIO where NU_MES_COMPET = '6'");
        // Inserted with numbers 3, 1 and 2, so the stored order differs from the number order the
        // file must keep.
        for (const int numero : {3, 1, 2})
            insere(db, "TB_EXECUCAO_FISICA_MUNICIPIO",
                   with(item, {{"CO_SEQ_MED", numero}, {"CO_SEQ_MEDICAMENTO", numero}}));
        const QString dir = m_dir.filePath("ordem");
        Exportacao(db).exporta(dir, {6});
        // Splitting on \r leaves each data line starting with \n, so after splitting on \n index 0
        // is empty and index 5 is CO_SEQ_MED.
        const QList<QByteArray> linhas
            = le(dir + "/SP2001012345TB_EXECUCAO_FISICA.TXT").split('\r');
        QStringList numeros;
        for (const QByteArray &linha : linhas.mid(1, 3))
            numeros << linha.split('\n').value(5);
        QCOMPARE(numeros, QStringList({"1", "2", "3"}));
    }

    void onlyTheClosedMonthsWrittenAreMarked()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        municipio(db);
        // Month 3 (closed) and month 4 (already sent) are exported; only month 3 gets marked.
        const Exportacao::Resultado result
            = Exportacao(db).exporta(m_dir.filePath("marca"), {3, 4});
        QCOMPARE(result.mesesMarcados, QList<int>({3}));
        // Month 3 becomes situation 3 with today's date at midnight, in the form linhas gives a
        // date-time; month 4 keeps its 5 May sending date.
        const QString today = QDate::currentDate().startOfDay().toString(Qt::ISODateWithMs);
        QCOMPARE(linhas(db, "TB_MOVIMENTO_MUNICIPIO", "1", "NU_MES_COMPET, SITUACAO, DT_ENVIO"),
                 QStringList({"3|3|" + today,
                              "4|3|" + QDate(2001, 5, 5).startOfDay().toString(Qt::ISODateWithMs),
                              "5|1|<null>", "6|2|<null>"}));
    }

    void aTableWithoutRowsLeavesAnOlderFile()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        municipio(db);
        // With no invoice rows left, only three files are written for month 6.
        db.execute("delete from TB_FONTE_COMPROVACAO_MUNICIPIO");
        const QString dir = m_dir.filePath("antigo");
        QDir().mkpath(dir);
        // An older invoice file, which must survive unchanged because no new file replaces it.
        const QString old = grava(dir + "/SP2001012345TB_FONTE_COMPROVACAO.TXT", "antigo");
        const Exportacao::Resultado result = Exportacao(db).exporta(dir, {6});
        QCOMPARE(result.arquivos.size(), 3);
        QCOMPARE(le(old), QByteArray("antigo"));
    }

    // A text the files cannot hold names the month, the table, the row and the field.
    void aTextOutsideTheCodePageIsNamed()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        municipio(db);
        db.execute("update TB_FONTE_COMPROVACAO_MUNICIPIO set NR_NUMERO_DOC = 'Nº 1 → 2'");
        try {
            Exportacao(db).exporta(m_dir.filePath("seta"), {3});
            QFAIL("exported");
        } catch (const ExchangeError &e) {
            // The message gives the month, the table, row 1 and the field, then the character and
            // its code point.
            QCOMPARE(e.message(),
                     QString("O mês 3 não pode ser exportado: na tabela "
                             "TB_FONTE_COMPROVACAO_MUNICIPIO, registro 1, campo NR_NUMERO_DOC: "
                             "O caractere \"→\" (U+2192) não pode ser gravado no arquivo "
                             "(código de página Windows-1252)."));
        }
    }

    // The third of four renames fails: the two files already replaced get their old content
    // back, the other two are untouched, no month is marked and no temporary file is left.
    void aFailedRenamePutsTheEarlierFilesBack()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        municipio(db);
        const QString dir = m_dir.filePath("renomeia");
        QDir().mkpath(dir);
        QStringList names;
        for (const QString &kind : QStringList {"TB_MOVIMENTO", "TB_EXECUCAO_FISICA",
                                                "TB_FONTE_COMPROVACAO", "TB_SALDO_INICIAL"}) {
            names << "SP2001012345" + kind + ".TXT";
            // Each older file holds its own kind in its content, so the check below can tell which
            // content came back to which name.
            grava(dir + "/" + names.last(), "antigo " + kind.toLatin1());
        }
        // The older file cannot be moved aside: a directory with something in it has its name.
        QDir().mkpath(dir + "/" + names[2] + ".old/x");
        // Snapshot taken before the export, to show that no month gets marked.
        const QStringList before = todas(db);
        // Months 3 and 4 give four files, so the blocked invoice file is the third of four to be
        // renamed.
        QVERIFY_THROWS_EXCEPTION(ExchangeError, Exportacao(db).exporta(dir, {3, 4}));
        QCOMPARE(todas(db), before);
        for (const QString &name : names)
            QCOMPARE(le(dir + "/" + name), "antigo " + name.mid(12, name.size() - 16).toLatin1());
        names.sort();
        // Only the four older files are left as files; the directory blocking the rename is not
        // counted.
        QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name), names);
    }

    // A disk that fills up on the way, with room for no page or one or two: the export fails
    // telling why, each older file keeps its content, no month is marked, nothing is left.
    void aFullDiskChangesNothing_data()
    {
        QTest::addColumn<int>("freePages");
        // From no room at all to room for two files, so the failure comes at a different file each
        // time.
        QTest::newRow("no room") << 0;
        QTest::newRow("room for one file") << 1;
        QTest::newRow("room for two files") << 2;
    }

    void aFullDiskChangesNothing()
    {
        QFETCH(int, freePages);
        // DiscoPequeno mounts a small file system; when it cannot, the test is skipped rather than
        // failed.
        const DiscoPequeno disco("128k");
        if (!disco.montado())
            QSKIP("needs root and mount to make a small disk");
        const QString dir = disco.path();
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        municipio(db);
        QStringList names;
        for (const QString &kind : QStringList {"TB_MOVIMENTO", "TB_EXECUCAO_FISICA",
                                                "TB_FONTE_COMPROVACAO", "TB_SALDO_INICIAL"}) {
            names << "SP2001012345" + kind + ".TXT";
            grava(dir + "/" + names.last(), "antigo " + kind.toLatin1());
        }
        // Fills the disk until only the given number of free pages is left.
        QVERIFY(disco.enche(freePages));
        const QStringList before = todas(db);
        try {
            Exportacao(db).exporta(dir, {3, 4, 6});
            QFAIL("exported onto a full disk");
        } catch (const ExchangeError &e) {
            // The system's own error text is carried into the message.
            QVERIFY2(e.message().contains("No space left on device"), qPrintable(e.message()));
        }
        QCOMPARE(todas(db), before);
        for (const QString &name : names)
            QCOMPARE(le(dir + "/" + name), "antigo " + name.mid(12, name.size() - 16).toLatin1());
        QCOMPARE(QDir(dir).entryList(QDir::Files).size(), names.size() + 1);
    }

    void refusedExportsChangeNothing_data()
    {
        QTest::addColumn<QList<int>>("meses");
        QTest::addColumn<bool>("blockDirectory");
        QTest::addColumn<bool>("unwritableText");
        // Each row gives one reason for refusal: an open month among those chosen, no month at
        // all, a target under a plain file, or a character the code page lacks.
        QTest::newRow("an open month") << QList<int> {3, 5} << false << false;
        QTest::newRow("no month") << QList<int> {} << false << false;
        QTest::newRow("directory cannot be created") << QList<int> {3} << true << false;
        QTest::newRow("a text outside the code page") << QList<int> {3} << false << true;
    }

    void refusedExportsChangeNothing()
    {
        QFETCH(QList<int>, meses);
        QFETCH(bool, blockDirectory);
        QFETCH(bool, unwritableText);
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        municipio(db);
        if (unwritableText)
            db.execute("update TB_FONTE_COMPROVACAO_MUNICIPIO set NR_NUMERO_DOC = 'Nº 1 → 2'");
        QTemporaryDir dir;
        // A plain file named arquivo makes it impossible to create arquivo/export as a directory.
        if (blockDirectory)
            grava(dir.filePath("arquivo"), "x");
        const QString target = dir.filePath(blockDirectory ? "arquivo/export" : "export");
        const QStringList before = todas(db);
        QVERIFY_THROWS_EXCEPTION(ExchangeError, Exportacao(db).exporta(target, meses));
        QCOMPARE(todas(db), before);
        // The target holds no files afterwards, whether it was never created or was left empty.
        QVERIFY(QDir(target).entryList(QDir::Files).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestExportacao)
#include "tst_exportacao.moc"
