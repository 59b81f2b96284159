/*
 * Follows the sample data from an empty municipal database, through an export, into a state
 * database. SampleData::load must fill parameters and months whose closings balance and must
 * refuse a second load without changing anything. Exportacao must be able to export the loaded
 * data at once. Importacao then reads the exported files into a state installation loaded with the
 * Estadual sample.
 */
#include "Fixture.h"
#include "TestDatabase.h"

#include "data/SampleData.h"
#include "exchange/Exportacao.h"
#include "exchange/Importacao.h"

#include <QDir>
#include <QLocale>
#include <QtTest>

using namespace fixture;

namespace {

// Returns the first value unconverted; each caller converts it as it needs.
QVariant primeiroValor(Database &db, const QString &sql)
{
    return db.selectValue(sql);
}

} // namespace

// The sample data a new user loads: a municipal installation that can export at once, a state
// installation that imports what it exported, and no second load.
class TestExemplo : public QObject {
    Q_OBJECT

private Q_SLOTS:

    void fromAnEmptyDatabaseToAnImport()
    {
        TestDatabase municipal;
        Database from;
        from.attach(municipal.settings());
        SampleData::load(from);
        QCOMPARE(linhas(from, "TB_PARAMETRO_MEDRA", "1", "NU_ANO_COMPET, CO_UF, CO_CIDADE"),
                 QStringList({"2005|SE|2800308"}));
        // Situations ordered by municipality and numeric month, then concatenated: for each of
        // three municipalities, month 1 sent, months 2 to 11 closed and month 12 open.
        QCOMPARE(linhas(from, "TB_MOVIMENTO_MUNICIPIO", "CO_CIDADE, cast(NU_MES_COMPET as integer)",
                        "SITUACAO")
                     .join(""),
                 QString("322222222221").repeated(3));
        // Every closed month agrees as closing demands: spending equals the medicines bought
        // and the invoices, to the cent.
        QCOMPARE(primeiroValor(from,
                               "select count(*) from TB_MOVIMENTO_MUNICIPIO M where "
                               "M.VL_REC_GASTOS <> (select sum(VL_TOTAL) from "
                               "TB_EXECUCAO_FISICA_MUNICIPIO E where E.CO_CIDADE = M.CO_CIDADE "
                               "and E.NU_MES_COMPET = M.NU_MES_COMPET) or M.VL_REC_GASTOS <> "
                               "(select sum(VL_DOC) from TB_FONTE_COMPROVACAO_MUNICIPIO F where "
                               "F.CO_CIDADE = M.CO_CIDADE and F.NU_MES_COMPET = M.NU_MES_COMPET)")
                     .toInt(),
                 0);

        // Snapshot of the four tables, to show that the refused second load changes nothing.
        const QStringList before = todas(from);
        try {
            SampleData::load(from);
            QFAIL("loaded twice");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains("já tem parâmetros ou dados cadastrados"),
                     qPrintable(e.message()));
        }
        QCOMPARE(todas(from), before);

        QTemporaryDir dir;
        // Every available month is exported; ten are marked, the ten closed months 2 to 11.
        const auto sent = Exportacao(from).exporta(dir.path(), Exportacao(from).mesesDisponiveis());
        QCOMPARE(sent.arquivos.size(), 4);
        QCOMPARE(sent.mesesMarcados.size(), 10);

        TestDatabase state;
        Database to;
        to.attach(state.settings());
        SampleData::load(to, SampleData::Instalacao::Estadual);
        // The state installation's parameter row has CO_CIDADE 0.
        QCOMPARE(linhas(to, "TB_PARAMETRO_MEDRA", "1", "CO_CIDADE"), QStringList({"0"}));
        // Aracaju's months come only with its files: the import visibly adds them.
        const QString deAracaju
            = "select count(*) from TB_MOVIMENTO_MUNICIPIO where CO_CIDADE = 2800308";
        QCOMPARE(primeiroValor(to, deAracaju).toInt(), 0);
        // The state sample already holds 24 months of other municipalities.
        QCOMPARE(primeiroValor(to, "select count(*) from TB_MOVIMENTO_MUNICIPIO").toInt(), 24);
        QStringList files;
        // Importacao::arquivos lists the SE files by name; each name is joined back to the
        // directory to give a full path.
        for (const QString &f : Importacao::arquivos(dir.path(), "SE"))
            files << dir.filePath(f);
        for (const auto &r : Importacao(to).importa(files))
            QVERIFY2(r.situacao == Importacao::Resultado::Importado, qPrintable(r.texto()));
        // Month 1, already sent, plus the ten exported closed months make eleven.
        QCOMPARE(primeiroValor(to, deAracaju).toInt(), 11); // month 12 is still open
        // The first two rows in month order read situation 3 after the import.
        QCOMPARE(linhas(to, "TB_MOVIMENTO_MUNICIPIO", "cast(NU_MES_COMPET as integer)", "SITUACAO")
                     .mid(0, 2),
                 QStringList({"3", "3"}));
    }
};

QTEST_GUILESS_MAIN(TestExemplo)
#include "tst_exemplo.moc"
