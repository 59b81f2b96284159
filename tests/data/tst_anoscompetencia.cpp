/*
 * Checks the years AnosCompetencia offers and the typed years it refuses, with the clock fixed
 * through defineRelogio and rows stored in a test database.
 */
#include "TestDatabase.h"

#include "data/AnosCompetencia.h"

#include <QtTest>

// The years every year box offers follow the clock and the stored rows.
class TestAnosCompetencia : public QObject {
    Q_OBJECT

    TestDatabase m_files;
    Database m_db;

private Q_SLOTS:
    // A single connection serves every test in the class.
    void initTestCase() { m_db.attach(m_files.settings()); }
    // The clock is cleared after each test so that a fixed date never carries into the next one.
    void cleanup() { AnosCompetencia::defineRelogio(nullptr); }

    void clockAndStoredYearsOffered()
    {
        AnosCompetencia::defineRelogio([] { return QDate(2026, 12, 15); });
        // With the clock in 2026 the list runs from 2001 to the next year, 2027, which makes 27
        // entries.
        QStringList anos = AnosCompetencia::oferecidos(m_db);
        QCOMPARE(anos.first(), QStringLiteral("2001"));
        QCOMPARE(anos.last(), QStringLiteral("2027"));
        QCOMPARE(anos.size(), 27);
        QCOMPARE(AnosCompetencia::oferecidos(m_db, AnosCompetencia::primeiroAnoRepasse).first(),
                 QStringLiteral("2000"));

        // A year already stored, here beyond next year, stays selectable, in its place.
        m_db.execute("insert into TB_REPASSE_MESTRE (NU_ANO_COMPET) values ('2031')");
        m_db.execute("insert into TB_MOVIMENTO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                     "NU_MES_COMPET) values ('1998', 'SE', 2800308, '1')");
        // 1998 and 2031 are added on their own: 27 + 2 = 29, so the gaps 1999–2000 and 2028–2030
        // are not filled in, and a year already in the list, such as 2005, is not repeated.
        anos = AnosCompetencia::oferecidos(m_db);
        QCOMPARE(anos.first(), QStringLiteral("1998"));
        QCOMPARE(anos.last(), QStringLiteral("2031"));
        QCOMPARE(anos.size(), 29);
        QCOMPARE(anos.count(QStringLiteral("2005")), 1);
        m_db.execute("delete from TB_REPASSE_MESTRE");
        m_db.execute("delete from TB_MOVIMENTO_MUNICIPIO");

        // The clock of another year moves the end of the list with it.
        AnosCompetencia::defineRelogio([] { return QDate(2030, 1, 1); });
        // With the rows deleted, a 2030 clock makes 2031 the last year as the next year.
        QCOMPARE(AnosCompetencia::oferecidos(m_db).last(), QStringLiteral("2031"));
    }

    void typedYearChecked_data()
    {
        QTest::addColumn<QString>("ano");
        QTest::addColumn<bool>("aceito");
        QTest::newRow("clock year") << "2026" << true;
        QTest::newRow("next year") << "2027" << true;
        QTest::newRow("first year") << "2001" << true;
        QTest::newRow("before the list") << "1999" << false;
        QTest::newRow("after next year") << "2028" << false;
        QTest::newRow("two digits") << "26" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letters") << "20a6" << false;
    }

    void typedYearChecked()
    {
        QFETCH(QString, ano);
        QFETCH(bool, aceito);
        AnosCompetencia::defineRelogio([] { return QDate(2026, 12, 15); });
        // An empty refusal means accepted; anything past the next year, before the list, not four
        // digits or not numeric is refused with text naming the field.
        const QString recusa = AnosCompetencia::recusa(ano, AnosCompetencia::oferecidos(m_db));
        QCOMPARE(recusa.isEmpty(), aceito);
        if (!aceito)
            QVERIFY2(recusa.contains(QStringLiteral("Ano de Competência")), qPrintable(recusa));
    }
};

QTEST_GUILESS_MAIN(TestAnosCompetencia)
#include "tst_anoscompetencia.moc"
