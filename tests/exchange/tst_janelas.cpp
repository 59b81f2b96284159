#include "Fixture.h"
#include "MessageRecorder.h"
#include "TestDatabase.h"

#include "exchange/UExportaDados.h"
#include "exchange/UImportaDados.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QToolButton>
#include <QtTest>

using namespace fixture;

namespace {

QStringList itens(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

void marca(QListWidget *list, const QString &name)
{
    list->findItems(name, Qt::MatchExactly).first()->setCheckState(Qt::Checked);
}

} // namespace

// The export and import windows driven by keys over real databases and files.
class TestJanelas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void exportWritesTheCheckedMonths()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        parametros(db, "SP", saoPaulo);
        for (const QString &m : QStringList {"3", "4"})
            insere(db, "TB_MOVIMENTO_MUNICIPIO", mes(saoPaulo, m, "2"));
        insere(db, "TB_MOVIMENTO_MUNICIPIO", mes(saoPaulo, "5", "1"));
        QTemporaryDir dir;
        const QString target = dir.filePath("export");
        MessageRecorder messages;
        TFrmExportaDados window(db, target);
        window.show();
        QCOMPARE(window.LblMunicipio->text(), QString("Município : São Paulo"));
        QCOMPARE(itens(window.CheckMes), QStringList({"Março", "Abril"}));
        QTest::keyClick(&window, Qt::Key_F7); // nothing checked: nothing happens
        QVERIFY(messages.texts().isEmpty());
        marca(window.CheckMes, "Abril");
        QVERIFY(window.BbtGera->isEnabled());
        QTest::keyClick(&window, Qt::Key_F7);
        QCOMPARE(messages.texts(),
                 QStringList({QString("Arquivos Gerados no diretório \"%1\"").arg(target)}));
        QCOMPARE(QDir(target).entryList(QDir::Files),
                 QStringList({"SP2001355030TB_MOVIMENTO.TXT"}));
        QCOMPARE(linhas(db, "TB_MOVIMENTO_MUNICIPIO", "1", "NU_MES_COMPET, SITUACAO"),
                 QStringList({"3|2", "4|3", "5|1"}));
        QCOMPARE(window.CheckMes->count(), 0);
        QVERIFY(!window.CheckMes->isEnabled());
        QVERIFY(!window.BbtGera->isEnabled());
    }

    void exportWithoutMonthsCloses()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        parametros(db, "SP", 0);
        MessageRecorder messages;
        TFrmExportaDados window(db, QDir::tempPath());
        window.show();
        QCOMPARE(messages.texts(), QStringList({"Sem movimento pra exportar"}));
        QTRY_VERIFY(!window.isVisible());
    }

    void importListsTheStatesFilesAndSummarizes()
    {
        TestDatabase tdb;
        Database db;
        db.attach(tdb.settings());
        parametros(db, "SP", 0);
        QTemporaryDir dir;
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
        QCOMPARE(itens(window.CheckArquivos),
                 QStringList({"SP2001355030TB_MOVIMENTO.TXT", "SP2001355030TB_SALDO_INICIAL.TXT",
                              "sp2001355030tb_saldo_inicial.txt"}));
        for (const QString &name : itens(window.CheckArquivos))
            marca(window.CheckArquivos, name);
        QTest::keyClick(&window, Qt::Key_F7);
        QCOMPARE(messages.texts().size(), 1);
        const QStringList lines = messages.texts().first().split('\n');
        QCOMPARE(lines.mid(0, 3),
                 QStringList({"Importação Concluída", "",
                              "SP2001355030TB_MOVIMENTO.TXT: importado (1 registro)"}));
        QVERIFY(lines[3].startsWith("SP2001355030TB_SALDO_INICIAL.TXT: recusado"));
        QVERIFY(lines[4].startsWith("sp2001355030tb_saldo_inicial.txt: ignorado"));
        QCOMPARE(linhas(db, "TB_MOVIMENTO_MUNICIPIO", "1", "NU_MES_COMPET, VL_SALDO_ANTERIOR"),
                 QStringList({"3|1"}));
        QVERIFY(!window.BbtImporta->isEnabled());
        QCOMPARE(window.CheckArquivos->item(0)->checkState(), Qt::Unchecked);
    }
};

QTEST_MAIN(TestJanelas)
#include "tst_janelas.moc"
