/*
 * Tests municipal exception generation for year 2003 in two ways: directly through
 * ExcessaoMunicipal::gera, and through the TFrmGeraExcessaoMunicipal window, both against the
 * fixture's database. Each slot starts from setUp plus a parameter row that fixes year 2003 and
 * state SE, and ends by destroying the window before tearDown. The window tests drive it with keys
 * sent to the focused widget. They answer its dialogs through m_messages, with replies queued
 * before the key that raises them.
 */
#include "JanelaAtiva.h"
#include "ProgramFixture.h"

#include "data/UDMPrincipal.h"
#include "followup/ExcessaoMunicipal.h"
#include "followup/UGeraExcessaoMunicipal.h"
#include "framework/CurrencyEdit.h"
#include "framework/DBControls.h"
#include "framework/FormAtivo.h"

#include <QApplication>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Municipality that the rule tests pre-insert and that the refusing trigger targets.
constexpr int aracaju = 2800308;
// Number of SE municipalities the tests expect gera to cover; gravadas plus mantidas, and the row
// count, must reach it.
constexpr int municipiosDeSergipe = 75;

} // namespace

// The municipal exception generation: its rule and its window over a real database.
class TestGeraExcessaoMunicipal : public QObject, private ProgramFixture {
    Q_OBJECT

    std::unique_ptr<TFrmGeraExcessaoMunicipal> w;

    // Counts only one state's rows for 2003, so passing "BA" shows whether a run touched another
    // state.
    int excecoes(const QString &uf = QStringLiteral("SE"))
    {
        return valor("select count(*) from TB_REPASSE_MUNICIPAL_EXCESSAO where "
                     "NU_ANO_COMPET = '2003' and CO_UF = :U",
                     {{"U", uf}})
            .toInt();
    }

    void abre()
    {
        // The window becomes FormAtivo and is handed to mostraAtiva before any key is sent; tecla
        // falls back to this window.
        w = std::make_unique<TFrmGeraExcessaoMunicipal>();
        FormAtivo = w.get();
        mostraAtiva(w.get());
    }

