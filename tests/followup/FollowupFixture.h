/*
 * Builds the follow-up test database on top of ProgramFixture and opens follow-up windows on it.
 * setUp must run first: after the base set-up it inserts the 2003 parameters, pactuation and
 * annual incentive for SE and the city aracaju, then looks up one medicine of each kind. The other
 * helpers then add month movements, an initial balance, and rows of physical execution and of
 * proof documents for that same year and state. FollowupWindowFixture adds a window that abre
 * creates and registers as the active form, and helpers that click its tabs and press keys as a
 * user would.
 */
#pragma once

#include "JanelaAtiva.h"
#include "MedicamentoDaLista.h"
#include "ProgramFixture.h"

#include "data/UDMPrincipal.h"
#include "framework/FormAtivo.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// A fresh database of the follow-up window tests: Aracaju's installation of 2003 with its
// pactuation and annual incentive, and two medicines of the state's list, one of the minimum
// list and one outside it.
class FollowupFixture : public ProgramFixture {
public:
    static constexpr int aracaju = 2800308;

    // Set by setUp; zero until then.
    int m_minimo = 0;
    int m_outro = 0;

    void setUp(const ServidorFirebird *servidor = nullptr)
    {
        ProgramFixture::setUp(servidor);
        db().execute("insert into TB_PARAMETRO_MEDRA (SG_SISTEMA, NU_ANO_COMPET, CO_UF, "
                     "CO_CIDADE) values ('MEDRA', '2003', 'SE', :C)",
                     {{"C", aracaju}});
        db().execute("insert into TB_CIDADE_PACTUACAO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                     "CO_FORMA_PACTUACAO) values ('2003', 'SE', :C, '2')",
                     {{"C", aracaju}});
        db().execute("insert into TB_TOTAL_INCENTIVO_ANUAL values ('2003', 'SE', :C, 1200, 600, "
                     "2400)",
                     {{"C", aracaju}});
        // medicamentoDaLista yields 0 when no medicine matches, which the check below catches.
        m_minimo = medicamentoDaLista(db(), "S");
        m_outro = medicamentoDaLista(db(), "N");
        QVERIFY(m_minimo > 0 && m_outro > 0);
    }

    // A month row with 1000 allocated by the federal treasury and nothing else.
    void mes(int numero, const QString &situacao, double saldo = 0, int cidade = aracaju,
             const QString &ano = QStringLiteral("2003"))
    {
        // The month number is stored as text and saldo goes into VL_SALDO_ANTERIOR; every
        // allocation besides the federal 1000, and all spending, is zero.
        db().execute("insert into TB_MOVIMENTO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                     "NU_MES_COMPET, VL_SALDO_ANTERIOR, VL_ALOC_FEDERAL, VL_ALOC_ESTADUAL, "
                     "VL_ALOC_MUNICIPAL, VL_ALOC_MED, VL_REC_GASTOS, VL_RENDIMENTOS_APLICADOS, "
                     "SITUACAO) values (:A, 'SE', :C, :M, :S, 1000, 0, 0, 0, 0, 0, :SIT)",
                     {{"A", ano},
                      {"C", cidade},
                      {"M", QString::number(numero)},
                      {"S", saldo},
                      {"SIT", situacao}});
    }

    void saldoInicial(int cidade = aracaju)
    {
        // The values are given by position, so they follow the table's column order.
        db().execute("insert into TB_SALDO_INICIAL_MUNICIPIO values ('2003', 'SE', :C, 0, '1')",
                     {{"C", cidade}});
    }

    void linhaExecucao(int mes, int medicamento, double total)
    {
        // Quantity is 1 and the unit value equals the total, so each line costs exactly total.
        db().execute(
            "insert into TB_EXECUCAO_FISICA_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
            "NU_MES_COMPET, CO_SEQ_MEDICAMENTO, QT_MEDICAMENTO, VL_UNITARIO, VL_TOTAL, "
            "ST_ORIGEM) values ('2003', 'SE', :C, :M, :MED, 1, :T, :T, 'M')",
            {{"C", aracaju}, {"M", QString::number(mes)}, {"MED", medicamento}, {"T", total}});
    }

    void linhaComprovacao(int mes, const QString &tipo, const QString &numero, double valorDoc)
    {
        // The favoured party's CNPJ matches NfeDeTeste's default cnpj, so proofs and test invoices
        // name the same supplier.
        db().execute("insert into TB_FONTE_COMPROVACAO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                     "NU_MES_COMPET, ST_TIPO_DOC, NU_FAVORECIDO, NR_NUMERO_DOC, "
                     "ST_TIPO_FAVORECIDO, VL_DOC) values ('2003', 'SE', :C, :M, :T, "
                     "'11222333000181', :N, '1', :V)",
                     {{"C", aracaju},
                      {"M", QString::number(mes)},
                      {"T", tipo},
                      {"N", numero},
                      {"V", valorDoc}});
    }
};

// The fixture with one follow-up window of type Window, opened and driven as a user does.
template<class Window> class FollowupWindowFixture : public FollowupFixture {
public:
    std::unique_ptr<Window> w;

    void abre()
    {
        // The parameter table is opened before the window is built, and FormAtivo is set before
        // mostraAtiva shows it.
        DMPrincipal->TB_Parametro_TOLVE.open();
        // Assigning w destroys any window opened before.
        w = std::make_unique<Window>();
        FormAtivo = w.get();
        mostraAtiva(w.get());
    }

    void pagina(int indice)
    {
        QTabBar *bar = w->pgEdicao->tabBar();
        // Clicking the centre of the tab's rectangle changes the page through the tab bar as a
        // mouse would, rather than by setting the index.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(indice).center());
    }

    void tecla(Qt::Key key)
    {
        // Keys go to whichever widget has focus, falling back to the window when none does.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        QTest::keyClick(target, key);
    }
};
