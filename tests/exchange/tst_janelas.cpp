/*
 * GUI tests that build the export and import windows on a TestDatabase with rows placed through
 * fixture helpers, drive them with key presses and clicks, and then check the result window, the
 * recorded message boxes, the written files and the database rows. The result window is found as a
 * child of the window that opened it, and MessageRecorder stands in for message boxes, answering
 * confirmations with the values it is given. A test's database stays open while the window works,
 * so its checks see the same data the window changed.
 */
#include "Captura.h"
#include "Fixture.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"

#include "exchange/JanelaResultado.h"
#include "exchange/UExportaDados.h"
#include "exchange/UImportaDados.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace fixture;

namespace {

// Returns the item texts in list order, so comparisons also check the order.
QStringList itens(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// The name must match an item exactly; findItems is used with Qt::MatchExactly and its first match
// is checked.
void marca(QListWidget *list, const QString &name)
{
    list->findItems(name, Qt::MatchExactly).first()->setCheckState(Qt::Checked);
}

} // namespace

// The export and import windows driven by keys over real databases and files.
class TestJanelas : public QObject {
    Q_OBJECT

private Q_SLOTS:

    // Several months at once: the outcome is a list of each month and file, not a box.
    void exportWritesTheCheckedMonths()
    {
        // The third argument of mes lands in SITUACAO: month 2 is 3 and already sent, months 3 and
        // 4 are 2, and month 5 is 1. The list shows months 2 to 4 but not 5.
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        parametros(db, "SP", saoPaulo);
        insere(db, "TB_MOVIMENTO_MUNICIPIO", mes(saoPaulo, "2", "3"));
        for (const QString &m : QStringList {"3", "4"})
            insere(db, "TB_MOVIMENTO_MUNICIPIO", mes(saoPaulo, m, "2"));
        insere(db, "TB_MOVIMENTO_MUNICIPIO", mes(saoPaulo, "5", "1"));
        insere(db, "TB_SALDO_INICIAL_MUNICIPIO",
               {{"NU_ANO_COMPET", "2001"},
                {"CO_UF", "SP"},
                {"CO_CIDADE", saoPaulo},
                {"VL_SALDO_MUNICIPIO", 100.0},
                {"NU_MES_COMPET", "1"}});
        QTemporaryDir dir;
        const QString target = dir.filePath("export");
        MessageRecorder messages;
        TFrmExportaDados window(db, target);
        window.show();
        QCOMPARE(window.LblMunicipio->text(), QString("Município : São Paulo"));
        QCOMPARE(itens(window.CheckMes), QStringList({"Fevereiro", "Março", "Abril"}));
        // No result window appears when nothing is checked, so the later findChild finds the one
        // from the real export.
        QTest::keyClick(&window, Qt::Key_F7); // nothing checked: nothing happens
        QVERIFY(!window.findChild<TFrmResultadoIntercambio *>());
        marca(window.CheckMes, "Fevereiro");
        marca(window.CheckMes, "Abril");
        QVERIFY(window.BbtGera->isEnabled());
        QTest::keyClick(&window, Qt::Key_F7);
        QVERIFY(messages.texts().isEmpty());
        auto *resultado = window.findChild<TFrmResultadoIntercambio *>();
        QVERIFY(resultado);
        QTRY_VERIFY(resultado->isVisible());
        captura(resultado, "exporta-resultado");
        // February was already sent and is written again, while April is marked as sent. That
        // gives "2 meses exportados (1 marcado como enviado)" and SITUACAO 4|3 below, with months
        // 3 and 5 untouched.
        QCOMPARE(resultado->windowTitle(), QString("Exportação Concluída"));
        QCOMPARE(resultado->LblSumario->text(),
                 QString("Exportação Concluída\nArquivos Gerados no diretório \"%1\": 2 meses "
                         "exportados (1 marcado como enviado), 2 arquivos gravados")
                     .arg(target));
        // The first three lines of the saved text come before the per-month lines, so they are
        // skipped.
        QCOMPARE(resultado->texto().split('\n').mid(3),
                 QStringList({"Fevereiro\texportado\t\tjá estava enviado: gravado de novo",
                              "Abril\texportado\t\tmarcado como enviado",
                              "SP2001355030TB_MOVIMENTO.TXT\tgravado\t\t",
                              "SP2001355030TB_SALDO_INICIAL.TXT\tgravado\t\t", ""}));
        QCOMPARE(QDir(target).entryList(QDir::Files),
                 QStringList({"SP2001355030TB_MOVIMENTO.TXT", "SP2001355030TB_SALDO_INICIAL.TXT"}));
        QCOMPARE(linhas(db, "TB_MOVIMENTO_MUNICIPIO", "1", "NU_MES_COMPET, SITUACAO"),
                 QStringList({"2|3", "3|2", "4|3", "5|1"}));
        // The list ends up empty and disabled, March included even though it was not checked.
        QCOMPARE(window.CheckMes->count(), 0);
        QVERIFY(!window.CheckMes->isEnabled());
        QVERIFY(!window.BbtGera->isEnabled());
    }

