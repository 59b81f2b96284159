/*
 * Runs the annual incentive calculation, IncentivoAnual::calcula, on a fresh database per test and
 * compares the rows it stores in TB_TOTAL_INCENTIVO_ANUAL and the totals it returns with values
 * worked out by hand. Helpers insert pactuations, standard per-inhabitant amounts and state or
 * municipal exceptions; linhas reads a year's rows back as Parcelas keyed by municipality, turning
 * null columns into nullopt. init attaches a Database to a new TestDatabase, and cleanup destroys
 * the connection before the files. Trigger-based tests make one municipality's write fail to check
 * that a failure part way leaves the year as it was.
 */
#include "TestDatabase.h"

#include "masterdata/IncentivoAnual.h"

#include <QtTest>

#include <memory>
#include <optional>

namespace {

constexpr int aracaju = 2800308; // SE
constexpr int salvador = 2927408; // BA
constexpr int estancia = 2802106; // SE

// Shares of one row; nullopt is a null share.
struct Parcelas {
    // The defaulted comparison compares the optionals, so a null share never equals 0.
    std::optional<double> federal, estadual, municipal;
    bool operator==(const Parcelas &) const = default;
};

// A null column becomes nullopt rather than 0.0.
std::optional<double> opcional(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

// Formats a row for QTest failure messages with 17 significant digits, so values differing only in
// their last bits print differently. The string is copied with qstrdup because QTest frees what
// toString returns with delete[].
char *texto(const Parcelas &p)
{
    auto um = [](std::optional<double> v) {
        return v ? QString::number(*v, 'g', 17) : QStringLiteral("null");
    };
    return qstrdup(QStringLiteral("(%1, %2, %3)")
                       .arg(um(p.federal), um(p.estadual), um(p.municipal))
                       .toUtf8()
                       .constData());
}

} // namespace

namespace QTest {
// Lets QCOMPARE print both sides when two Parcelas differ.
template<> char *toString(const Parcelas &p)
{
    return texto(p);
}
} // namespace QTest

// Required for QTest::addColumn<Parcelas> and QFETCH.
Q_DECLARE_METATYPE(Parcelas)

// The annual incentive calculation over a real database.
class TestCalculoIncentivo : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_files;
    std::unique_ptr<Database> m_db;

    void executa(const QString &sql, const QVariantMap &params = {}) { m_db->execute(sql, params); }

