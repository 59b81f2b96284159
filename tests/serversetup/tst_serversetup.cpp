#include "AptInstallLibrary.h"
#include "FakePlatform.h"
#include "Mainf.h"

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(TForm1::Mode)
Q_DECLARE_METATYPE(PlatformKind)

namespace {

const QString flag = QStringLiteral("SOFTWARE/NORBELL/MEDRA/1.00.000/InstallInterBase6");
const QString otherValue = QStringLiteral("SOFTWARE/NORBELL/MEDRA/1.00.000/Pasta");
const QString askInstall = QStringLiteral(
    "ask Instalação do Firebird Server 3: É extremamente recomendável instalar o Firebird "
    "Server 3 para o correto funcionamento do MEDRA.\nDeseja instalar o Firebird Server 3?");
const QString askUninstall
    = QStringLiteral("ask Desinstalação do Firebird Server 3: Deseja desinstalar o Firebird "
                     "Server 3?");
const QString installRun
    = QStringLiteral("install 42 /cd/firebird /var/lib/medra/firebird fbuninst.txt");
const QString uninstallRun = QStringLiteral("uninstall /var/lib/medra/firebird/fbuninst.000");
const QString writeFlag = QStringLiteral("write SOFTWARE/NORBELL/MEDRA/1.00.000/"
                                         "InstallInterBase6=1");
const QStringList stopServices {"service stop FirebirdGuardian", "wait 1000",
                                "service stop FirebirdServer", "wait 1000"};
const QStringList stopProcesses {"terminate 100", "wait 1000", "terminate 300", "wait 1000"};
const QList<ProcessList::Process> serverRunning {
    {100, "/opt/fb/bin/fbguard"}, {200, "/usr/bin/bash"}, {300, "/opt/fb/bin/firebird"}};

QStringList registryLines(const QMap<QString, QString> &registry)
{
    QStringList lines;
    for (auto it = registry.cbegin(); it != registry.cend(); ++it)
        lines << it.key() + QLatin1Char('=') + it.value();
    return lines;
}

// The window closes itself when its work has ended; the library is released when it goes.
void runToEnd(std::unique_ptr<TForm1> &form)
{
    QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 10000);
    form.reset();
}

} // namespace

class TestServerSetup : public QObject {
    Q_OBJECT
private slots:
    void cases_data();
    void cases();
    void statusRepaintsOnlyOnChange();
    void commandLineOtherThanTheTwo_data();
    void commandLineOtherThanTheTwo();
    void aptStatusLines_data();
    void aptStatusLines();
};