    void tecla(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go where focus is, as a user's would; when nothing has focus they go to the window
        // so its shortcuts are still reached.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

private Q_SLOTS:

    void init()
    {
        setUp();
        // Supplies year 2003 and state SE; the title expected in janelaSemEstadoRecusa carries
        // this year.
        db().execute("insert into TB_PARAMETRO_MEDRA (SG_SISTEMA, NU_ANO_COMPET, CO_UF, "
                     "CO_CIDADE) values ('MEDRA', '2003', 'SE', 0)");
    }

    void cleanup()
    {
        // The window goes first, before the fixture it was opened over is torn down.
        w.reset();
        tearDown();
    }

    // Twice for the same state and year: each municipality once, an existing amount kept.
    void regraGravaCadaMunicipioUmaVez()
    {
        // Aracaju already holds 9.9, so the first run writes 74 and keeps 1, making 75.
        db().execute("insert into TB_REPASSE_MUNICIPAL_EXCESSAO values ('2003', 'SE', :C, 9.9)",
                     {{"C", aracaju}});
        const auto primeira = ExcessaoMunicipal::gera(db(), "2003", "SE", 0);
        QCOMPARE(primeira.gravadas, municipiosDeSergipe - 1);
        QCOMPARE(primeira.mantidas, 1);
        // The second run, with another amount, finds all 75 present and writes none. The sum
        // staying 9.9 means the other 74 hold the first run's 0 and none took the new 1.5.
        const auto segunda = ExcessaoMunicipal::gera(db(), "2003", "SE", 1.5);
        QCOMPARE(segunda.gravadas, 0);
        QCOMPARE(segunda.mantidas, municipiosDeSergipe);
        QCOMPARE(excecoes(), municipiosDeSergipe);
        QCOMPARE(valor("select sum(VL_REPASSE_MUNICIPAL_EXCESSAO) from "
                       "TB_REPASSE_MUNICIPAL_EXCESSAO")
                     .toDouble(),
                 9.9);
        // Another state stays untouched.
        QCOMPARE(excecoes("BA"), 0);
    }

    // A refusal other than an existing row writes nothing and is told.
    void regraComFalhaNaoGravaNada()
    {
        db().execute("create exception E_RECUSA 'recusado pelo teste'");
        // The trigger refuses only Aracaju, a refusal unlike the existing row that gera counts as
        // kept.
        db().execute(QString("create trigger T_RECUSA for TB_REPASSE_MUNICIPAL_EXCESSAO before "
                             "insert as begin if (new.CO_CIDADE = %1) then exception E_RECUSA; "
                             "end")
                         .arg(aracaju));
        // gera lets the DbError out, and the zero count shows that no row written for another
        // municipality remained.
        QVERIFY_THROWS_EXCEPTION(DbError, ExcessaoMunicipal::gera(db(), "2003", "SE", 1));
        QCOMPARE(excecoes(), 0);
    }

    void janelaSemEstadoRecusa()
    {
        abre();
        QCOMPARE(w->windowTitle(), QString("Gera Excessão Municipal Para 2003"));
        // A yes reply is queued in case a confirmation comes; the expected texts show that only
        // the missing-state warning appears.
        m_messages->answer({true});
        tecla(Qt::Key_F7);
        QCOMPARE(m_messages->texts(), QStringList {"Informe o Estado"});
        QCOMPARE(valor("select count(*) from TB_REPASSE_MUNICIPAL_EXCESSAO").toInt(), 0);
    }

    // State, Enter, amount with the keypad's decimal key, F7: No writes nothing; Yes writes
    // every municipality of the state once, also when run again.
    void janelaGeraOEstadoEscolhido()
    {
        abre();
        // Focus opens on the state lookup, and Return must move it to the amount field.
        QCOMPARE(QApplication::focusWidget(), w->DBLookUpEstado);
        QTest::keyClicks(w->DBLookUpEstado, "SE");
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->EdtValor);
        // Selecting first makes the typed digits replace the field's initial content.
        w->EdtValor->selectAll();
        QTest::keyClicks(w->EdtValor, "1");
        // The keypad's decimal key must enter the separator: 1, separator and 5 read as 1.5.
        tecla(Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClicks(w->EdtValor, "5");
        QCOMPARE(w->EdtValor->value(), 1.5);

        // Answering No to the confirmation must leave the table empty.
        m_messages->answer({false});
        tecla(Qt::Key_F7);
        QCOMPARE(m_messages->texts(), QStringList {"Confirma ?"});
        QCOMPARE(m_messages->messages().first().caption, QString("Confirmação"));
        QCOMPARE(excecoes(), 0);

        // Each Yes run shows the confirmation and a result whose first line is "Geração Efetuada".
        // The count still being 75 after the second run shows it added no duplicates.
        for (int vez = 0; vez < 2; ++vez) {
            m_messages->clear();
            m_messages->answer({true});
            tecla(Qt::Key_F7);
            QCOMPARE(m_messages->texts().size(), 2);
            QCOMPARE(m_messages->texts().at(1).section('\n', 0, 0), QString("Geração Efetuada"));
            QCOMPARE(excecoes(), municipiosDeSergipe);
        }
        // A minimum of 1.5 shows every row took the typed amount.
        QCOMPARE(valor("select min(VL_REPASSE_MUNICIPAL_EXCESSAO) from "
                       "TB_REPASSE_MUNICIPAL_EXCESSAO")
                     .toDouble(),
                 1.5);
        // F10 closes the window, and the state table in DMPrincipal must be inactive afterwards.
        tecla(Qt::Key_F10);
        QVERIFY(!w->isVisible());
        QVERIFY(!DMPrincipal->TB_Unidade_Federacao.isActive());
    }
};

QTEST_MAIN(TestGeraExcessaoMunicipal)
#include "tst_geraexcessaomunicipal.moc"
