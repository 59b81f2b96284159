/*
 * Drives the municipality pactuation window with key strokes over a real database. init seeds
 * three census items for Aracaju in 2001, so a new pactuation can take its population from the
 * census. The helpers insert an existing pactuation, type the first n required fields, and read
 * either the stored column or the dataset field. That lets each test tell what the window holds
 * apart from what F5 saved. The tests cover the census lookup on new records, edits that must not
 * consult it, the required-field messages in their order, duplicate keys, and how the state drives
 * the municipality list.
 */
#include "JanelaFixture.h"

#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"
#include "masterdata/uMunicipiosPactuacao.h"

#include <QLabel>
#include <QToolButton>

namespace {

constexpr int aracaju = 2800308;
constexpr int salvador = 2927408;

} // namespace

// The municipality pactuation window, driven with key strokes over a real database.
class TestMunicipioPactuacao : public QObject, private JanelaFixture {
    Q_OBJECT

    TfrmMunicipioPactuacao *w = nullptr;

    // Census of Aracaju for 2001: the last item (by code) is the one taken.
    void censoDeAracaju()
    {
        // Of items 5, 1 and 2, the one with the highest code, 5, supplies the population 12345.
        for (const auto &[item, populacao] :
             {std::pair {5, 12345.0}, std::pair {1, 8000.0}, std::pair {2, 4345.0}})
            db().execute("insert into RL_CIDADE_ITEMCENSOIBGE (CO_CIDADE, NU_ANO_CENSO, "
                         "CO_ITEM_CENSO, QT_POPULACAO) values (:C, '2001', :I, :P)",
                         {{"C", aracaju}, {"I", item}, {"P", populacao}});
    }

    void pactuacaoExistente(int cidade, const QString &uf)
    {
        // Existing 2001 pactuation with modality '1', population 1234 and census year 2000.
        db().execute("insert into TB_CIDADE_PACTUACAO values ('2001', :U, :C, '1', 1234, '2000')",
                     {{"U", uf}, {"C", cidade}});
    }

    // The first n of year, state, municipality and modality of a new pactuation, typed.
    void preenche(int n, const QString &ano = QStringLiteral("2001"))
    {
        // Fields are filled cumulatively in this order, so n = 2 gives year and state only.
        if (n >= 1)
            digita(w->DBBoxAno, ano);
        if (n >= 2)
            digita(w->DBBoxEstado, "SE");
        if (n >= 3)
            digita(w->DBBoxMunicipio, "Aracaju");
        if (n >= 4)
            digita(w->DBBoxModPactuacao, "Mi"); // "Mista: ..."
    }

    // Reads a column of Aracaju's 2001 row straight from the table.
    QVariant armazenado(const QString &coluna)
    {
        return valor(QString("select %1 from TB_CIDADE_PACTUACAO where NU_ANO_COMPET = '2001' "
                             "and CO_CIDADE = :C")
                         .arg(coluna),
                     {{"C", aracaju}});
    }

    // Reads the dataset's field, which can differ from both the table and the box on screen.
    Field *campo(const QString &nome) { return DMPrincipal->TB_Cidade_Pactuacao.fieldByName(nome); }

private Q_SLOTS:

    void init()
    {
        setUp();
        censoDeAracaju();
    }

    void cleanup()
    {
        fecha();
        tearDown();
    }

    // Year, Enter, state, Enter, municipality, Enter: leaving the municipality fills the
    // population and the census year; a population typed over it has no census year.
    void novaPactuacaoTomaOCenso_data()
    {
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<double>("populacao");
        QTest::addColumn<QVariant>("anoCenso");
        // Typing a population equal to the census value keeps the census year; any other value
        // clears it.
        QTest::newRow("do censo") << QString() << 12345.0 << QVariant("2001");
        QTest::newRow("digitada") << "50000" << 50000.0 << QVariant();
        QTest::newRow("digitada igual ao censo") << "12345" << 12345.0 << QVariant("2001");
    }