void TestServerSetup::cases_data()
{
    QTest::addColumn<TForm1::Mode>("mode");
    QTest::addColumn<PlatformKind>("kind");
    QTest::addColumn<QStringList>("registryBefore");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("runStatus");
    QTest::addColumn<QStringList>("failingLaunches");
    QTest::addColumn<bool>("registryWritable");
    QTest::addColumn<QStringList>("expectedCalls");
    QTest::addColumn<QStringList>("registryAfter");
    QTest::addColumn<bool>("goesOn");

    const auto install = TForm1::Mode::Install;
    const auto uninstall = TForm1::Mode::Uninstall;
    const auto services = PlatformKind::Services;
    const auto processes = PlatformKind::Processes;
    const QStringList flagSet {flag + "=1"};

    QTest::newRow("install, yes: services stopped, run, guardian started, flag written")
        << install << services << QStringList() << true << 0 << QStringList() << true
        << QStringList {"addOption 1001", askInstall} + stopServices
            + QStringList {installRun, "service start FirebirdGuardian", "wait 1000", writeFlag,
                           "release 42"}
        << flagSet << true;
    QTest::newRow("install, no: option set created and released, nothing else")
        << install << services << QStringList() << false << 0 << QStringList() << true
        << QStringList {"addOption 1001", askInstall, "release 42"} << QStringList() << false;
    QTest::newRow("install without a service manager: processes, guardian listed first")
        << install << processes << QStringList() << true << 0 << QStringList() << true
        << QStringList {"addOption 1001", askInstall} + stopProcesses
            + QStringList {installRun, "open /opt/fb/bin/fbguard -forever", "wait 1000", writeFlag,
                           "release 42"}
        << flagSet << true;
    QTest::newRow("library status reported with its own text, the sequence goes on")
        << install << services << QStringList() << true << 7 << QStringList() << true
        << QStringList {"addOption 1001", askInstall} + stopServices
            + QStringList {installRun,
                           "show : Falha 7 no conjunto 42",
                           "service start FirebirdGuardian",
                           "wait 1000",
                           writeFlag,
                           "release 42"}
        << flagSet << true;
    QTest::newRow("service command that cannot be launched: Erro, and on")
        << install << services << QStringList() << true << 0
        << QStringList {"stop FirebirdGuardian"} << true
        << QStringList {"addOption 1001",  askInstall,  "service stop FirebirdGuardian",
                        "show Erro: Erro", "wait 1000", "service stop FirebirdServer",
                        "wait 1000",       installRun,  "service start FirebirdGuardian",
                        "wait 1000",       writeFlag,   "release 42"}
        << flagSet << true;
    QTest::newRow("flag that cannot be written: Erro Registro")
        << install << services << QStringList() << true << 0 << QStringList() << false
        << QStringList {"addOption 1001", askInstall} + stopServices
            + QStringList {installRun, "service start FirebirdGuardian", "wait 1000",
                           writeFlag,  "show Erro: Erro Registro",       "release 42"}
        << QStringList() << true;
    QTest::newRow("uninstall without the product key: no stop, nothing deleted")
        << uninstall << services << QStringList {"SOFTWARE/OUTRA/Chave=1"} << true << 0
        << QStringList() << true
        << QStringList {"addOption 1001", askUninstall, uninstallRun, "release 42"}
        << QStringList {"SOFTWARE/OUTRA/Chave=1"} << true;
    QTest::newRow("uninstall, key without the flag: silent end")
        << uninstall << services << QStringList {otherValue + "=1"} << true << 0 << QStringList()
        << true << QStringList() << QStringList {otherValue + "=1"} << false;
    QTest::newRow("uninstall, flag not a number: silent end")
        << uninstall << services << QStringList {flag + "=sim"} << true << 0 << QStringList()
        << true << QStringList() << QStringList {flag + "=sim"} << false;
    QTest::newRow("uninstall with the flag: server stopped first, maker key removed")
        << uninstall << services
        << QStringList {flag + "=1", otherValue + "=1", "SOFTWARE/NORBELL/OUTRO/X=2"} << true << 0
        << QStringList() << true
        << stopServices
            + QStringList {"addOption 1001", askUninstall, uninstallRun,
                           "deleteKey SOFTWARE/NORBELL", "release 42"}
        << QStringList() << true;
    QTest::newRow("uninstall with the flag, no: the stopped server stays stopped")
        << uninstall << services << flagSet << false << 0 << QStringList() << true
        << stopServices + QStringList {"addOption 1001", askUninstall, "release 42"} << flagSet
        << false;
    QTest::newRow("uninstall, flag 0: no stop, key removed after the run")
        << uninstall << services << QStringList {flag + "=0"} << true << 0 << QStringList() << true
        << QStringList {"addOption 1001", askUninstall, uninstallRun, "deleteKey SOFTWARE/NORBELL",
                        "release 42"}
        << QStringList() << true;
    QTest::newRow("uninstall without a service manager: processes, only the value removed")
        << uninstall << processes << QStringList {flag + "=1", otherValue + "=1"} << true << 0
        << QStringList() << true
        << stopProcesses
            + QStringList {"addOption 1001", askUninstall, uninstallRun,
                           "deleteValue SOFTWARE/NORBELL/MEDRA/1.00.000/InstallInterBase6",
                           "release 42"}
        << QStringList {otherValue + "=1"} << true;
    QTest::newRow("uninstall, registry not writable: Erro Registro")
        << uninstall << services << flagSet << true << 0 << QStringList() << false
        << stopServices + QStringList {"addOption 1001",
                                       askUninstall,
                                       uninstallRun,
                                       "deleteKey SOFTWARE/NORBELL",
                                       "show Erro: Erro Registro",
                                       "release 42"}
        << flagSet << true;
    QTest::newRow("system unknown: message, idle window, nothing else")
        << install << PlatformKind::Unknown << QStringList() << true << 0 << QStringList() << true
        << QStringList {"show : Erro detectando Sistema Operacional"} << QStringList() << true;
}

void TestServerSetup::cases()
{
    QFETCH(TForm1::Mode, mode);
    QFETCH(PlatformKind, kind);
    QFETCH(QStringList, registryBefore);
    QFETCH(bool, answer);
    QFETCH(int, runStatus);
    QFETCH(QStringList, failingLaunches);
    QFETCH(bool, registryWritable);
    QFETCH(QStringList, expectedCalls);
    QFETCH(QStringList, registryAfter);
    QFETCH(bool, goesOn);

    FakePlatform fake;
    fake.kind = kind;
    for (const QString &line : registryBefore)
        fake.registry[line.section('=', 0, 0)] = line.section('=', 1);
    fake.answer = answer;
    fake.runStatus = runStatus;
    fake.failingLaunches = failingLaunches;
    fake.registryWritable = registryWritable;
    fake.running = serverRunning;

    auto form = std::make_unique<TForm1>(fake.platform(), mode);
    QCOMPARE(form->FormCreate(), goesOn);
    if (kind == PlatformKind::Unknown) {
        QVERIFY(form->isVisible());
        QTest::qWait(100);
        QVERIFY(form->isVisible());
        QVERIFY(form->findChild<QLabel *>("Label1")->text().isEmpty());
    } else if (goesOn) {
        QVERIFY(form->isVisible());
        runToEnd(form);
    }
    form.reset();
    QCOMPARE(fake.calls, expectedCalls);
    QCOMPARE(registryLines(fake.registry), registryAfter);
}

