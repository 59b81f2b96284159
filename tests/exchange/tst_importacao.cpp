/*
 * Tests the import of exchange files into a state installation, with real files in a temporary
 * folder and a real test database for each test. Each test attaches a Database, seeds it through
 * the fixture helpers, writes a file with file(), runs Importacao::importa and checks the
 * Resultado's situacao and motivo. It then compares table rows through linhas, or a whole-database
 * snapshot from todas taken before and after. Data-driven slots pair a _data method, which adds
 * one row per case, with a slot that fetches and runs each case. The tests also cover the line
 * reader with Windows-1252 decoding, undoing an import through DesfazImportacao, and an export
 * followed by an import.
 */
#include "Fixture.h"
#include "TestDatabase.h"

#include "data/Backup.h"
#include "exchange/Cp1252.h"
#include "exchange/DesfazImportacao.h"
#include "exchange/ExchangeError.h"
#include "exchange/Exportacao.h"
#include "exchange/Importacao.h"
#include "exchange/LeitorLinhas.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <sys/stat.h>

using namespace fixture;

namespace {

// File names are this prefix followed by a kind such as TB_MOVIMENTO.TXT; a name without it is
// ignored rather than imported.
const QString sp = "SP2001355030"; // São Paulo's prefix
// Rows of this municipality stand beside São Paulo's and must survive every import of a São Paulo
// file.
constexpr int outraCidade = 3509502; // Campinas

// One movement record of 15 values in the order of the movimento header. Index 3 is the month, 4
// is VL_SALDO_ANTERIOR with a comma decimal, 5 is VL_ALOC_FEDERAL, 8 is VL_REC_GASTOS, 9 is
// SITUACAO, 12 is DT_FECHAMENTO and 13 is DT_ENVIO, as the assertions below show.
QStringList movimentoDe(const QString &mes, const QString &situacao)
{
    return {"2001", "SP",     "3550308", mes, "10,5",       "1",          "2", "3",
            "4",    situacao, "5",       "6", "02/04/2001", "05/05/2001", "7"};
}

// One item record of 10 values: index 5 is CO_SEQ_MEDICAMENTO, 6 is QT_MEDICAMENTO, 8 is VL_TOTAL
// with a comma decimal, and 9 is ST_ORIGEM.
QStringList itemDe(const QString &mes, const QString &medicamento)
{
    return {"2001", "SP", "3550308", mes, "9", medicamento, "10", "1,25", "12,5", "M"};
}

// The row is taken by value, so the caller's list is left as it was and only the returned copy
// differs in that one column.
QStringList replaced(QStringList row, int column, const QString &value)
{
    row[column] = value;
    return row;
}

} // namespace

// The import at a state installation, on real files and a real database.
class TestImportacao : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A state installation of São Paulo holding rows of São Paulo (months 3, 4, 5) and of
    // another municipality.
    static void estado(Database &db)
    {
        // Installation 0 makes this a state installation. The refusals test passes the
        // municipality code instead to make a municipal one.
        parametros(db, "SP", 0);
        // The 99 in VL_REC_GASTOS marks the rows from before an import. A month the file replaces
        // loses it, while a month the file does not bring keeps it.
        for (const QString &m : QStringList {"3", "4", "5"})
            insere(db, "TB_MOVIMENTO_MUNICIPIO",
                   with(mes(saoPaulo, m, "2"), {{"VL_REC_GASTOS", 99.0}}));
        // Month 3 of the other municipality uses the same month as a São Paulo row, so an import
        // that deleted by month alone would remove it.
        insere(db, "TB_MOVIMENTO_MUNICIPIO", mes(outraCidade, "3", "2"));
        const QVariantMap key
            = {{"NU_ANO_COMPET", "2001"}, {"CO_UF", "SP"}, {"CO_CIDADE", saoPaulo}};
        // Month 3 has four items, month 4 one and month 6 two. This shows whether an import
        // removes every old row of a month it brings, and only those.
        for (const QString &m : QStringList {"3", "3", "3", "3", "4", "6", "6"})
            insere(db, "TB_EXECUCAO_FISICA_MUNICIPIO",
                   with(key, {{"NU_MES_COMPET", m}, {"CO_SEQ_MEDICAMENTO", 1}}));
        // One existing initial balance, for month 1, which an imported balance file has to
        // replace.
        insere(db, "TB_SALDO_INICIAL_MUNICIPIO",
               with(key, {{"VL_SALDO_MUNICIPIO", 1.0}, {"NU_MES_COMPET", "1"}}));
    }

    QString file(const QString &name, const QByteArray &bytes)
    {
        // Writes into the test object's temporary folder, which lasts for the whole run, and
        // returns the full path that importa needs. A later call with the same name overwrites the
        // file.
        return grava(m_dir.filePath(name), bytes);
    }

