/*
 * Checks that a lookup combo bound to the medicine list shows the names in the order of the
 * Portuguese alphabet, and that typing the start of a name selects it regardless of case or
 * accents. Before each test, five names with codes 901 to 905 are added to the table alongside the
 * reference list. The medicine dataset is then opened and a lookup over it is shown. After each
 * test the lookup is destroyed before the dataset is closed and the fixture torn down. The typing
 * test also checks that the selection moves the dataset's current record, not only the text shown.
 */
#include "ProgramFixture.h"

#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"

#include <QtTest>

#include <memory>

// Names with accents, cedillas and either case in a lookup over the medicine list: the list
// in the order of the Portuguese alphabet, and typing the beginning of a name finds it
// without regard to case or accents.
class TestBuscaNomes : public QObject, private ProgramFixture {
    Q_OBJECT

    std::unique_ptr<TDBLookupComboBox> m_lookup;

    // The names in the order the lookup must list them. The order test compares against this same
    // list, so reordering it changes what is expected.
    static QStringList nomes()
    {
        return {"Abacavir 300 mg comprimido", "Açúcar invertido xarope",
                "Adrenalina 1 mg/mL injetável", "Éter etílico", "insulina humana NPH"};
    }

private Q_SLOTS:
    void init()
    {
        setUp();
        // Codes rise by one per name, so the five rows get 901 to 905.
        int codigo = 901;
        for (const QString &nome : nomes())
            db().execute("insert into TB_ELENCO_MINIMO (CO_SEQ_MEDICAMENTO, DS_MEDICAMENTO, "
                         "ST_ELENCO_MINIMO) values (:C, :N, 'S')",
                         {{"C", codigo++}, {"N", nome}});
        // The dataset is opened only after the inserts, so it holds the rows just added.
        DMPrincipal->Tb_Elenco_Minimo.open();
        m_lookup = std::make_unique<TDBLookupComboBox>();
        m_lookup->setListSource(&DMPrincipal->dsTb_Elenco_Minimo);
        m_lookup->setKeyField("CO_SEQ_MEDICAMENTO");
        m_lookup->setListField("DS_MEDICAMENTO");
        m_lookup->show();
        // Waits until the lookup is on screen, so that later key clicks reach a shown widget.
        QVERIFY(QTest::qWaitForWindowExposed(m_lookup.get()));
    }

    void cleanup()
    {
        // The lookup goes first because its list source is the dataset that is closed next.
        m_lookup.reset();
        DMPrincipal->Tb_Elenco_Minimo.close();
        tearDown();
    }

    void listInPortugueseOrder()
    {
        // Only the five added names are kept, so the other entries in the reference list do not
        // affect the comparison. A plain code-point sort would give Abacavir, Adrenalina, Açúcar,
        // insulina, Éter. The expected order instead puts Açúcar before Adrenalina and Éter before
        // insulina.
        QStringList listados;
        for (int i = 0; i < m_lookup->count(); ++i)
            if (nomes().contains(m_lookup->itemText(i)))
                listados << m_lookup->itemText(i);
        QCOMPARE(listados, nomes());
        // Among the reference list too: "Ácido" right after "Acetato", before "Albendazol".
        QVERIFY(m_lookup->findText("Acetato de medroxiprogesterona 150 mg/mL injetável")
                < m_lookup->findText("Ácido acetilsalicílico 100 mg comprimido"));
        QVERIFY(m_lookup->findText("Ácido fólico 5 mg comprimido")
                < m_lookup->findText("Açúcar invertido xarope"));
        QVERIFY(m_lookup->findText("Adrenalina 1 mg/mL injetável")
                < m_lookup->findText("Albendazol 40 mg/mL suspensão oral"));
    }

    void typedBeginningFound_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        const QString aas = "Ácido acetilsalicílico 100 mg comprimido";
        // Each row gives a typed beginning and the full entry it must select. Several rows type
        // the same prefix with a different case or accent and must all land on the same entry.
        QTest::newRow("Á, as stored") << "Ácido" << aas;
        QTest::newRow("Á, lower case, no accent") << "acido" << aas;
        QTest::newRow("Á, upper case, no accent") << "ACIDO" << aas;
        QTest::newRow("Ç, typed as c") << "acuc"
                                       << "Açúcar invertido xarope";
        QTest::newRow("Ç, upper case") << "AÇU"
                                       << "Açúcar invertido xarope";
        QTest::newRow("É, no accent") << "eter"
                                      << "Éter etílico";
        QTest::newRow("É, upper case") << "ÉTER"
                                       << "Éter etílico";
        QTest::newRow("lower-case name, typed upper") << "INSU"
                                                      << "insulina humana NPH";
    }

    void typedBeginningFound()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        // Focus first, so the key clicks go to the lookup's type-to-search.
        m_lookup->setFocus();
        QTest::keyClicks(m_lookup.get(), typed);
        QCOMPARE(m_lookup->currentText(), found);
        // The dataset's current record must follow the selection as well as the shown text.
        QCOMPARE(DMPrincipal->Tb_Elenco_Minimo.fieldByName("DS_MEDICAMENTO")->asString(), found);
    }
};

QTEST_MAIN(TestBuscaNomes)
#include "tst_buscanomes.moc"