// The library runs on the window's thread; the label is repainted when its text changes and
// only then, the gauge follows the value, and the window stays alive between reports.
void TestServerSetup::statusRepaintsOnlyOnChange()
{
    FakePlatform fake;
    fake.progress = {{0, "Lendo listas de pacotes"},
                     {0, "Lendo listas de pacotes"},
                     {35, "Lendo listas de pacotes"},
                     {70, "Configurando firebird3.0-server"},
                     {70, "Configurando firebird3.0-server"}};
    auto form = std::make_unique<TForm1>(fake.platform(), TForm1::Mode::Uninstall);
    auto *label = form->findChild<QLabel *>("Label1");
    auto *gauge = form->findChild<QProgressBar *>("CGauge1");
    QVERIFY(label && gauge);
    QCOMPARE(form->size(), QSize(383, 93));
    QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);

    int paints = 0;
    struct PaintCounter : QObject {
        int *count;
        bool eventFilter(QObject *, QEvent *event) override
        {
            *count += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    counter.count = &paints;
    label->installEventFilter(&counter);
    QStringList seen;
    fake.afterReport = [&] {
        seen << QStringLiteral("%1 %2 %3 %4")
                    .arg(label->text())
                    .arg(gauge->value())
                    .arg(paints > 0)
                    .arg(QThread::currentThread() == form->thread());
        paints = 0;
    };
    QVERIFY(form->FormCreate());
    QCOMPARE(label->toolTip(), QStringLiteral("Desinstalando Firebird Server 3..."));
    runToEnd(form);
    QCOMPARE(
        seen,
        (QStringList {"Lendo listas de pacotes 0 1 1", "Lendo listas de pacotes 0 0 1",
                      "Lendo listas de pacotes 35 0 1", "Configurando firebird3.0-server 70 1 1",
                      "Configurando firebird3.0-server 70 0 1"}));
}

void TestServerSetup::commandLineOtherThanTheTwo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("upper case") << QStringList {"/INSTALL"};
    QTest::newRow("mixed case") << QStringList {"/Uninstall"};
    QTest::newRow("trailing blank") << QStringList {"/install "};
    QTest::newRow("two arguments") << QStringList {"/uninstall", "/install"};
    QTest::newRow("without the slash") << QStringList {"install"};
}

void TestServerSetup::commandLineOtherThanTheTwo()
{
    QFETCH(QStringList, arguments);
    QProcess program;
    program.start(QStringLiteral(SERVERSETUP_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAll(), QByteArray());
}

void TestServerSetup::aptStatusLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("text");
    using S = AptInstallLibrary::StatusLine;
    QTest::newRow("package step") << "pmstatus:firebird3.0-server:42.8571:Configurando "
                                     "firebird3.0-server (amd64)"
                                  << int(S::Progress) << 42
                                  << "Configurando firebird3.0-server (amd64)";
    QTest::newRow("download") << "dlstatus:1:9.5:Obtendo arquivo 1 de 2" << int(S::Download) << 9
                              << "Obtendo arquivo 1 de 2";
    QTest::newRow("error with a colon in its text") << "pmerror:/cd/x.deb:50:dependência: libfoo"
                                                    << int(S::Error) << 50 << "dependência: libfoo";
    QTest::newRow("ordinary output") << "Reading package lists..." << int(S::Other) << 0 << "";
    QTest::newRow("percent not a number") << "pmstatus:x:abc:texto" << int(S::Other) << 0 << "";
    QTest::newRow("percent past the end")
        << "pmstatus:x:130:fim" << int(S::Progress) << 100 << "fim";
}

void TestServerSetup::aptStatusLines()
{
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(int, percent);
    QFETCH(QString, text);
    const AptInstallLibrary::StatusLine parsed = AptInstallLibrary::parseStatusLine(line);
    QCOMPARE(int(parsed.kind), kind);
    QCOMPARE(parsed.percent, percent);
    QCOMPARE(parsed.text, text);
}

QTEST_MAIN(TestServerSetup)
#include "tst_serversetup.moc"