private Q_SLOTS:

    void readerBreaksLines_data()
    {
        // The bytes go to LeitorLinhas, and each line it yields is decoded on its own.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // CR LF counts as one break, and a lone CR or a lone LF is each a break of its own.
        QTest::newRow("CR LF, lone CR, lone LF")
            << QByteArray("a\r\nb\rc\nd") << QStringList {"a", "b", "c", "d"};
        // "\n\n\r\r\n" holds four breaks: LF, LF, CR, then CR LF. After "a" they give three empty
        // lines before "b".
        QTest::newRow("empty pieces are empty lines")
            << QByteArray("a\n\n\r\r\nb") << QStringList {"a", "", "", "", "b"};
        QTest::newRow("a break at the end adds no line")
            << QByteArray("a\r\n") << QStringList {"a"};
        // LF followed by CR is not a pair, so it gives two breaks and one empty line between them.
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList {"a", "", "b"};
        QTest::newRow("empty") << QByteArray() << QStringList {};
        // The bytes are Windows-1252 and include one in the 0x80–0x9F range, where that code page
        // and Latin-1 differ.
        QTest::newRow("Windows-1252")
            << QByteArray("A\xE7\x61\xED \x80 N\xBA") << QStringList {"Açaí € Nº"};
    }

    void readerBreaksLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        LeitorLinhas leitor(bytes);
        QStringList read;
        QByteArray line;
        // proxima hands each line to the caller in line and returns false once the input is used
        // up. A final break therefore adds no empty line.
        while (leitor.proxima(line))
            read << Cp1252::decode(line.constData(), line.size());
        QCOMPARE(read, lines);
    }

    void movementReplacesExactlyItsMonths()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        estado(db);
        // The file brings months 3 and 4 of São Paulo, with situations 3 and 2 taken from the
        // file.
        const auto r = Importacao(db).importa(
            file(sp + "TB_MOVIMENTO.TXT",
                 arquivo(movimento, {movimentoDe("3", "3"), movimentoDe("4", "2")})));
        QCOMPARE(r.situacao, Importacao::Resultado::Importado);
        QCOMPARE(r.registros, 2);
        // Months 3 and 4 are replaced whole: VL_REC_GASTOS drops from 99 to the file's 4, "10,5"
        // is stored as 10.5, and DT_ENVIO comes from the file. Month 5 and the other municipality
        // keep their rows.
        QCOMPARE(linhas(db, "TB_MOVIMENTO_MUNICIPIO", "CO_CIDADE, NU_MES_COMPET",
                        "CO_CIDADE, NU_MES_COMPET, VL_SALDO_ANTERIOR, VL_REC_GASTOS, SITUACAO, "
                        "DT_ENVIO"),
                 QStringList({"3509502|3|<null>|<null>|2|<null>",
                              "3550308|3|10.5|4|3|2001-05-05T00:00:00.000",
                              "3550308|4|10.5|4|2|2001-05-05T00:00:00.000",
                              "3550308|5|<null>|99|2|<null>"}));
    }

    void itemFilesDeleteEachMonthOnceAndRenumber()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        estado(db);
        // Three items of month 3 and two of month 4. The old month holds four rows, so each month
        // has to be cleared only once before its first new row.
        const auto r = Importacao(db).importa(
            file(sp + "TB_EXECUCAO_FISICA.TXT",
                 arquivo(execucao,
                         {itemDe("3", "11"), itemDe("3", "12"), itemDe("3", "13"),
                          itemDe("4", "21"), itemDe("4", "22")})));
        QCOMPARE(r.situacao, Importacao::Resultado::Importado);
        // CO_SEQ_MED restarts at 1 in each month: 1 to 3 for month 3 and 1 to 2 for month 4. Month
        // 6, which the file does not bring, keeps its two rows with a null total.
        QCOMPARE(linhas(db, "TB_EXECUCAO_FISICA_MUNICIPIO", "NU_MES_COMPET, CO_SEQ_MED",
                        "NU_MES_COMPET, CO_SEQ_MED, CO_SEQ_MEDICAMENTO, VL_TOTAL"),
                 QStringList({"3|1|11|12.5", "3|2|12|12.5", "3|3|13|12.5", "4|1|21|12.5",
                              "4|2|22|12.5", "6|1|1|<null>", "6|2|1|<null>"}));
    }

    void initialBalanceKeepsTheLastRow()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        estado(db);
        // Two balance records for the same municipality, of month 1 and month 2.
        const auto r
            = Importacao(db).importa(file(sp + "TB_SALDO_INICIAL.TXT",
                                          arquivo(saldo,
                                                  {{"2001", "SP", "3550308", "100", "1"},
                                                   {"2001", "SP", "3550308", "200,75", "2"}})));
        QCOMPARE(r.situacao, Importacao::Resultado::Importado);
        // Only the file's last record remains, with "200,75" stored as 200.75. The seeded month-1
        // balance is gone as well.
        QCOMPARE(linhas(db, "TB_SALDO_INICIAL_MUNICIPIO", "CO_CIDADE"),
                 QStringList({"2001|SP|3550308|200.75|2"}));
    }

    void emptyValues()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        estado(db);
        // The first record leaves NU_FAVORECIDO, NR_NUMERO_DOC, DT_DOC and VL_DOC empty. The
        // second fills them with a date and time and with an amount in exponent form using a comma
        // decimal.
        const auto r = Importacao(db).importa(
            file(sp + "TB_FONTE_COMPROVACAO.TXT",
                 arquivo(fonte,
                         {{"2001", "SP", "3550308", "3", "", "N", "", "", "1", "", ""},
                          {"2001", "SP", "3550308", "3", "", "E", "1", "x", "2",
                           "31/03/2001 10:20:30", "-1,5E-7"}})));
        QCOMPARE(r.situacao, Importacao::Resultado::Importado);
        // An empty amount is 0, an empty date null, an empty text an empty text.
        QCOMPARE(linhas(db, "TB_FONTE_COMPROVACAO_MUNICIPIO", "CO_SEQ_DOC",
                        "CO_SEQ_DOC, NU_FAVORECIDO, NR_NUMERO_DOC, DT_DOC, VL_DOC"),
                 QStringList({"1|||<null>|0", "2|1|x|2001-03-31T10:20:30.000|-1.5e-07"}));
    }

    void otherNamesAreIgnored_data()
    {
        QTest::addColumn<QString>("name");
        // The kind in the name must match exactly, upper case included.
        QTest::newRow("lower-case kind") << "SP2001355030tb_movimento.txt";
        QTest::newRow("unknown kind") << "SP2001355030TB_OUTRA.TXT";
        // Without the prefix of state, year and municipality the name is not taken as an exchange
        // file.
        QTest::newRow("short name") << "TB_MOVIMENTO.TXT";
    }

    void otherNamesAreIgnored()
    {
        QFETCH(QString, name);
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        estado(db);
        // todas snapshots the whole database, so the check after the import catches a change in
        // any table.
        const QStringList before = todas(db);
        const auto r
            = Importacao(db).importa(file(name, arquivo(movimento, {movimentoDe("3", "3")})));
        // Ignorado differs from Recusado: the file is passed over without any reason being given.
        QCOMPARE(r.situacao, Importacao::Resultado::Ignorado);
        QCOMPARE(todas(db), before);
    }

    void badInputChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // Every case runs against the state installation seeded by estado, and an empty motivo
        // check would pass trivially, so each reason is a distinctive piece of the expected
        // message.
        const QString mov = sp + "TB_MOVIMENTO.TXT";
        const QString exe = sp + "TB_EXECUCAO_FISICA.TXT";
        const QList<QStringList> good = {movimentoDe("3", "3"), movimentoDe("4", "3")};
        // Cutting 20 bytes off the end leaves the second record short, stopping at its 13th of 15
        // columns.
        QByteArray truncated = arquivo(movimento, good);
        truncated.chop(20);
        QTest::newRow("truncated")
            << mov << truncated << "registro 2 (linha 43): o arquivo termina na coluna 13 de 15";
        QTest::newRow("header of another table")
            << mov << arquivo(saldo, {{"2001", "SP", "3550308", "1", "3"}}) << "cabeçalho";
        // A header with 14 of the 15 columns counts as a wrong header, not as a short record.
        QTest::newRow("one column less")
            << mov << arquivo(movimento.mid(0, 14), {movimentoDe("3", "3").mid(0, 14)})
            << "cabeçalho";
        // The extra value is read as the start of another record, which then ends after its first
        // column.
        QTest::newRow("one value more in a row")
            << mov << arquivo(movimento, {movimentoDe("3", "3") << "x"})
            << "termina na coluna 1 de 15";
        // Record 1 is valid, but the point in record 2 refuses the whole file, so nothing of
        // record 1 is written either.
        QTest::newRow("amount with a decimal point")
            << mov
            << arquivo(movimento,
                       {movimentoDe("3", "3"), replaced(movimentoDe("4", "3"), 4, "10.5")})
            << "registro 2 (linha 45): VL_SALDO_ANTERIOR: \"10.5\"";
        // Only a comma decimal is accepted, so a point used for thousands grouping is refused.
        QTest::newRow("amount with grouping")
            << mov << arquivo(movimento, {replaced(movimentoDe("3", "3"), 5, "1.234,5")})
            << "VL_ALOC_FEDERAL";
        // 31 February passes a day/month/year pattern but is not a real date.
        QTest::newRow("impossible date")
            << mov
            << arquivo(movimento,
                       {movimentoDe("3", "3"), replaced(movimentoDe("4", "3"), 12, "31/02/2001")})
            << "DT_FECHAMENTO: \"31/02/2001\"";
        // A letter O in place of a zero in an integer column.
        QTest::newRow("letter in an integer column")
            << exe << arquivo(execucao, {itemDe("3", "1"), replaced(itemDe("3", "2"), 6, "1O")})
            << "QT_MEDICAMENTO";
        // 40000 is beyond a smallint, whose largest value is 32767.
        QTest::newRow("smallint out of range")
            << exe << arquivo(execucao, {itemDe("3", "40000")}) << "CO_SEQ_MEDICAMENTO";
        // A month must be written in digits, with no leading zero, as the next case shows.
        QTest::newRow("non-numeric month")
            << mov << arquivo(movimento, {movimentoDe("3", "3"), movimentoDe("ab", "3")})
            << "\"ab\" não é um mês";
        QTest::newRow("month with a leading zero")
            << mov << arquivo(movimento, {movimentoDe("03", "3")}) << "\"03\" não é um mês";
        // "33" is refused as a SITUACAO; only the record number is checked in the reason.
        QTest::newRow("text longer than its column")
            << mov << arquivo(movimento, {movimentoDe("3", "33")}) << "registro 1";
        QTest::newRow("empty file") << mov << QByteArray() << "vazio";
        QTest::newRow("header only") << mov << arquivo(movimento, {}) << "não tem registros";
        // The state, year and municipality of each record must be those in the file name. Each of
        // the three cases below breaks one of them in a single record.
        QTest::newRow("state of a row differs from the name")
            << mov
            << arquivo(movimento, {movimentoDe("3", "3"), replaced(movimentoDe("4", "3"), 1, "RJ")})
            << "o estado \"RJ\"";
        QTest::newRow("year of a row differs from the name")
            << mov << arquivo(movimento, {replaced(movimentoDe("3", "3"), 0, "2002")})
            << "o ano \"2002\"";
        QTest::newRow("municipality of a row differs from the name")
            << mov
            << arquivo(movimento,
                       {movimentoDe("3", "3"), replaced(movimentoDe("4", "3"), 2, "3509502")})
            << "o município 3509502";
        // Municipality 1 is not registered, and this reason is the one expected even though the
        // name holds another municipality.
        QTest::newRow("municipality that does not exist")
            << mov << arquivo(movimento, {replaced(movimentoDe("3", "3"), 2, "1")})
            << "não está cadastrado";
        // The installation is of SP, so a well-formed RJ file is refused.
        QTest::newRow("file of another state")
            << "RJ2001330455TB_MOVIMENTO.TXT" << arquivo(movimento, {movimentoDe("3", "3")})
            << "do estado RJ";
        // 50 MiB of pseudo-random bytes from a fixed seed, so every run sees the same data. 50 MiB
        // divides by 4, so fillRange fills every byte.
        QByteArray garbage(50 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(6);
        generator.fillRange(reinterpret_cast<quint32 *>(garbage.data()), garbage.size() / 4);
        QTest::newRow("50 MB of garbage") << mov << garbage << "cabeçalho";
        // replace changes garbage in place, swapping its zero bytes for 'x' after the valid
        // header. The refusal is then expected at record 1.
        QTest::newRow("valid header, then 50 MB of garbage")
            << mov << arquivo(movimento, {}) + garbage.replace('\0', 'x') << "registro 1";
        // A byte that no line of text holds means a damaged file: wherever it is, nothing of
        // the file is taken, not even the rows before it.
        const QByteArray inteiro
            = arquivo(movimento, {movimentoDe("3", "3"), movimentoDe("4", "3")});
        // The size of the file with only the first record is the offset where the second record
        // begins in inteiro, since both files share the header and that record.
        const qsizetype segundo = arquivo(movimento, {movimentoDe("3", "3")}).size();
        // onde labels the case, posicao is the byte offset for the insertion, and linha is the
        // start expected in the reason.
        const struct {
            const char *onde;
            qsizetype posicao;
            QString linha;
        } lugares[] = {
            {"at the start", 0, "o cabeçalho não é o da tabela TB_MOVIMENTO_MUNICIPIO: a linha 1"},
            {"between rows", segundo, "registro 2: a linha 31"},
            {"inside a value", segundo + 9, "registro 2: a linha 33"},
            {"at the end", inteiro.size(), "registro 3: a linha 46"},
        };
        // Six bytes in four places make 24 cases, tab included. The code in each reason is the
        // byte in decimal, so '\x1b' ends with "código 27".
        for (const char byte : {'\0', '\x01', '\t', '\x1a', '\x1b', '\x7f'})
            for (const auto &lugar : lugares)
                QTest::addRow("control byte %d %s", int(byte), lugar.onde)
                    << mov << QByteArray(inteiro).insert(lugar.posicao, byte)
                    << lugar.linha
                        + QStringLiteral(" tem um caractere de controle (código %1)")
                              .arg(int(byte));
    }

    void badInputChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // Each case gets a fresh database seeded by estado, so the cases cannot affect one
        // another.
        QFETCH(QString, reason);
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        estado(db);
        const QStringList before = todas(db);
        const auto r = Importacao(db).importa(file(name, bytes));
        QCOMPARE(r.situacao, Importacao::Resultado::Recusado);
        QVERIFY2(r.motivo.contains(reason), qPrintable(r.motivo));
        // texto starts with the bare file name, not the full path that file() returned.
        QVERIFY2(r.texto().startsWith(name + ": recusado"), qPrintable(r.texto()));
        QCOMPARE(todas(db), before);
    }

    // What an export never writes, or what a state installation must not take in: each is
    // refused with the file, row and reason, and the database stays as it was.
    void refusals_data()
    {
        // 0 makes a state installation; saoPaulo makes a municipal one.
        QTest::addColumn<int>("instalacao");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QString mov = sp + "TB_MOVIMENTO.TXT";
        const QString exe = sp + "TB_EXECUCAO_FISICA.TXT";
        const QString fon = sp + "TB_FONTE_COMPROVACAO.TXT";
        // Months 1, 2 and 10 are seeded as sent. The installation kind is checked first, so this
        // reason comes regardless of the rows.
        QTest::newRow("municipal installation")
            << saoPaulo << mov
            << arquivo(movimento,
                       {replaced(movimentoDe("1", "2"), 13, ""),
                        replaced(movimentoDe("2", "2"), 13, ""),
                        replaced(movimentoDe("10", "2"), 13, "")})
            << "só é feita numa instalação estadual";
        const QStringList documento
            = {"2001", "SP", "3550308", "3", "", "N", "1", "NF São José", "1", "", "1"};
        // Built by hand rather than with arquivo, so the header is plain ASCII while the record's
        // text is encoded in UTF-8. The reason names the text found to be UTF-8.
        QTest::newRow("UTF-8 text")
            << 0 << fon
            << fonte.join("\n").toLatin1() + "\r\n" + documento.join("\n").toUtf8() + "\r\n"
            << "registro 1 (linha 19): o arquivo não está em Windows-1252 (\"NF São José\" é "
               "texto UTF-8)";
        // SITUACAO 1 is an open month; only 2 and 3 are taken.
        QTest::newRow("open month")
            << 0 << mov << arquivo(movimento, {movimentoDe("3", "3"), movimentoDe("4", "1")})
            << "registro 2 (linha 45): SITUACAO \"1\" não é de um mês fechado (2) ou enviado (3)";
        QTest::newRow("unknown situation")
            << 0 << mov << arquivo(movimento, {movimentoDe("3", "X")}) << "SITUACAO \"X\"";
        // 1E999 overflows a double to infinity, and it is refused as beyond the largest value
        // rather than stored.
        QTest::newRow("infinite amount")
            << 0 << mov << arquivo(movimento, {replaced(movimentoDe("3", "3"), 8, "1E999")})
            << "VL_REC_GASTOS: \"1E999\" excede o maior valor aceito";
        // Ten trillion exceeds the largest amount accepted for VL_TOTAL.
        QTest::newRow("amount past the cents the reports hold")
            << 0 << exe << arquivo(execucao, {replaced(itemDe("3", "1"), 8, "10000000000000")})
            << "VL_TOTAL: \"10000000000000\" excede";
        // 32000 fits a smallint, so the refusal comes from the medicine list, not from the range.
        QTest::newRow("medicine missing from the list")
            << 0 << exe << arquivo(execucao, {itemDe("3", "1"), itemDe("3", "32000")})
            << "registro 2 (linha 30): o medicamento 32000 não está no elenco";
        QTest::newRow("a year that is not four digits, in the name")
            << 0 << "SPab'd355030TB_MOVIMENTO.TXT"
            << arquivo(movimento, {replaced(movimentoDe("3", "3"), 0, "ab'd")})
            << "ano de 4 algarismos";
        // "-999" has four characters but not four digits.
        QTest::newRow("a year that is not four digits, in the name and rows")
            << 0 << "SP-999355030TB_MOVIMENTO.TXT"
            << arquivo(movimento, {replaced(movimentoDe("3", "3"), 0, "-999")})
            << "ano de 4 algarismos";
        // ST_TIPO_DOC must be one of N, E, D or G, ST_TIPO_FAVORECIDO one of 1 to 5, and ST_ORIGEM
        // E or M.
        QTest::newRow("a document kind outside its table")
            << 0 << fon << arquivo(fonte, {replaced(documento, 5, "'")})
            << "registro 1 (linha 22): campo ST_TIPO_DOC: \"'\" não é um dos códigos NEDG";
        QTest::newRow("a payee kind outside its table")
            << 0 << fon << arquivo(fonte, {replaced(documento, 8, "9")})
            << "campo ST_TIPO_FAVORECIDO: \"9\" não é um dos códigos 12345";
        QTest::newRow("an origin outside its table")
            << 0 << exe << arquivo(execucao, {replaced(itemDe("3", "1"), 9, "X")})
            << "campo ST_ORIGEM: \"X\" não é um dos códigos EM";
        // A control character inside a value is refused as for the whole line, and a tab counts as
        // one.
        QTest::newRow("a control character in a document number")
            << 0 << fon << arquivo(fonte, {replaced(documento, 7, "NF\x01 12")})
            << "registro 1: a linha 19 tem um caractere de controle (código 1)";
        QTest::newRow("a tab in a document number")
            << 0 << fon << arquivo(fonte, {replaced(documento, 7, "NF\t12")})
            << "caractere de controle (código 9)";
        // A 5000-character value makes a line longer than any valid value.
        QTest::newRow("a line longer than any value")
            << 0 << fon << arquivo(fonte, {replaced(documento, 7, QString(5000, 'x'))})
            << "registro 1: a linha 19 passa de";
        // 100000 bytes with no line break are refused at the header.
        QTest::newRow("a header line longer than any value")
            << 0 << mov << QByteArray(100000, 'x') << "o cabeçalho não é o da tabela";
        // A movement file may bring each month once.
        QTest::newRow("the same month twice")
            << 0 << mov << arquivo(movimento, {movimentoDe("3", "3"), movimentoDe("3", "2")})
            << "registro 2 (linha 45): o mês 3 aparece duas vezes no arquivo";
    }

    void refusals()
    {
        QFETCH(int, instalacao);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        // Seeds with the case's installation instead of estado: three sent months with a DT_ENVIO,
        // an item and a document of month 3. A refusal that still deleted a month would change
        // todas.
        parametros(db, "SP", instalacao);
        for (const QString &m : QStringList {"1", "2", "10"})
            insere(db, "TB_MOVIMENTO_MUNICIPIO",
                   with(mes(saoPaulo, m, "3"), {{"DT_ENVIO", QDate(2001, 12, 1)}}));
        const QVariantMap key
            = {{"NU_ANO_COMPET", "2001"}, {"CO_UF", "SP"}, {"CO_CIDADE", saoPaulo}};
        insere(db, "TB_EXECUCAO_FISICA_MUNICIPIO",
               with(key, {{"NU_MES_COMPET", "3"}, {"CO_SEQ_MEDICAMENTO", 2}}));
        insere(db, "TB_FONTE_COMPROVACAO_MUNICIPIO", with(key, {{"NU_MES_COMPET", "3"}}));
        const QStringList before = todas(db);
        const auto r = Importacao(db).importa(file(name, bytes));
        QCOMPARE(r.situacao, Importacao::Resultado::Recusado);
        QVERIFY2(r.motivo.contains(reason), qPrintable(r.motivo));
        QCOMPARE(todas(db), before);
    }

    // What stands in a file's place: each refused at once, naming it, nothing changed.
    void specialFilesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("link to nothing") << "link"
                                         << "que não existe";
        QTest::newRow("FIFO") << "fifo"
                              << "não é um arquivo comum: é um FIFO";
        QTest::newRow("link to /dev/zero") << "zero"
                                           << "não é um arquivo comum: é um dispositivo";
        QTest::newRow("folder") << "folder"
                                << "não é um arquivo comum: é uma pasta";
    }

    void specialFilesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        estado(db);
        // A folder of the test's own, so the special file takes the name of a movement file.
        QTemporaryDir dir;
        const QString path = dir.filePath(sp + "TB_MOVIMENTO.TXT");
        // A link whose target "sumiu" does not exist.
        if (kind == "link")
            QVERIFY(QFile::link(dir.filePath("sumiu"), path));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "zero")
            QVERIFY(QFile::link("/dev/zero", path));
        else
            QVERIFY(QDir().mkpath(path));
        const QStringList before = todas(db);
        const auto r = Importacao(db).importa(path);
        QCOMPARE(r.situacao, Importacao::Resultado::Recusado);
        // The reason must hold the full path and say what kind of thing stands there.
        QVERIFY2(r.motivo.contains(path) && r.motivo.contains(reason), qPrintable(r.motivo));
        QCOMPARE(todas(db), before);
    }

    // A state installation's own follow-up carries municipality 0 and "000000" in its name.
    void theStatesOwnFilesAreItsRows()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        parametros(db, "SP", 0);
        // Without estado, so the movement table starts empty. City 0 in the row matches "000000"
        // in the name.
        const auto r = Importacao(db).importa(
            file("SP2001000000TB_MOVIMENTO.TXT",
                 arquivo(movimento, {replaced(movimentoDe("3", "3"), 2, "0")})));
        QVERIFY2(r.situacao == Importacao::Resultado::Importado, qPrintable(r.texto()));
        QCOMPARE(linhas(db, "TB_MOVIMENTO_MUNICIPIO", "1", "CO_CIDADE, NU_MES_COMPET"),
                 QStringList({"0|3"}));
    }

    // Good files around a bad one: the good ones are committed and told, in order, only after
    // the commit; the bad one is rolled back to its savepoint alone.
    void aRunKeepsTheGoodFilesAndRefusesTheBad()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        estado(db);
        // Four files in order: good items of months 3 and 4, a document file of garbage, a good
        // movement of month 3, and a balance file whose second record has "x" as its amount.
        const QStringList files
            = {file("SP2001355030TB_EXECUCAO_FISICA.TXT",
                    arquivo(execucao, {itemDe("3", "11"), itemDe("4", "12")})),
               file("SP2001355030TB_FONTE_COMPROVACAO.TXT", "lixo"),
               file("SP2001355030TB_MOVIMENTO.TXT", arquivo(movimento, {movimentoDe("3", "3")})),
               file("SP2001355030TB_SALDO_INICIAL.TXT",
                    arquivo(saldo,
                            {{"2001", "SP", "3550308", "5", "1"},
                             {"2001", "SP", "3550308", "x", "1"}}))};
        const QStringList before = todas(db);
        QStringList told;
        QList<int> rowsWhenTold;
        // The second argument is the per-file start callback, left empty here. The third is called
        // with each file's result.
        const auto results = Importacao(db).importa(files, {}, [&](const auto &r) {
            told << r.arquivo + ":" + r.situacaoTexto();
            // What is told as imported is in the database for every other connection.
            Database other;
            // A separate connection sees only committed data, so the count shows whether the
            // commit came before the report.
            other.attach(tdb.settings());
            rowsWhenTold << linhas(other, "TB_EXECUCAO_FISICA_MUNICIPIO", "1").size();
        });
        QCOMPARE(told,
                 QStringList({"SP2001355030TB_EXECUCAO_FISICA.TXT:importado",
                              "SP2001355030TB_FONTE_COMPROVACAO.TXT:recusado",
                              "SP2001355030TB_MOVIMENTO.TXT:importado",
                              "SP2001355030TB_SALDO_INICIAL.TXT:recusado"}));
        QCOMPARE(rowsWhenTold.first(), 4); // months 3 and 4 replaced, month 6 kept
        QCOMPARE(results.size(), 4);
        // 3 registros are the two items and the one movement. The refused files' rows are not
        // counted.
        QCOMPARE(Importacao::sumario(results),
                 QString("2 arquivos importados (3 registros), 2 recusados"));
        QVERIFY(results[3].motivo.startsWith("registro 2 (linha 15): VL_SALDO_MUNICIPIO"));
        // The balance file's valid first record was rolled back with the file. The table equals
        // the part of the earlier snapshot after the table's name.
        QCOMPARE(linhas(db, "TB_SALDO_INICIAL_MUNICIPIO", "1"),
                 before.mid(before.indexOf("TB_SALDO_INICIAL_MUNICIPIO") + 1));
        // Month 3 of São Paulo now has situation 3 from the file, while months 4 and 5 keep 2.
        QCOMPARE(linhas(db, "TB_MOVIMENTO_MUNICIPIO", "CO_CIDADE, NU_MES_COMPET",
                        "NU_MES_COMPET, SITUACAO"),
                 QStringList({"3|2", "3|3", "4|2", "5|2"}));
    }

    // Stopping before a file keeps the files before it, committed, and reads no more.
    void stoppingKeepsWhatWasImported()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        estado(db);
        const QStringList files
            = {file(sp + "TB_MOVIMENTO.TXT", arquivo(movimento, {movimentoDe("7", "3")})),
               file(sp + "TB_SALDO_INICIAL.TXT",
                    arquivo(saldo, {{"2001", "SP", "3550308", "5", "1"}})),
               file(sp + "TB_EXECUCAO_FISICA.TXT", arquivo(execucao, {itemDe("8", "1")}))};
        QStringList started;
        // The callback gets the 0-based index, the total and the bare name, and returning false
        // stops before that file. The third call returns false, so only two files are imported.
        const auto results = Importacao(db).importa(files, [&](int i, int total, const QString &f) {
            started << QString("%1/%2 %3").arg(i + 1).arg(total).arg(f);
            return i < 2;
        });
        QCOMPARE(
            started,
            QStringList({"1/3 " + sp + "TB_MOVIMENTO.TXT", "2/3 " + sp + "TB_SALDO_INICIAL.TXT",
                         "3/3 " + sp + "TB_EXECUCAO_FISICA.TXT"}));
        QCOMPARE(results.size(), 2);
        // Reattaching shows that the two imported files were committed, not only visible to the
        // same connection.
        db.detach();
        db.attach(tdb.settings());
        QCOMPARE(linhas(db, "TB_MOVIMENTO_MUNICIPIO", "CO_CIDADE, NU_MES_COMPET", "NU_MES_COMPET")
                     .last(),
                 QString("7"));
        QCOMPARE(linhas(db, "TB_SALDO_INICIAL_MUNICIPIO", "1", "VL_SALDO_MUNICIPIO"),
                 QStringList({"5"}));
        // The third file was announced to the callback but never read, so month 8 of the items is
        // absent.
        QCOMPARE(linhas(db, "TB_EXECUCAO_FISICA_MUNICIPIO", "1", "NU_MES_COMPET").contains("8"),
                 false);
    }

    // Undoing the last import puts back exactly what it replaced: each month it wrote as it
    // was, the months it brought where there were none gone, whatever else the run did
    // (a refused file, a file given twice, a month written by two files). A run that imports
    // nothing leaves the previous import to undo; an import is undone once.
    void undoingTheLastImportPutsBackExactlyWhatItReplaced()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        estado(db);
        const QVariantMap key
            = {{"NU_ANO_COMPET", "2001"}, {"CO_UF", "SP"}, {"CO_CIDADE", saoPaulo}};
        // Documents of months 4, 4 and 5 of São Paulo, so the run below has an existing month of
        // documents to replace.
        for (const QString &m : QStringList {"4", "4", "5"})
            insere(db, "TB_FONTE_COMPROVACAO_MUNICIPIO",
                   with(key, {{"NU_MES_COMPET", m}, {"NR_NUMERO_DOC", "NF " + m}}));
        // Nothing has been imported yet, so there is nothing to undo.
        QVERIFY(!DesfazImportacao::ultima(db));

        // An earlier import, to be left as it is.
        QCOMPARE(
            Importacao(db)
                .importa(file(sp + "TB_MOVIMENTO.TXT", arquivo(movimento, {movimentoDe("6", "3")})))
                .situacao,
            Importacao::Resultado::Importado);
        // The state to return to: the earlier import of month 6 is already in it.
        const QStringList antes = todas(db);

        // A second folder lets a file of the same name be given twice in one run.
        QDir(m_dir.path()).mkdir("outra");
        // Month 3 of the items exists with four rows; month 8 is new.
        const QString item = file(sp + "TB_EXECUCAO_FISICA.TXT",
                                  arquivo(execucao, {itemDe("3", "11"), itemDe("8", "12")}));
        const QStringList files {
            item,
            file(sp + "TB_FONTE_COMPROVACAO.TXT",
                 arquivo(fonte,
                         {{"2001", "SP", "3550308", "4", "", "N", "", "NF 9", "1", "", "3"},
                          {"2001", "SP", "3550308", "7", "", "N", "", "NF 7", "1", "", "3"}})),
            // Refused after writing month 3: the month stays to be kept by the next file.
            file(sp + "TB_MOVIMENTO.TXT",
                 arquivo(movimento, {movimentoDe("3", "3"), movimentoDe("4", "1")})),
            file("outra/" + sp + "TB_MOVIMENTO.TXT",
                 arquivo(movimento, {movimentoDe("3", "3"), movimentoDe("9", "2")})),
            file(sp + "TB_SALDO_INICIAL.TXT",
                 arquivo(saldo, {{"2001", "SP", "3550308", "7", "1"}})),
            // The same file again: month 3 is kept as it was before the run, not as the first
            // copy left it.
            grava(m_dir.filePath("outra/" + sp + "TB_EXECUCAO_FISICA.TXT"), le(item))};
        QStringList situacoes;
        for (const auto &r : Importacao(db).importa(files))
            situacoes << r.situacaoTexto();
        QCOMPARE(situacoes,
                 QStringList({"importado", "importado", "recusado", "importado", "importado",
                              "importado"}));
        const QStringList depois = todas(db);
        QVERIFY(depois != antes);

        // A run that imports nothing.
        const auto nada = Importacao(db).importa(file(
            sp + "TB_SALDO_INICIAL.TXT", arquivo(saldo, {{"2001", "SP", "3550308", "x", "1"}})));
        QCOMPARE(nada.situacao, Importacao::Resultado::Recusado);

        // The refused run left nothing to undo, so the last import is still the six-file run.
        const std::optional<DesfazImportacao::Ultima> ultima = DesfazImportacao::ultima(db);
        QVERIFY(ultima);
        // Each name appears once, in first-seen order, although two names were given from two
        // folders.
        QCOMPARE(ultima->arquivos,
                 QStringList({sp + "TB_EXECUCAO_FISICA.TXT", sp + "TB_FONTE_COMPROVACAO.TXT",
                              sp + "TB_MOVIMENTO.TXT", sp + "TB_SALDO_INICIAL.TXT"}));
        // Items of months 3 and 8, documents of 4 and 7, movements of 3 and 9, the balance.
        QCOMPARE(ultima->meses, 7);
        // Four items of month 3, two documents of month 4, movement 3, the balance.
        QCOMPARE(ultima->linhas, 8);
        // The date part of the recorded time is today's date.
        QCOMPARE(ultima->quando.date(), QDate::currentDate());

        // desfaz returns what it undid, with the same count of months that ultima reported.
        const DesfazImportacao::Ultima desfeita = DesfazImportacao::desfaz(db);
        QCOMPARE(desfeita.meses, 7);
        // Every month comes back as it was, and months 7, 8 and 9, which did not exist before, are
        // gone.
        QCOMPARE(todas(db), antes);
        QVERIFY(!DesfazImportacao::ultima(db));
        // A second undo must throw and change nothing.
        try {
            DesfazImportacao::desfaz(db);
            QFAIL("an import was undone twice");
        } catch (const ExchangeError &e) {
            QCOMPARE(e.message(), QString("Não há importação a desfazer."));
        }
        QCOMPARE(todas(db), antes);
    }

    // What a month held before an import is kept in a table of the same columns: a column
    // added to an imported table must be added to its table of kept rows too.
    void keptRowsHaveTheImportedTablesColumns()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        // Reads a table's column metadata from a query that returns no rows, in a read-only
        // transaction. Each column is reduced to name, kind, length and nullability.
        auto colunas = [&](const QString &table) {
            Transaction tx(db, Transaction::ReadOnly);
            Statement st(db, "select * from " + table + " where 1 = 0");
            st.execute(tx);
            QStringList columns;
            for (const ColumnInfo &c : st.columns())
                columns
                    << QString("%1 %2 %3 %4").arg(c.name).arg(c.kind).arg(c.length).arg(c.nullable);
            return columns;
        };
        // Each file kind's table must match TB_ANTES_ followed by the kind's name without its
        // first three characters, column by column.
        for (const TipoArquivo &tipo : tiposArquivo())
            QCOMPARE(colunas("TB_ANTES_" + tipo.tipo.mid(3)), colunas(tipo.tabela()));
    }

    // Without safety copies nothing is kept, and nothing can be undone.
    void switchedOffNothingIsKept()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        estado(db);
        // A settings value with safety copies switched off.
        Backup::Settings off;
        off.safetyCopies = false;
        Backup::configureSafetyCopies(tdb.settings(), off);
        // Safety copies are configured apart from this database, so the guard resets them when the
        // slot returns, even on a failed check, and later tests see the default again.
        const auto unset = qScopeGuard([] { Backup::configureSafetyCopies({}, {}); });
        const auto r = Importacao(db).importa(
            file(sp + "TB_MOVIMENTO.TXT", arquivo(movimento, {movimentoDe("3", "3")})));
        QCOMPARE(r.situacao, Importacao::Resultado::Importado);
        QVERIFY(!DesfazImportacao::ultima(db));
    }

    // The format writes null as an empty value, read back as 0 for amounts and an empty
    // text for texts: the rows here have neither.
    void roundTrip()
    {
        // A municipal installation of São Paulo that writes the files.
        TestDatabase municipal;
        Database from;
        from.attach(municipal.settings());
        parametros(from, "SP", saoPaulo);
        // The amounts test number formatting: a tiny value, a negative, a large one, many
        // decimals, zero, and a closing date with a time.
        for (const QString &m : QStringList {"1", "2", "3"})
            insere(from, "TB_MOVIMENTO_MUNICIPIO",
                   with(mes(saoPaulo, m, "2"),
                        {{"VL_SALDO_ANTERIOR", m.toDouble() / 4},
                         {"VL_ALOC_FEDERAL", 1e-9},
                         {"VL_ALOC_ESTADUAL", -0.01},
                         {"VL_ALOC_MUNICIPAL", 1e12},
                         {"VL_REC_GASTOS", 123456789.125},
                         {"VL_TOT_OUTROS_PACTUADA", 0.0},
                         {"VL_ALOC_MED", 1.5},
                         {"VL_RENDIMENTOS_APLICADOS", 0.07},
                         {"DT_FECHAMENTO", QDateTime(QDate(2001, 4, 2), QTime(13, 14, 15))}}));
        const QVariantMap item
            = {{"NU_ANO_COMPET", "2001"}, {"CO_UF", "SP"}, {"CO_CIDADE", saoPaulo}};
        // Months 1, 2 and 3 get two, one and three items, and as many documents. The document
        // number mixes characters outside ASCII that Windows-1252 holds.
        for (const QString &m : QStringList {"1", "1", "2", "3", "3", "3"}) {
            insere(from, "TB_EXECUCAO_FISICA_MUNICIPIO",
                   with(item,
                        {{"NU_MES_COMPET", m},
                         {"CO_SEQ_MEDICAMENTO", 5},
                         {"QT_MEDICAMENTO", -3},
                         {"VL_UNITARIO", 0.12345678},
                         {"VL_TOTAL", 0.37037034},
                         {"ST_ORIGEM", "E"}}));
            insere(from, "TB_FONTE_COMPROVACAO_MUNICIPIO",
                   with(item,
                        {{"NU_MES_COMPET", m},
                         {"NR_NUMERO_DOC", "Ação ÿ €"},
                         {"ST_TIPO_DOC", "N"},
                         {"ST_TIPO_FAVORECIDO", "2"},
                         {"NU_FAVORECIDO", ""},
                         {"DT_DOC", QDate(2001, 12, 31)},
                         {"VL_DOC", 1234.56}}));
        }
        insere(from, "TB_SALDO_INICIAL_MUNICIPIO",
               with(item, {{"VL_SALDO_MUNICIPIO", 2.5}, {"NU_MES_COMPET", "1"}}));
        // The files carry the months as they were before the export marked them sent.
        const QStringList written = todas(from);
        const QString dir = m_dir.filePath("ida");
        // Exports months 1 to 3, one file per kind, four in all.
        const Exportacao::Resultado sent = Exportacao(from).exporta(dir, {1, 2, 3});
        QCOMPARE(sent.arquivos.size(), 4);

        TestDatabase state;
        Database to;
        to.attach(state.settings());
        parametros(to, "SP", 0);
        // Sorted by name and turned into full paths, so the import runs in a fixed order.
        QStringList files = QDir(dir).entryList(QDir::Files, QDir::Name);
        for (QString &f : files)
            f = QDir(dir).filePath(f);
        for (const auto &r : Importacao(to).importa(files))
            QVERIFY2(r.situacao == Importacao::Resultado::Importado, qPrintable(r.texto()));
        // The state installation ends with the same rows as the municipal one before the export.
        QCOMPARE(todas(to), written);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestImportacao)
#include "tst_importacao.moc"
