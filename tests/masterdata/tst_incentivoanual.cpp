/*
 * Tests the annual incentive window, which computes and lists incentives per municipality. init
 * fixes the clock at 2026-12-15, seeds pactuations for two SE municipalities with population, one
 * SE municipality without population and one BA municipality, for both 2003 and 2026, and adds a
 * standard transfer and an SE state exception. Only then does it open the window. The tests choose
 * a year and a state, press the calculate button and compare the messages, the saved totals, the
 * grid rows and the total fields. cleanup closes the window and resets the clock.
 */
#include "JanelaFixture.h"

#include "data/AnosCompetencia.h"
#include "data/UDMPrincipal.h"
#include "framework/CurrencyEdit.h"
#include "framework/DBControls.h"
#include "masterdata/uIncentivoAnual.h"

#include <QToolButton>

namespace {

constexpr int aracaju = 2800308;
constexpr int estancia = 2802106;
constexpr int salvador = 2927408;

} // namespace

// The annual incentive window: the calculation and the listing of one state, by key strokes.
class TestIncentivoAnual : public QObject, private JanelaFixture {
    Q_OBJECT

    TfrmIncentivoAnual *w = nullptr;
    // Lowest municipality code in SE; it is seeded with a null population, so its listed total is
    // 0.
    int m_semPopulacao = 0;

    void pactua(const QString &uf, int cidade, const QVariant &populacao)
    {
        // The same pactuation goes into both test years, with modality code '2'.
        for (const char *ano : {"2003", "2026"})
            db().execute("insert into TB_CIDADE_PACTUACAO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                         "CO_FORMA_PACTUACAO, QT_POPULACAO) values (:A, :U, :C, '2', :P)",
                         {{"A", ano}, {"U", uf}, {"C", cidade}, {"P", populacao}});
    }

    void escolheAnoEEstado(const QString &ano)
    {
        // Choosing a year before any state moves focus to the state lookup, which then takes "SE".
        digita(w->CB_Ano, ano);
        QCOMPARE(w->CB_Ano->currentText(), ano);
        // A year without a state asks for the state.
        QCOMPARE(QApplication::focusWidget(), w->LookUpUF);
        QTest::keyClicks(w->LookUpUF, "SE");
    }

    // Text of one grid cell, read from the model.
    QString celula(int row, int column)
    {
        const QAbstractItemModel *m = w->DBGrid1->model();
        return m->data(m->index(row, column)).toString();
    }

private Q_SLOTS:

    void init()
    {
        // The clock is fixed before setUp and before the window opens, so the year list ends at
        // 2027.
        AnosCompetencia::defineRelogio([] { return QDate(2026, 12, 15); });
        setUp();
        m_semPopulacao
            = valor("select min(CO_SEQ_CIDADE) from TB_CIDADE where CO_UF = 'SE'").toInt();
        pactua("SE", aracaju, 10000.0);
        pactua("SE", estancia, 2000.0);
        pactua("SE", m_semPopulacao, QVariant());
        pactua("BA", salvador, 30000.0);
        for (const char *ano : {"2003", "2026"}) {
            // The amounts trace through the totals. The listed SE population is 12,000 (10,000 +
            // 2,000), and the totals are 12,000 × 1.0 = 12,000 federal, 12,000 × 0.75 = 9,000
            // state (the SE exception replaces 0.5) and 12,000 × 0.25 = 3,000 municipal.
            db().execute("insert into TB_REPASSE_MESTRE values (:A, 0.25, 0.5, 1.0)", {{"A", ano}});
            db().execute("insert into TB_REPASSE_ESTADUAL_EXCESSAO values (:A, 'SE', 0.75)",
                         {{"A", ano}});
        }
        w = abre<TfrmIncentivoAnual>();
    }

    void cleanup()
    {
        fecha();
        tearDown();
        AnosCompetencia::defineRelogio(nullptr);
    }

    void semAnoNaoCalcula()
    {
        QCOMPARE(w->CB_Ano->itemText(0), QString("2001"));
        QCOMPARE(w->CB_Ano->itemText(w->CB_Ano->count() - 1), QString("2027"));
        // Calculating without a year shows a message, returns focus to the year box and writes
        // nothing.
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        QCOMPARE(m_messages->texts(), QStringList {"Informe o Ano para cálculo"});
        QCOMPARE(QApplication::focusWidget(), w->CB_Ano);
        QCOMPARE(conta("select count(*) from TB_TOTAL_INCENTIVO_ANUAL"), 0);
    }

    void calculaEListaOEstado_data()
    {
        QTest::addColumn<QString>("ano");
        QTest::newRow("2003") << "2003";
        QTest::newRow("the current year") << "2026";
    }

    // Every state is computed; the listing of the state chosen follows with its totals, a
    // pactuation without population listed with a total of 0.
    void calculaEListaOEstado()
    {
        QFETCH(QString, ano);
        escolheAnoEEstado(ano);
        QCOMPARE(w->DBGrid1->model()->rowCount(), 0);
        QTest::mouseClick(w->ToolButton1, Qt::LeftButton);
        QCOMPARE(m_messages->texts(), QStringList {"Calculo efetuado"});
        // The calculation covers every state, so BA gets its row even though SE is the state
        // chosen.
        QCOMPARE(conta("select count(*) from TB_TOTAL_INCENTIVO_ANUAL where CO_UF = 'BA' and "
                       "NU_ANO_COMPET = :A",
                       {{"A", ano}}),
                 1);

        // Three SE rows, including the one without population.
        QCOMPARE(w->DBGrid1->model()->rowCount(), 3);
        QCOMPARE(w->EdtTotFederal->value(), 12000.0);
        QCOMPARE(w->EdtTotEstadual->value(), 9000.0);
        QCOMPARE(w->EdtTotMunicipal->value(), 3000.0);
        QCOMPARE(w->EdtTotEstadual->text(), QString("9.000,00"));
        QStringList titulos;
        for (int c = 0; c < w->DBGrid1->model()->columnCount(); ++c)
            titulos << w->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titulos,
                 (QStringList {"Municipio", "Pactuação", "Incentivo Federal", "Incentivo Estadual",
                               "Incentivo Municipal", "Total"}));
        QStringList totais;
        for (int r = 0; r < 3; ++r)
            totais << celula(r, 0) + " " + celula(r, 5);
        totais.sort();
        const QString semPopulacao
            = valor("select NO_CIDADE from TB_CIDADE where CO_SEQ_CIDADE = :C",
                    {{"C", m_semPopulacao}})
                  .toString();
        QStringList esperados {"Aracaju 20.000,00", "Estância 4.000,00", semPopulacao + " 0,00"};
        esperados.sort();
        QCOMPARE(totais, esperados);
    }

    // The window edits nothing: the generic function keys do nothing.
    void teclasDeEdicaoNadaFazem()
    {
        w->DBGrid1->setFocus();
        // None of the generic editing keys shows a message or takes the state dataset out of
        // Browse.
        for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7})
            tecla(key);
        QVERIFY(m_messages->texts().isEmpty());
        QCOMPARE(DMPrincipal->TB_Unidade_Federacao.state(), Dataset::Browse);
        QVERIFY(w->isVisible());
        // F10 hides the window and closes the state dataset.
        tecla(Qt::Key_F10);
        QVERIFY(!w->isVisible());
        QVERIFY(!DMPrincipal->TB_Unidade_Federacao.isActive());
    }
};

QTEST_MAIN(TestIncentivoAnual)
#include "tst_incentivoanual.moc"