    // The population is a QVariant so a pactuation can be stored without one; the pactuation form
    // is always '1'.
    void pactua(const QString &ano, const QString &uf, int cidade, const QVariant &populacao)
    {
        executa("insert into TB_CIDADE_PACTUACAO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                "CO_FORMA_PACTUACAO, QT_POPULACAO) values (:A, :U, :C, '1', :P)",
                {{"A", ano}, {"U", uf}, {"C", cidade}, {"P", populacao}});
    }

    // Values go into the table's columns by position in the order year, municipal, state, federal,
    // the reverse of this method's argument order.
    void padrao(const QString &ano, double federal, double estadual, double municipal)
    {
        executa("insert into TB_REPASSE_MESTRE values (:A, :M, :E, :F)",
                {{"A", ano}, {"M", municipal}, {"E", estadual}, {"F", federal}});
    }

    void excecaoEstadual(const QString &ano, const QString &uf, double valor)
    {
        executa("insert into TB_REPASSE_ESTADUAL_EXCESSAO values (:A, :U, :V)",
                {{"A", ano}, {"U", uf}, {"V", valor}});
    }

    void excecaoMunicipal(const QString &ano, const QString &uf, int cidade, double valor)
    {
        executa("insert into TB_REPASSE_MUNICIPAL_EXCESSAO values (:A, :U, :C, :V)",
                {{"A", ano}, {"U", uf}, {"C", cidade}, {"V", valor}});
    }

    // Every stored row of the year, by municipality.
    QMap<int, Parcelas> linhas(const QString &ano)
    {
        // The read runs in its own read-only transaction.
        Transaction tx(*m_db, Transaction::ReadOnly);
        Statement st(*m_db,
                     "select CO_CIDADE, VL_FEDERAL, VL_ESTADUAL, VL_MUNICIPAL from "
                     "TB_TOTAL_INCENTIVO_ANUAL where NU_ANO_COMPET = :A");
        st.bind("A", ano);
        st.execute(tx);
        QMap<int, Parcelas> result;
        while (st.next())
            result[st.value(0).toInt()]
                = {opcional(st.value(1)), opcional(st.value(2)), opcional(st.value(3))};
        return result;
    }

    // A trigger that refuses one municipality's insert or update, as a database failure
    // in the middle of the calculation.
    void recusa(const QString &quando, int cidade)
    {
        // The exception and trigger names are fixed, so this can run once per database; each test
        // gets a fresh one. quando is "insert" or "update", and the trigger fires before that
        // write for the given municipality only.
        executa("create exception E_RECUSA 'recusado pelo teste'");
        executa(QString("create trigger T_RECUSA for TB_TOTAL_INCENTIVO_ANUAL before %1 as "
                        "begin if (new.CO_CIDADE = %2) then exception E_RECUSA; end")
                    .arg(quando)
                    .arg(cidade));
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

    // Aracaju in the year 2003 with 10 000 inhabitants (or none), against standard amounts
    // of 1.00 federal, 0.50 state and 0.25 municipal per inhabitant and the exceptions given.
    void aracajuEmUmAno_data()
    {
        QTest::addColumn<QVariant>("populacao");
        QTest::addColumn<bool>("comPadrao");
        QTest::addColumn<QVariant>("estadual");
        QTest::addColumn<QVariant>("municipal");
        QTest::addColumn<Parcelas>("esperado");
        const QVariant nenhuma;
        QTest::newRow("padrão") << QVariant(10000.0) << true << nenhuma << nenhuma
                                << Parcelas {10000, 5000, 2500};
        QTest::newRow("exceção estadual: só a parcela estadual")
            << QVariant(10000.0) << true << QVariant(0.75) << nenhuma
            << Parcelas {10000, 7500, 2500};
        QTest::newRow("exceção municipal: só a parcela municipal")
            << QVariant(10000.0) << true << nenhuma << QVariant(0.4)
            << Parcelas {10000, 5000, 4000};
        QTest::newRow("as duas exceções") << QVariant(10000.0) << true << QVariant(0.75)
                                          << QVariant(0.4) << Parcelas {10000, 7500, 4000};
        QTest::newRow("ano sem repasse padrão: só as exceções")
            << QVariant(10000.0) << false << QVariant(0.75) << QVariant(0.4)
            << Parcelas {std::nullopt, 7500, 4000};
        QTest::newRow("ano sem repasse padrão, só a exceção estadual")
            << QVariant(10000.0) << false << QVariant(0.75) << nenhuma
            << Parcelas {std::nullopt, 7500, std::nullopt};
        QTest::newRow("pactuação sem população: parcelas nulas")
            << nenhuma << true << QVariant(0.75) << QVariant(0.4)
            << Parcelas {std::nullopt, std::nullopt, std::nullopt};
        QTest::newRow("sem arredondamento")
            << QVariant(12345.0) << false << nenhuma << QVariant(0.333)
            << Parcelas {std::nullopt, std::nullopt, 12345.0 * 0.333};
    }

    // Null shares count as 0 in the returned totals, and exactly one municipality is counted.
    void aracajuEmUmAno()
    {
        QFETCH(QVariant, populacao);
        QFETCH(bool, comPadrao);
        QFETCH(QVariant, estadual);
        QFETCH(QVariant, municipal);
        QFETCH(Parcelas, esperado);
        pactua("2003", "SE", aracaju, populacao);
        if (comPadrao)
            padrao("2003", 1.0, 0.5, 0.25);
        if (!estadual.isNull())
            excecaoEstadual("2003", "SE", estadual.toDouble());
        if (!municipal.isNull())
            excecaoMunicipal("2003", "SE", aracaju, municipal.toDouble());

        const TotaisIncentivo totais = IncentivoAnual::calcula(*m_db, "2003");
        const QMap<int, Parcelas> gravadas = linhas("2003");
        QCOMPARE(gravadas.keys(), QList<int> {aracaju});
        QCOMPARE(gravadas.value(aracaju), esperado);
        QCOMPARE(totais.municipios, 1);
        QCOMPARE(totais.federal, esperado.federal.value_or(0));
        QCOMPARE(totais.estadual, esperado.estadual.value_or(0));
        QCOMPARE(totais.municipal, esperado.municipal.value_or(0));
    }

    // A state's exception is its municipalities' only, a municipality's exception its own.
    void excecoesNaoPassamAosOutros()
    {
        // Estância must get standard amounts apart from the state exception (2000, 1500, 500),
        // since Aracaju's municipal exception is its own; Salvador gets plain standard amounts
        // (30000, 15000, 7500), since BA's exception is from 2002 and the exception filed under BA
        // names a city of SE.
        pactua("2003", "SE", aracaju, 10000.0);
        pactua("2003", "SE", estancia, 2000.0);
        pactua("2003", "BA", salvador, 30000.0);
        padrao("2003", 1.0, 0.5, 0.25);
        excecaoEstadual("2003", "SE", 0.75);
        excecaoMunicipal("2003", "SE", aracaju, 0.4);
        excecaoEstadual("2002", "BA", 2.0);
        excecaoMunicipal("2003", "BA", estancia, 3.0); // Estância is not of BA

        IncentivoAnual::calcula(*m_db, "2003");
        const QMap<int, Parcelas> esperadas = {{aracaju, {10000, 7500, 4000}},
                                               {estancia, {2000, 1500, 500}},
                                               {salvador, {30000, 15000, 7500}}};
        QCOMPARE(linhas("2003"), esperadas);
    }

    // Running 2003 twice must give identical rows, drop Estância's stale row because it has no
    // 2003 pactuation, and leave the 2004 rows computed earlier untouched.
    void mesmoAnoDuasVezesDaAsMesmasLinhas()
    {
        pactua("2003", "SE", aracaju, 10000.0);
        pactua("2003", "BA", salvador, 30000.0);
        pactua("2004", "SE", aracaju, 11000.0);
        padrao("2003", 1.0, 0.5, 0.25);
        padrao("2004", 2.0, 1.0, 0.5);
        excecaoEstadual("2003", "SE", 0.75);
        excecaoMunicipal("2003", "SE", aracaju, 0.4);
        IncentivoAnual::calcula(*m_db, "2004");
        const QMap<int, Parcelas> outroAno = linhas("2004");
        // A municipality whose pactuation is gone loses its old row.
        executa("insert into TB_TOTAL_INCENTIVO_ANUAL values ('2003', 'SE', :C, 1, 1, 1)",
                {{"C", estancia}});

        IncentivoAnual::calcula(*m_db, "2003");
        const QMap<int, Parcelas> primeira = linhas("2003");
        IncentivoAnual::calcula(*m_db, "2003");
        QCOMPARE(linhas("2003"), primeira);
        QCOMPARE(primeira.keys(), (QList<int> {aracaju, salvador}));
        QCOMPARE(linhas("2004"), outroAno);
    }

    // A failure of an insert (standard pass) or of an update (exception pass) part way.
    void falhaNoMeioDeixaOAnoComoEstava_data()
    {
        QTest::addColumn<QString>("quando");
        QTest::newRow("inserção") << "insert";
        QTest::newRow("atualização") << "update";
    }

    void falhaNoMeioDeixaOAnoComoEstava()
    {
        QFETCH(QString, quando);
        pactua("2003", "SE", aracaju, 10000.0);
        pactua("2003", "SE", estancia, 2000.0);
        pactua("2003", "BA", salvador, 30000.0);
        padrao("2003", 1.0, 0.5, 0.25);
        // Salvador's municipal exception gives the exception pass a row to update, so the "update"
        // trigger has something to refuse.
        excecaoMunicipal("2003", "BA", salvador, 0.4);
        IncentivoAnual::calcula(*m_db, "2003");
        const QMap<int, Parcelas> antes = linhas("2003");

        // Changing the federal amount makes a completed recalculation differ from antes, so any
        // partial write would show.
        executa("update TB_REPASSE_MESTRE set VL_REPASSE_FEDERAL_MESTRE = 9");
        recusa(quando, salvador);
        try {
            // calcula must throw a DbError carrying the trigger's message and not a unique
            // violation; afterwards the year's rows must equal antes and no transaction may remain
            // open.
            IncentivoAnual::calcula(*m_db, "2003");
            QFAIL("the refused row did not stop the calculation");
        } catch (const DbError &e) {
            QVERIFY(!e.isUniqueViolation());
            QVERIFY2(e.message().contains("recusado pelo teste"), qPrintable(e.message()));
        }
        QCOMPARE(linhas("2003"), antes);
        QVERIFY(!m_db->activeTransaction());
    }
};

QTEST_GUILESS_MAIN(TestCalculoIncentivo)
#include "tst_calculoincentivo.moc"