    // A month row held by another workstation: the window tells it in the program's words,
    // with the engine's text only as the detail, and marks nothing.
    void anEngineErrorIsToldAsEveryWindowTellsIt()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        parametros(db, "SP", saoPaulo);
        insere(db, "TB_MOVIMENTO_MUNICIPIO", mes(saoPaulo, "4", "2"));
        // A second connection updates every movement row in a transaction that stays open until
        // the test ends. The April row is therefore held while the window tries to mark it.
        Database outra;
        outra.attach(tdb.settings());
        Transaction segura(outra);
        outra.execute("update TB_MOVIMENTO_MUNICIPIO set VL_ALOC_FEDERAL = 1");
        QTemporaryDir dir;
        MessageRecorder messages;
        TFrmExportaDados window(db, dir.filePath("export"));
        window.show();
        marca(window.CheckMes, "Abril");
        QTest::keyClick(&window, Qt::Key_F7);
        // Exactly one Falha message is shown. The engine's text appears only after "Detalhe:", not
        // at the start, and SITUACAO stays 2.
        QCOMPARE(messages.messages().size(), 1);
        const QString texto = messages.texts().first();
        QCOMPARE(messages.messages().first().kind, Mensagem::Falha);
        QVERIFY2(texto.contains("\n\nDetalhe: ") && !texto.startsWith("deadlock")
                     && !texto.startsWith("lock"),
                 qPrintable(texto));
        QCOMPARE(linhas(db, "TB_MOVIMENTO_MUNICIPIO", "1", "SITUACAO"), QStringList {"2"});
    }