    void novaPactuacaoTomaOCenso()
    {
        QFETCH(QString, digitada);
        QFETCH(double, populacao);
        QFETCH(QVariant, anoCenso);
        w = abre<TfrmMunicipioPactuacao>();
        m_messages->answer({true});
        tecla(Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), w->DBBoxAno);
        // The census year box is not editable by hand.
        QVERIFY(!w->DBEdAnoCenso->isEnabled());
        QTest::keyClicks(w->DBBoxAno, "2001");
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->DBBoxEstado);
        QTest::keyClicks(w->DBBoxEstado, "SE");
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->DBBoxMunicipio);
        QTest::keyClicks(w->DBBoxMunicipio, "Aracaju");
        QCOMPARE(w->DBBoxMunicipio->currentText(), QString("Aracaju"));
        // The population is still empty while the municipality box has focus, and leaving it with
        // Return fills 12345 and the year 2001.
        QVERIFY(w->DBEdPopulacao->text().isEmpty());
        tecla(Qt::Key_Return);
        QCOMPARE(campo("QT_POPULACAO")->value(), QVariant(12345.0));
        QCOMPARE(w->DBEdAnoCenso->text(), QString("2001"));
        QCOMPARE(QApplication::focusWidget(), w->DBBoxModPactuacao);
        QTest::keyClicks(w->DBBoxModPactuacao, "Mi");
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->DBEdPopulacao);
        if (!digitada.isEmpty()) {
            w->DBEdPopulacao->selectAll();
            QTest::keyClicks(w->DBEdPopulacao, digitada);
        }
        tecla(Qt::Key_F5);

        QCOMPARE(m_messages->texts(), QStringList {"Confirma a gravação do registro"});
        QCOMPARE(armazenado("QT_POPULACAO").toDouble(), populacao);
        QCOMPARE(armazenado("NU_ANO_CENSO"), anoCenso);
        // "Mi" selects the modality stored as code "3".
        QCOMPARE(armazenado("CO_FORMA_PACTUACAO").toString(), QString("3"));
        QCOMPARE(armazenado("CO_UF").toString(), QString("SE"));
        // After the save, New is enabled again.
        QVERIFY(w->BbtInserir->isEnabled());
    }

    // On an existing pactuation leaving the municipality changes nothing; the census year
    // goes only with a population changed by hand.
    void edicaoNaoConsultaOCenso_data()
    {
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<double>("populacao");
        QTest::addColumn<QVariant>("anoCenso");
        QTest::newRow("população mantida") << QString() << 1234.0 << QVariant("2000");
        QTest::newRow("população digitada") << "1300" << 1300.0 << QVariant();
    }

    void edicaoNaoConsultaOCenso()
    {
        QFETCH(QString, digitada);
        QFETCH(double, populacao);
        QFETCH(QVariant, anoCenso);
        pactuacaoExistente(aracaju, "SE");
        w = abre<TfrmMunicipioPactuacao>();
        QCOMPARE(w->DBBoxMunicipio->currentText(), QString("Aracaju"));
        m_messages->answer({true});
        tecla(Qt::Key_F3);
        QCOMPARE(QApplication::focusWidget(), w->DBBoxAno);
        // Two Returns pass over year and state untouched; leaving the municipality keeps 1234 and
        // census year 2000 instead of the census's 12345.
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->DBBoxMunicipio);
        tecla(Qt::Key_Return);
        QCOMPARE(campo("QT_POPULACAO")->value(), QVariant(1234.0));
        QCOMPARE(w->DBEdAnoCenso->text(), QString("2000"));
        if (!digitada.isEmpty()) {
            // The box is cleared before typing, so the typed value replaces 1234.
            digita(w->DBEdPopulacao, QString());
            w->DBEdPopulacao->selectAll();
            QTest::keyClicks(w->DBEdPopulacao, digitada);
        }
        tecla(Qt::Key_F5);
        QCOMPARE(armazenado("QT_POPULACAO").toDouble(), populacao);
        QCOMPARE(armazenado("NU_ANO_CENSO"), anoCenso);
    }

    void camposObrigatorios_data()
    {
        QTest::addColumn<int>("preenchidos");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("nada") << 0 << "O campo Ano de Competência é obrigatório";
        QTest::newRow("ano") << 1 << "O campo Estado é obrigatório";
        QTest::newRow("ano e estado") << 2 << "O campo Município é obrigatório";
        QTest::newRow("até o município") << 3 << "O campo Modalidade de Pactuação é obrigatório";
        QTest::newRow("sem população") << 4 << "O campo População é obrigatório";
    }

    void camposObrigatorios()
    {
        QFETCH(int, preenchidos);
        QFETCH(QString, mensagem);
        w = abre<TfrmMunicipioPactuacao>();
        m_messages->answer({true});
        tecla(Qt::Key_F2);
        // 2002 has no census, so the municipality does not fill the population, and the population
        // check is reached when n = 4.
        preenche(preenchidos, "2002"); // a year without census
        tecla(Qt::Key_F5);
        QCOMPARE(m_messages->texts(), QStringList {mensagem});
        QVERIFY(w->BbtGravar->isEnabled());
        // The window stays in editing, with nothing written.
        QVERIFY(DMPrincipal->TB_Cidade_Pactuacao.isEditing());
        QCOMPARE(conta("select count(*) from TB_CIDADE_PACTUACAO"), 0);
    }

    // The check reads the box, not the field: a population erased is missing.
    void populacaoApagadaNaEdicao()
    {
        pactuacaoExistente(aracaju, "SE");
        w = abre<TfrmMunicipioPactuacao>();
        m_messages->answer({true});
        tecla(Qt::Key_F3);
        w->DBEdPopulacao->setFocus();
        w->DBEdPopulacao->selectAll();
        // The box is emptied while the field may still hold 1234. The message shows that the box
        // is checked, and the stored value stays.
        tecla(Qt::Key_Backspace);
        tecla(Qt::Key_F5);
        QCOMPARE(m_messages->texts(), QStringList {"O campo População é obrigatório"});
        QCOMPARE(armazenado("QT_POPULACAO").toDouble(), 1234.0);
    }

    void pactuacaoRepetidaERegistroExistente()
    {
        pactuacaoExistente(aracaju, "SE");
        w = abre<TfrmMunicipioPactuacao>();
        m_messages->answer({true});
        tecla(Qt::Key_F2);
        preenche(4);
        // Return leaves the modality box, filling the population from the census before F5.
        tecla(Qt::Key_Return);
        tecla(Qt::Key_F5);
        QCOMPARE(m_messages->texts(),
                 (QStringList {"Confirma a gravação do registro", "Registro Existente"}));
        // The existing row keeps its population, and the new record stays in editing.
        QCOMPARE(armazenado("QT_POPULACAO").toDouble(), 1234.0);
        QVERIFY(DMPrincipal->TB_Cidade_Pactuacao.isEditing());
    }

    // The state chosen gives the municipality list; a municipality of the former state goes.
    void estadoConduzOMunicipio()
    {
        pactuacaoExistente(salvador, "BA");
        w = abre<TfrmMunicipioPactuacao>();
        QCOMPARE(w->DBBoxEstado->currentText(), QString("BA"));
        QCOMPARE(w->DBBoxMunicipio->currentText(), QString("Salvador"));
        tecla(Qt::Key_F2);
        preenche(3);
        // SE's list has 75 municipalities, and choosing Aracaju sets the field's code.
        QCOMPARE(w->DBBoxMunicipio->count(), 75);
        QCOMPARE(campo("CO_CIDADE")->value(), QVariant(aracaju));
        // A pause, as a list box takes letters typed in quick succession as one search.
        QTest::qWait(QApplication::keyboardInputInterval() + 100);
        digita(w->DBBoxEstado, "BA");
        // Switching to BA clears both the selection and the field, and the list grows to BA's
        // municipalities.
        QCOMPARE(w->DBBoxMunicipio->currentIndex(), -1);
        QVERIFY(campo("CO_CIDADE")->isNull());
        QVERIFY(w->DBBoxMunicipio->count() > 75);
        // F6 abandons the new record, and the window shows the stored Salvador pactuation again.
        tecla(Qt::Key_F6);
        QCOMPARE(w->DBBoxMunicipio->currentText(), QString("Salvador"));
    }

    // The label beside the census year closes nothing.
    void rotuloAnoCensoNaoFechaAJanela()
    {
        w = abre<TfrmMunicipioPactuacao>();
        tecla(Qt::Key_F2);
        QLabel *rotulo = nullptr;
        // Finds the label whose buddy is the census year box.
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->buddy() == w->DBEdAnoCenso)
                rotulo = l;
        QVERIFY(rotulo);
        QTest::mouseClick(rotulo, Qt::LeftButton);
        QVERIFY(w->isVisible());
        QVERIFY(DMPrincipal->TB_Cidade_Pactuacao.isEditing());
    }
};

QTEST_MAIN(TestMunicipioPactuacao)
#include "tst_municipiopactuacao.moc"
