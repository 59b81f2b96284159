/*
 * Tests the read-only query window for a municipality's monthly execution, using
 * FollowupWindowFixture's helpers to seed movement, execution and proof rows before opening the
 * window with abre(). Each test seeds data, opens the window, picks a month by typing into CBMes
 * and steps through its pages with pagina(). It then compares titles, boxes, grid contents and
 * recorded messages with the seeded numbers. init() and cleanup() run around every test, and
 * cleanup() destroys the window before the fixture's tearDown(). Small local helpers read back the
 * month list, the visible grid titles, one field of every dataset record and a widget's label.
 */
#include "FollowupFixture.h"

#include "followup/uConsultaExecucaoMunicipal.h"
#include "framework/CurrencyEdit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

class TestConsultaExecucaoMunicipal : public QObject,
                                      public FollowupWindowFixture<TfrmConsultaExecucaoMunicipal> {
    Q_OBJECT

private:
    // Three letters are enough to reach any month uniquely: "Jun" and "Jul" differ, and so do
    // "Mar" and "Mai". The QCOMPARE fails if the combo lands elsewhere or the month is not listed.
    void escolheMes(const QString &nome)
    {
        w->CBMes->setFocus();
        // Typed letters find the month; the test library types only ASCII.
        QTest::keyClicks(w->CBMes, nome.left(3));
        QCOMPARE(w->CBMes->currentText(), nome);
    }

    // The months in combo order, which is the order the window lists them in.
    QStringList meses()
    {
        QStringList items;
        for (int i = 0; i < w->CBMes->count(); ++i)
            items << w->CBMes->itemText(i);
        return items;
    }

    // Only columns the grid shows count, so fields hidden from the user do not appear in the
    // expected titles.
    QStringList colunas(TDBGrid *grid)
    {
        QStringList titles;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        return titles;
    }

    // One field of every record, read by position through the dataset, as text.
    static QStringList linhas(const Dataset &ds, const QString &campo)
    {
        const int coluna = ds.fieldByName(campo)->index();
        QStringList values;
        for (int r = 0; r < ds.recordCount(); ++r)
            values << ds.value(r, coluna).toString();
        return values;
    }

    // Finds a box's caption through the label that names it as its buddy. It returns an empty
    // string when no label does.
    QString rotuloDe(QWidget *buddy)
    {
        for (QLabel *label : w->findChildren<QLabel *>())
            if (label->buddy() == buddy)
                return label->text();
        return {};
    }

    // March of 2003, closed: 100 + 1000 + 500 + 250 + 30 in kind, 7 of income, 80 spent.
    void marcoFechado()
    {
        mes(3, "2", 100);
        // The update has no where clause, so it changes every movement row. Tests add other months
        // only after calling this.
        db().execute("update TB_MOVIMENTO_MUNICIPIO set VL_ALOC_ESTADUAL = 500, "
                     "VL_ALOC_MUNICIPAL = 250, VL_ALOC_MED = 30, VL_REC_GASTOS = 80, "
                     "VL_RENDIMENTOS_APLICADOS = 7, VL_TOT_OUTROS_PACTUADA = 777");
        // The two rows give 30 for the minimum list and 50 for the other medicine. Together that
        // is 80, which matches VL_REC_GASTOS.
        linhaExecucao(3, m_minimo, 30);
        linhaExecucao(3, m_outro, 50);
        // One proof document of each type: 50, 30, 10 and 5. Page 3 shows one total per type.
        linhaComprovacao(3, "N", "NF-1", 50);
        linhaComprovacao(3, "G", "GR-1", 30);
        linhaComprovacao(3, "D", "DP-1", 10);
        linhaComprovacao(3, "E", "EM-1", 5);
    }

private Q_SLOTS:

    void init() { setUp(); }

    // The window is reset first, so it no longer exists when the fixture's tearDown() runs.
    void cleanup()
    {
        w.reset();
        tearDown();
    }

    // The month column holds text, so ordering it as text would put "10" before "3". The expected
    // list needs numeric order: 3, 4, 5, 10 gives Março, Abril, Maio, Outubro, whatever the
    // insertion order.
    void monthsWithARowAreListed_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("no rows") << QList<int> {} << QStringList {};
        QTest::newRow("a year begun in March, months as numbers")
            << QList<int> {10, 3, 5, 4} << QStringList {"Março", "Abril", "Maio", "Outubro"};
    }

    void monthsWithARowAreListed()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, listed);
        // Statuses cycle through i % 3, so months of every status are listed, the open ones too.
        const QStringList situacoes {"1", "2", "3"};
        for (int i = 0; i < rows.size(); ++i)
            mes(rows[i], situacoes[i % 3]);
        // Rows of another municipality and of another year are not the installation's.
        mes(1, "2", 0, 2800100);
        mes(2, "2", 0, aracaju, "2002");
        abre();
        QCOMPARE(meses(), listed);
        // Nothing is preselected and the first page stays shown until a month is chosen.
        QCOMPARE(w->CBMes->currentIndex(), -1);
        QCOMPARE(w->pgEdicao->currentIndex(), 0);
        // Before a month is picked the title holds year, state, municipality and pactuation, but
        // no "Mes" part.
        QCOMPARE(w->windowTitle(),
                 QString("Consulta Acompanhamento Municipal       Ano : 2003   Estado : SE   "
                         "Município : Aracaju   Pactuação : 2"));
    }

    void closedMonthIsShownWithItsTotals()
    {
        marcoFechado();
        // April's row must stay out of March's totals: page 2 below still holds only March's two
        // rows.
        linhaExecucao(4, m_minimo, 999); // April's
        abre();
        escolheMes("Março");
        QCOMPARE(w->windowTitle(),
                 QString("Consulta Acompanhamento Municipal       Ano : 2003   Estado : SE   "
                         "Mes : Março   Município : Aracaju   Pactuação : 2"));
        pagina(1);
        QCOMPARE(w->pgEdicao->currentIndex(), 1);
        QCOMPARE(w->EdtSaldoAnterior->value(), 100.0);
        QCOMPARE(w->EdtRecAlocRendAplic->value(), 7.0);
        // The same total and balance as the entry window, the income of 7 included.
        QCOMPARE(w->EdtTotal->value(), 1887.0);
        QCOMPARE(w->EdtSaldoAtual->value(), 1807.0);
        QCOMPARE(w->EdtMensalFederal->value(), 100.0);
        QCOMPARE(w->EdtMensalEstadual->value(), 50.0);
        QCOMPARE(w->EdtMensalMunicipal->value(), 200.0);

        pagina(2);
        // Two rows, only March's.
        QCOMPARE(w->Tb_Execucao_Fisica_Municipio.recordCount(), 2);
        QCOMPARE(w->EdtTotalElencoMinimo->value(), 30.0);
        // Recomputed from the rows, not the stored 777.
        QCOMPARE(w->EdtPactuada->value(), 50.0);
        QCOMPARE(w->EdtTotalGeralExecFis->value(), 80.0);
        QCOMPARE(colunas(w->DBGrid1),
                 (QStringList {"Medicamento", "Elenco", "Origem", "Valor Unitário", "Qtde",
                               "Valor Total"}));
        QStringList nomes = linhas(w->Tb_Execucao_Fisica_Municipio, "MEDICAMENTO");
        QCOMPARE(nomes.size(), 2);
        // The grid order must equal its own sorted copy, so rows come ordered by medicine name
        // rather than as stored.
        QStringList ordenados = nomes;
        ordenados.sort();
        QCOMPARE(nomes, ordenados);

        pagina(3);
        QCOMPARE(w->EdtTotalNF->value(), 50.0);
        QCOMPARE(w->EdtTotalGuiaRemessa->value(), 30.0);
        QCOMPARE(w->EdtTotalDeposito->value(), 10.0);
        QCOMPARE(w->EdtTotalEmpenho->value(), 5.0);
        QCOMPARE(w->Tb_Fonte_comprovacao_Municipio.recordCount(), 4);
        // The number box is found through its label, so its caption is checked as the user reads
        // it.
        QCOMPARE(rotuloDe(w->DBEdit5), QString("Número do Documento"));
        QCOMPARE(w->DBTipoFavorecido->title(), QString("Tipo de Favorecido"));
    }

    // Removing the medicine from both tables leaves its execution row without a medicine. The
    // window then drops the row from the grid and from every total: one row, 30 of the minimum
    // list, 0 pactuated.
    void rowWithAMissingMedicineIsNeitherListedNorCounted()
    {
        marcoFechado();
        db().execute("delete from RL_ELENCOMINIMO_UF where CO_MEDICAMENTO = :M", {{"M", m_outro}});
        db().execute("delete from TB_ELENCO_MINIMO where CO_SEQ_MEDICAMENTO = :M",
                     {{"M", m_outro}});
        abre();
        escolheMes("Março");
        pagina(2);
        QCOMPARE(w->Tb_Execucao_Fisica_Municipio.recordCount(), 1);
        QCOMPARE(w->EdtTotalElencoMinimo->value(), 30.0);
        QCOMPARE(w->EdtPactuada->value(), 0.0);
        QCOMPARE(w->EdtTotalGeralExecFis->value(), 30.0);
    }

    // Only the exit button is shown, the boxes are disabled, and the entry keys F2, F4, F5, F6 and
    // F7 on both grids do nothing. That means no message, no edit state, the same row counts and
    // March still closed. F10 still closes the window.
    void nothingCanBeChanged()
    {
        marcoFechado();
        abre();
        QStringList visiveis;
        // isVisibleTo() asks against the window, so a button the form hides counts as hidden
        // whether or not the window is shown yet.
        for (QToolButton *b : w->ToolBar1->findChildren<QToolButton *>())
            if (b->isVisibleTo(w.get()))
                visiveis << b->text();
        QCOMPARE(visiveis, QStringList {"&Sair (F10)"});
        escolheMes("Março");
        const QList<QWidget *> caixas {
            w->EdtSaldoAnterior,  w->EdtRecAlocFederal, w->EdtRecGastos,    w->EdtTotal,
            w->DBLookupComboBox2, w->DBEdit1,           w->DBEdit2,         w->DBStOrigem,
            w->DBEdit4,           w->DBEdit7,           w->DBTipoDocumento, w->DBTipoFavorecido};
        for (QWidget *caixa : caixas)
            QVERIFY2(!caixa->isEnabled(), qPrintable(caixa->objectName()));
        for (int page : {2, 3}) {
            pagina(page);
            (page == 2 ? w->DBGrid1 : w->DBGrid2)->setFocus();
            for (Qt::Key key : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7})
                tecla(key);
        }
        QCOMPARE(m_messages->texts(), QStringList {});
        QCOMPARE(w->Tb_Fonte_comprovacao_Municipio.state(), Dataset::Browse);
        QCOMPARE(w->Tb_Fonte_comprovacao_Municipio.recordCount(), 4);
        QCOMPARE(valor("select count(*) from TB_EXECUCAO_FISICA_MUNICIPIO").toInt(), 2);
        QCOMPARE(valor("select count(*) from TB_FONTE_COMPROVACAO_MUNICIPIO").toInt(), 4);
        QCOMPARE(valor("select SITUACAO from TB_MOVIMENTO_MUNICIPIO").toString(), QString("2"));
        tecla(Qt::Key_F10);
        QVERIFY(!w->isVisible());
    }

    // With no month chosen, each item page sends the user back to the first page and to the month
    // combo.
    void withoutAMonthEveryPageLeadsBack()
    {
        mes(3, "1");
        abre();
        for (int page : {1, 2, 3}) {
            pagina(page);
            QCOMPARE(w->pgEdicao->currentIndex(), 0);
            QCOMPARE(QApplication::focusWidget(), w->CBMes);
        }
    }

    // The April row is deleted after the window listed it. Choosing April then finds no movement
    // row: the boxes keep March's 100 and 1887, while both item grids come back empty.
    void vanishedRowKeepsTheBoxes()
    {
        marcoFechado();
        mes(4, "1", 5);
        abre();
        escolheMes("Março");
        db().execute("delete from TB_MOVIMENTO_MUNICIPIO where NU_MES_COMPET = '4'");
        QTest::keyClick(w->CBMes, Qt::Key_Down);
        QCOMPARE(w->CBMes->currentText(), QString("Abril"));
        QCOMPARE(w->EdtSaldoAnterior->value(), 100.0);
        QCOMPARE(w->EdtTotal->value(), 1887.0);
        QCOMPARE(w->Tb_Execucao_Fisica_Municipio.recordCount(), 0);
        QCOMPARE(w->EdtTotalNF->value(), 0.0);
    }

    // City 0 makes the installation a state one. The title says "Estadual" with no municipality,
    // the municipality box and the monthly pactuation boxes are hidden, and the fourth mes()
    // argument puts the row under city 0.
    void stateInstallation()
    {
        db().execute("update TB_PARAMETRO_MEDRA set CO_CIDADE = 0");
        mes(5, "3", 0, 0);
        abre();
        QCOMPARE(w->windowTitle(),
                 QString("Consulta Acompanhamento Estadual        Ano : 2003   Estado : SE"));
        QVERIFY(!w->EdtMunicipio->isVisible());
        QCOMPARE(meses(), QStringList {"Maio"});
        escolheMes("Maio");
        pagina(1);
        QCOMPARE(w->windowTitle(),
                 QString("Consulta Acompanhamento Estadual        Ano : 2003   Estado : SE   "
                         "Mes : Maio"));
        QCOMPARE(w->EdtRecAlocFederal->value(), 1000.0);
        QVERIFY(!w->EdtMensalFederal->isVisible());
        // The two radio groups offer three and four choices here.
        QCOMPARE(w->DBTipoDocumento->findChildren<QRadioButton *>().size(), 3);
        QCOMPARE(w->DBTipoFavorecido->findChildren<QRadioButton *>().size(), 4);
    }

    // Unlike the entry window, which closes itself with "Município sem pactuação", the query opens
    // without a message. The title then ends in empty municipality and pactuation parts, and the
    // monthly federal amount shows 0.
    void municipalityWithoutPactuationOpens()
    {
        db().execute("delete from TB_CIDADE_PACTUACAO");
        mes(1, "1");
        abre();
        QCOMPARE(m_messages->texts(), QStringList {});
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(),
                 QString("Consulta Acompanhamento Municipal       Ano : 2003   Estado : SE   "
                         "Município :    Pactuação : "));
        escolheMes("Janeiro");
        pagina(1);
        QCOMPARE(w->EdtRecAlocFederal->value(), 1000.0);
        QCOMPARE(w->EdtMensalFederal->value(), 0.0);
    }
};

// QTEST_MAIN, since the window needs a full widget application.
QTEST_MAIN(TestConsultaExecucaoMunicipal)
#include "tst_consultaexecucaomunicipal.moc"