    // One month holds a text the files cannot hold: no file, no month marked, every checked
    // month listed with the reason, and the months still checked to be changed and tried again.
    void aRefusedExportListsTheMonthsAndWritesNothing()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        parametros(db, "SP", saoPaulo);
        for (const QString &m : QStringList {"3", "4"})
            insere(db, "TB_MOVIMENTO_MUNICIPIO", mes(saoPaulo, m, "2"));
        // NR_NUMERO_DOC holds "→", which the file code page cannot store, so April cannot be
        // exported.
        insere(db, "TB_FONTE_COMPROVACAO_MUNICIPIO",
               {{"NU_ANO_COMPET", "2001"},
                {"CO_UF", "SP"},
                {"CO_CIDADE", saoPaulo},
                {"NU_MES_COMPET", "4"},
                {"ST_TIPO_DOC", "N"},
                {"NR_NUMERO_DOC", "Nº 1 → 2"},
                {"VL_DOC", 1.0}});
        const QStringList before = todas(db);
        QTemporaryDir dir;
        const QString target = dir.filePath("export");
        MessageRecorder messages;
        TFrmExportaDados window(db, target);
        window.show();
        // Both months are checked, so March is refused together with April and the reason names
        // April.
        window.findChild<QPushButton *>("BbtMarcaTodos")->click();
        QTest::keyClick(&window, Qt::Key_F7);
        QVERIFY(messages.texts().isEmpty());
        auto *resultado = window.findChild<TFrmResultadoIntercambio *>();
        QVERIFY(resultado);
        QTRY_VERIFY(resultado->isVisible());
        captura(resultado, "exporta-recusada");
        const QString motivo
            = "O mês 4 não pode ser exportado: na tabela TB_FONTE_COMPROVACAO_MUNICIPIO, "
              "registro 1, campo NR_NUMERO_DOC: O caractere \"→\" (U+2192) não pode ser gravado "
              "no arquivo (código de página Windows-1252).";
        QCOMPARE(resultado->windowTitle(), QString("Exportação Não Realizada"));
        QCOMPARE(resultado->LblSumario->text(),
                 "Exportação Não Realizada\nNenhum arquivo foi gravado e nenhum mês foi marcado "
                 "como enviado.\n"
                     + motivo);
        // Four header lines come before the month lines here, one more than in a successful
        // export.
        QCOMPARE(resultado->texto().split('\n').mid(4),
                 QStringList({"Março\tnão exportado\t\trecusado junto com Abril",
                              "Abril\tnão exportado\t\t" + motivo, ""}));
        // The target either was never created or holds no file.
        QVERIFY(!QDir(target).exists() || QDir(target).entryList(QDir::Files).isEmpty());
        QCOMPARE(todas(db), before);
        QCOMPARE(itens(window.CheckMes), QStringList({"Março", "Abril"}));
        QVERIFY(window.BbtGera->isEnabled());
    }

    void exportWithoutMonthsCloses()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        parametros(db, "SP", 0);
        MessageRecorder messages;
        // With no movement the window shows its message and closes itself. QTRY waits because the
        // close happens later than show().
        TFrmExportaDados window(db, QDir::tempPath());
        window.show();
        QCOMPARE(messages.texts(), QStringList({"Sem movimento pra exportar"}));
        QTRY_VERIFY(!window.isVisible());
    }

    // The tool bar's keys act without Shift, Ctrl or Alt; Esc closes the window as it always
    // did; the action waits for a checked month.
    void windowKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier) << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << false;
        // F7 is listed among the keys that do not close the window, checking that it does nothing
        // while no month is checked.
        QTest::newRow("F7 with nothing checked") << int(Qt::Key_F7) << int(Qt::NoModifier) << false;
    }

    void windowKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        parametros(db, "SP", saoPaulo);
        insere(db, "TB_MOVIMENTO_MUNICIPIO", mes(saoPaulo, "3", "2"));
        MessageRecorder messages;
        TFrmExportaDados window(db, QDir::tempPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // BbtGera starts disabled because the one month is not checked yet.
        QVERIFY(window.minimumWidth() >= 420);
        QVERIFY(!window.BbtGera->isEnabled());
        QCOMPARE(window.BbtGera->toolTip(), QString("Pesquisar"));
        QTest::keyClick(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(window.isVisible(), !closes);
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(!window.findChild<TFrmResultadoIntercambio *>());
    }

    void importListsTheStatesFilesAndSummarizes()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        parametros(db, "SP", 0);
        QTemporaryDir dir;
        // The same movement content is written under all four names. The balance-named copies fail
        // the header check, and the RJ file is another state's.
        const QByteArray good = arquivo(
            movimento,
            {{"2001", "SP", "3550308", "3", "1", "", "", "", "", "2", "", "", "", "", ""}});
        grava(dir.filePath("SP2001355030TB_MOVIMENTO.TXT"), good);
        grava(dir.filePath("sp2001355030tb_saldo_inicial.txt"), good);
        grava(dir.filePath("SP2001355030TB_SALDO_INICIAL.TXT"), good);
        grava(dir.filePath("RJ2001330455TB_MOVIMENTO.TXT"), good);
        MessageRecorder messages;
        TFrmImportaDados window(db, dir.path());
        window.show();
        // The RJ file is left out, and the lowercase name comes after the two uppercase ones.
        QCOMPARE(itens(window.CheckArquivos),
                 QStringList({"SP2001355030TB_MOVIMENTO.TXT", "SP2001355030TB_SALDO_INICIAL.TXT",
                              "sp2001355030tb_saldo_inicial.txt"}));
        for (const QString &name : itens(window.CheckArquivos))
            marca(window.CheckArquivos, name);
        QTest::keyClick(&window, Qt::Key_F7);
        QVERIFY(messages.texts().isEmpty());
        auto *resultado = window.findChild<TFrmResultadoIntercambio *>();
        QVERIFY(resultado);
        QTRY_VERIFY(resultado->isVisible());
        // The summary counts one import, one refusal and one ignored file, and the three result
        // rows keep that order.
        QCOMPARE(resultado->windowTitle(), QString("Importação Concluída com arquivos recusados"));
        QCOMPARE(resultado->LblSumario->text(),
                 QString("Importação Concluída com arquivos recusados\n1 arquivo importado (1 "
                         "registro), 1 recusado, 1 ignorado"));
        QCOMPARE(resultado->ListaResultado->topLevelItemCount(), 3);
        QCOMPARE(resultado->ListaResultado->topLevelItem(0)->text(1), QString("importado"));
        QCOMPARE(resultado->ListaResultado->topLevelItem(1)->text(1), QString("recusado"));
        QCOMPARE(resultado->ListaResultado->topLevelItem(2)->text(1), QString("ignorado"));
        QTemporaryDir saved;
        QVERIFY(resultado->salva(saved.filePath("resultado.txt")));
        const QStringList text = QString::fromUtf8(le(saved.filePath("resultado.txt"))).split('\n');
        QCOMPARE(text[3], QString("SP2001355030TB_MOVIMENTO.TXT\timportado\t1\t"));
        QVERIFY(text[4].startsWith("SP2001355030TB_SALDO_INICIAL.TXT\trecusado\t0\to cabeçalho"));
        QCOMPARE(linhas(db, "TB_MOVIMENTO_MUNICIPIO", "1", "NU_MES_COMPET, VL_SALDO_ANTERIOR"),
                 QStringList({"3|1"}));
        // After the run the import button is disabled and the files are unchecked again.
        QVERIFY(!window.BbtImporta->isEnabled());
        QCOMPARE(window.CheckArquivos->item(0)->checkState(), Qt::Unchecked);
    }

    // The window tells the last import and undoes it once the user confirms.
    void theLastImportIsUndoneFromTheWindow()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        parametros(db, "SP", 0);
        // An existing March row with VL_REC_GASTOS 99 is the one row the import replaces; it
        // becomes the "1 linha guardada" that undo restores.
        insere(db, "TB_MOVIMENTO_MUNICIPIO",
               with(mes(saoPaulo, "3", "2"), {{"VL_REC_GASTOS", 99.0}}));
        const QStringList antes = todas(db);
        QTemporaryDir dir;
        grava(dir.filePath("SP2001355030TB_MOVIMENTO.TXT"),
              arquivo(
                  movimento,
                  {{"2001", "SP", "3550308", "3", "1", "", "", "", "", "2", "", "", "", "", ""},
                   {"2001", "SP", "3550308", "4", "1", "", "", "", "", "2", "", "", "", "", ""}}));
        MessageRecorder messages;
        TFrmImportaDados window(db, dir.path());
        window.show();
        QCOMPARE(window.LblUltima->text(), QString("Nenhuma importação a desfazer."));
        QVERIFY(!window.BbtDesfaz->isEnabled());
        marca(window.CheckArquivos, "SP2001355030TB_MOVIMENTO.TXT");
        QTest::keyClick(&window, Qt::Key_F7);
        auto *resultado = window.findChild<TFrmResultadoIntercambio *>();
        QVERIFY(resultado);
        resultado->close();
        const QStringList importado = todas(db);
        QVERIFY(importado != antes);
        // The date is formatted with the default locale in the same pattern the window uses, so
        // the label can be matched.
        const QString hoje = QLocale().toString(QDate::currentDate(), "dd/MM/yyyy");
        QVERIFY2(window.LblUltima->text().startsWith("Última importação: " + hoje + " às ")
                     && window.LblUltima->text().endsWith(": 1 arquivo, 2 meses"),
                 qPrintable(window.LblUltima->text()));
        QVERIFY(window.BbtDesfaz->isEnabled());
        captura(&window, "importa-desfazer");

        // The confirmation is answered no: one question is shown and the rows stay as imported.
        messages.answer({false});
        QTest::mouseClick(window.BbtDesfaz, Qt::LeftButton);
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts()[0].startsWith("Desfazer a importação de " + hoje)
                     && messages.texts()[0].contains("(1 linha guardada)"),
                 qPrintable(messages.texts()[0]));
        QCOMPARE(todas(db), importado);

        messages.clear();
        // Answered yes: the question is followed by a second message telling the undo, and the
        // rows return to how they were before the import.
        messages.answer({true});
        QTest::mouseClick(window.BbtDesfaz, Qt::LeftButton);
        QCOMPARE(messages.texts().size(), 2);
        QVERIFY2(messages.texts()[1].startsWith("Importação de " + hoje)
                     && messages.texts()[1].endsWith(" desfeita."),
                 qPrintable(messages.texts()[1]));
        QCOMPARE(todas(db), antes);
        QCOMPARE(window.LblUltima->text(), QString("Nenhuma importação a desfazer."));
        QVERIFY(!window.BbtDesfaz->isEnabled());
    }

    // Six hundred files: ticked with one key press, imported under a progress dialog whose
    // Cancelar stops the run between files, keeping what was imported.
    void manyFilesAreTickedAtOnceAndTheRunCanBeCancelled()
    {
        // 150 cities with four files each give the 600 listed files; each file holds one row.
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        parametros(db, "SP", 0);
        QTemporaryDir dir;
        QStringList cidades;
        {
            Transaction tx(db, Transaction::ReadOnly);
            Statement st(db,
                         "select first 150 CO_SEQ_CIDADE, CO_MUNICIPIO_IBGE from TB_CIDADE "
                         "where CO_UF = 'SP' order by 1");
            st.execute(tx);
            while (st.next()) {
                const QString c = st.value(0).toString();
                const QString prefixo = dir.filePath("SP2001" + st.value(1).toString());
                grava(prefixo + "TB_MOVIMENTO.TXT",
                      arquivo(
                          movimento,
                          {{"2001", "SP", c, "3", "1", "", "", "", "", "2", "", "", "", "", ""}}));
                grava(prefixo + "TB_SALDO_INICIAL.TXT",
                      arquivo(saldo, {{"2001", "SP", c, "100", "1"}}));
                grava(prefixo + "TB_EXECUCAO_FISICA.TXT",
                      arquivo(execucao, {{"2001", "SP", c, "3", "", "1", "2", "1,5", "3", "M"}}));
                grava(prefixo + "TB_FONTE_COMPROVACAO.TXT",
                      arquivo(fonte, {{"2001", "SP", c, "3", "", "N", "", "NF", "1", "", "3"}}));
            }
        }
        MessageRecorder messages;
        TFrmImportaDados window(db, dir.path());
        window.show();
        QCOMPARE(window.CheckArquivos->count(), 600);
        auto *todos = window.findChild<QPushButton *>("BbtMarcaTodos");
        QVERIFY(todos);
        todos->setFocus();
        // Space on the focused BbtMarcaTodos checks every item at once and enables the import.
        QTest::keyClick(todos, Qt::Key_Space);
        QVERIFY(window.BbtImporta->isEnabled());
        for (int i = 0; i < window.CheckArquivos->count(); ++i)
            QCOMPARE(window.CheckArquivos->item(i)->checkState(), Qt::Checked);
        window.findChild<QPushButton *>("BbtDesmarcaTodos")->click();
        QVERIFY(!window.BbtImporta->isEnabled());
        todos->click();
        captura(&window, "importa-600");

        // Cancelar pressed while the run is under way.
        int vistos = 0;
        // A zero-interval timer fires whenever events are processed during the run. It acts once,
        // through vistos, after the progress value reaches 100, and clicks the dialog's button to
        // cancel.
        QTimer cancela;
        connect(&cancela, &QTimer::timeout, &window, [&] {
            auto *progresso = window.findChild<QProgressDialog *>("Progresso");
            if (progresso && progresso->value() >= 100 && vistos++ == 0) {
                progresso->show(); // it shows itself only after half a second
                captura(progresso, "importa-progresso");
                QTest::mouseClick(progresso->findChild<QPushButton *>(), Qt::LeftButton);
            }
        });
        cancela.start(0);
        // Returns only after the run stops, so the timer is stopped once the cancelled run is
        // over.
        QTest::keyClick(&window, Qt::Key_F7);
        cancela.stop();
        auto *resultado = window.findChild<TFrmResultadoIntercambio *>();
        QVERIFY(resultado);
        QCOMPARE(resultado->windowTitle(), QString("Importação Cancelada"));
        QTRY_VERIFY(resultado->isVisible());
        captura(resultado, "importa-resultado");
        // One result row per file read. Since every file holds one row, the rows in the database
        // across all tables must equal that count, and the remaining 600 - importados files are
        // the ones reported as not read.
        const int importados = resultado->ListaResultado->topLevelItemCount();
        QVERIFY2(importados >= 100 && importados < 600, qPrintable(QString::number(importados)));
        QVERIFY(resultado->LblSumario->text().contains(
            QString("cancelada pelo usuário: %1 de 600 arquivos não foram lidos")
                .arg(600 - importados)));
        int linhasNoBanco = 0;
        for (const auto &[table, order] : tabelas)
            linhasNoBanco += linhas(db, table, order).size();
        QCOMPARE(linhasNoBanco, importados);
        QVERIFY(messages.texts().isEmpty());
    }
};

QTEST_MAIN(TestJanelas)
#include "tst_janelas.moc"
