/*
 * Tests the Firebird set-up window, TForm1, in install and uninstall modes. Most cases hand it a
 * FakePlatform and compare the fake's recorded calls and registry afterwards with expected lists.
 * Others run the built program with unaccepted command lines, parse apt status lines, stop real
 * servers inside Linux namespaces, answer a real message box, and exercise SettingsRegistry and an
 * apt uninstall with nothing to remove. The constants in the anonymous namespace are the exact
 * lines the fake records, so a change to a question's wording or a call's arguments must be
 * mirrored there.
 */
#include "AptInstallLibrary.h"
#include "FakePlatform.h"
#include "LinuxPlatform.h"
#include "Mainf.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/mount.h>
#include <unistd.h>

#include <memory>

// These types are registered so QTest data columns and QFETCH can carry them.
Q_DECLARE_METATYPE(TForm1::Mode)
Q_DECLARE_METATYPE(PlatformKind)
Q_DECLARE_METATYPE(ProcessList::Process)

namespace {

// flag is the value the program reads and writes; otherValue lives under the same key, to make a
// key that exists without the flag.
const QString flag = QStringLiteral("SOFTWARE/NORBELL/MEDRA/1.00.000/InstallInterBase6");
const QString otherValue = QStringLiteral("SOFTWARE/NORBELL/MEDRA/1.00.000/Pasta");
const QString askInstall = QStringLiteral(
    "ask Instalação do Firebird Server 3: É extremamente recomendável instalar o Firebird "
    "Server 3 para o correto funcionamento do MEDRA.\nDeseja instalar o Firebird Server 3?");
const QString askUninstall
    = QStringLiteral("ask Desinstalação do Firebird Server 3: Deseja desinstalar o Firebird "
                     "Server 3?");
// 42 is the handle the fake's addOption hands out, and the folders are those of
// FakePlatform::platform.
const QString installRun
    = QStringLiteral("install 42 /cd/firebird /var/lib/medra/firebird fbuninst.txt");
const QString uninstallRun = QStringLiteral("uninstall /var/lib/medra/firebird/fbuninst.000");
const QString writeFlag = QStringLiteral("write SOFTWARE/NORBELL/MEDRA/1.00.000/"
                                         "InstallInterBase6=1");
// Services are stopped guardian first, then server, each followed by a one-second wait.
const QStringList stopServices {"service stop FirebirdGuardian", "wait 1000",
                                "service stop FirebirdServer", "wait 1000"};
// Without a service manager the same order holds by process: the package's guardian 100, then its
// server 300.
const QStringList stopProcesses {"terminate 100", "wait 1000", "terminate 300", "wait 1000"};
// Another copy of the server (another user's, on another port) is listed first; the
// package's server is the one in its pid file (300), under its guardian (100).
const QList<ProcessList::Process> serverRunning {{40, 1, "/opt/fb/bin/fbguard"},
                                                 {50, 40, "/opt/fb/bin/firebird"},
                                                 {100, 1, "/opt/fb/bin/fbguard"},
                                                 {200, 1, "/usr/bin/bash"},
                                                 {300, 100, "/opt/fb/bin/firebird"}};
const QString installTitle = QStringLiteral("Instalação do Firebird Server 3");

// QMap iterates in key order, so expected registry lists must be written sorted by key.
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
    // QTRY_VERIFY_WITH_TIMEOUT keeps processing events for up to ten seconds while the window
    // works.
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
    void stopTouchesOnlyThePackagesServer_data();
    void stopTouchesOnlyThePackagesServer();
    void stopLeavesAnotherRunningServerAlone();
    void questionDefaultsToNo();
    void registryFileGoesWithItsLastKey();
    void uninstallWithNothingToRemoveLeavesNoFolder();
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

    // A Yes to install asks first, stops both services, runs the install, starts the guardian,
    // waits, writes the flag as 1 and releases the option set.
    QTest::newRow("install, yes: services stopped, run, guardian started, flag written")
        << install << services << QStringList() << true << 0 << QStringList() << true
        << QStringList {"addOption 1001", askInstall} + stopServices
            + QStringList {installRun, "service start FirebirdGuardian", "wait 1000", writeFlag,
                           "release 42"}
        << flagSet << true;
    // A No still creates and releases the option set, and FormCreate returns false, so the window
    // is never shown.
    QTest::newRow("install, no: option set created and released, nothing else")
        << install << services << QStringList() << false << 0 << QStringList() << true
        << QStringList {"addOption 1001", askInstall, "release 42"} << QStringList() << false;
    // Without services the package's processes are terminated, and the guardian is started by
    // opening it with -forever.
    QTest::newRow("install without a service manager: the package's guardian and server")
        << install << processes << QStringList() << true << 0 << QStringList() << true
        << QStringList {"addOption 1001", askInstall} + stopProcesses
            + QStringList {installRun, "open /opt/fb/bin/fbguard -forever", "wait 1000", writeFlag,
                           "release 42"}
        << flagSet << true;
    // A run status of 7 is shown with the library's own text under the install title, and the
    // steps after the run still happen.
    QTest::newRow("library status reported with its own text, the sequence goes on")
        << install << services << QStringList() << true << 7 << QStringList() << true
        << QStringList {"addOption 1001", askInstall} + stopServices
            + QStringList {installRun,
                           "show " + installTitle + ": Falha 7 no conjunto 42",
                           "service start FirebirdGuardian",
                           "wait 1000",
                           writeFlag,
                           "release 42"}
        << flagSet << true;
    // The failed launch is reported right after its call and before its wait; every later step is
    // unchanged.
    QTest::newRow("service command that cannot be launched: Erro, and on")
        << install << services << QStringList() << true << 0
        << QStringList {"stop FirebirdGuardian"} << true
        << QStringList {"addOption 1001",  askInstall,  "service stop FirebirdGuardian",
                        "show Erro: Erro", "wait 1000", "service stop FirebirdServer",
                        "wait 1000",       installRun,  "service start FirebirdGuardian",
                        "wait 1000",       writeFlag,   "release 42"}
        << flagSet << true;
    // The write is tried and refused, so the registry stays empty and the error comes before the
    // release.
    QTest::newRow("flag that cannot be written: Erro Registro")
        << install << services << QStringList() << true << 0 << QStringList() << false
        << QStringList {"addOption 1001", askInstall} + stopServices
            + QStringList {installRun, "service start FirebirdGuardian", "wait 1000",
                           writeFlag,  "show Erro: Erro Registro",       "release 42"}
        << QStringList() << true;
    // With only an unrelated key, the uninstall runs with no stop and no deletion, and that key
    // survives.
    QTest::newRow("uninstall without the product key: no stop, nothing deleted")
        << uninstall << services << QStringList {"SOFTWARE/OUTRA/Chave=1"} << true << 0
        << QStringList() << true
        << QStringList {"addOption 1001", askUninstall, uninstallRun, "release 42"}
        << QStringList {"SOFTWARE/OUTRA/Chave=1"} << true;
    // A key that exists but has no flag ends at once: no call at all, not even addOption, and
    // FormCreate returns false.
    QTest::newRow("uninstall, key without the flag: silent end")
        << uninstall << services << QStringList {otherValue + "=1"} << true << 0 << QStringList()
        << true << QStringList() << QStringList {otherValue + "=1"} << false;
    // A flag that is not a number reads as absent, with the same silent end.
    QTest::newRow("uninstall, flag not a number: silent end")
        << uninstall << services << QStringList {flag + "=sim"} << true << 0 << QStringList()
        << true << QStringList() << QStringList {flag + "=sim"} << false;
    // With the flag at 1 the server is stopped before the option set and the question. The
    // deleteKey line removes every value under its key, the OUTRO one included, leaving the
    // registry empty.
    QTest::newRow("uninstall with the flag: server stopped first, maker key removed")
        << uninstall << services
        << QStringList {flag + "=1", otherValue + "=1", "SOFTWARE/NORBELL/OUTRO/X=2"} << true << 0
        << QStringList() << true
        << stopServices
            + QStringList {"addOption 1001", askUninstall, uninstallRun,
                           "deleteKey SOFTWARE/NORBELL", "release 42"}
        << QStringList() << true;
    // A No after the stop does not restart the server; the flag remains.
    QTest::newRow("uninstall with the flag, no: the stopped server stays stopped")
        << uninstall << services << flagSet << false << 0 << QStringList() << true
        << stopServices + QStringList {"addOption 1001", askUninstall, "release 42"} << flagSet
        << false;
    // A flag of 0 skips the stop, but the key is still deleted after the run.
    QTest::newRow("uninstall, flag 0: no stop, key removed after the run")
        << uninstall << services << QStringList {flag + "=0"} << true << 0 << QStringList() << true
        << QStringList {"addOption 1001", askUninstall, uninstallRun, "deleteKey SOFTWARE/NORBELL",
                        "release 42"}
        << QStringList() << true;
    // In process mode only the flag value is deleted, so otherValue remains.
    QTest::newRow("uninstall without a service manager: processes, only the value removed")
        << uninstall << processes << QStringList {flag + "=1", otherValue + "=1"} << true << 0
        << QStringList() << true
        << stopProcesses
            + QStringList {"addOption 1001", askUninstall, uninstallRun,
                           "deleteValue SOFTWARE/NORBELL/MEDRA/1.00.000/InstallInterBase6",
                           "release 42"}
        << QStringList {otherValue + "=1"} << true;
    // The refused deleteKey is reported, and all values stay.
    QTest::newRow("uninstall, registry not writable: Erro Registro")
        << uninstall << services << flagSet << true << 0 << QStringList() << false
        << stopServices + QStringList {"addOption 1001",
                                       askUninstall,
                                       uninstallRun,
                                       "deleteKey SOFTWARE/NORBELL",
                                       "show Erro: Erro Registro",
                                       "release 42"}
        << flagSet << true;
    // An unknown system gives one message and nothing else, not even addOption or release.
    // FormCreate still returns true and the window stays open.
    QTest::newRow("system unknown: message, idle window, nothing else")
        << install << PlatformKind::Unknown << QStringList() << true << 0 << QStringList() << true
        << QStringList {"show " + installTitle + ": Erro detectando Sistema Operacional"}
        << QStringList() << true;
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
    // Each "key/name=value" line splits at its first '='; section('=', 1) keeps the rest whole.
    for (const QString &line : registryBefore)
        fake.registry[line.section('=', 0, 0)] = line.section('=', 1);
    fake.answer = answer;
    fake.runStatus = runStatus;
    fake.failingLaunches = failingLaunches;
    fake.registryWritable = registryWritable;
    // Every case sees the same process list, with the package's server, 300, in the pid file.
    fake.running = serverRunning;
    fake.pidInFile = 300;

    // The Platform refers to the fake, which is declared first and so outlives the form.
    auto form = std::make_unique<TForm1>(fake.platform(), mode);
    QCOMPARE(form->FormCreate(), goesOn);
    if (kind == PlatformKind::Unknown) {
        QVERIFY(form->isVisible());
        // The window is still open after 100 ms with an empty label, so no work started.
        QTest::qWait(100);
        QVERIFY(form->isVisible());
        QVERIFY(form->findChild<QLabel *>("Label1")->text().isEmpty());
    } else if (goesOn) {
        QVERIFY(form->isVisible());
        runToEnd(form);
    }
    // The form is destroyed before the comparison, so any call made on its destruction is already
    // in the list; runToEnd has already reset it when the work went on.
    form.reset();
    QCOMPARE(fake.calls, expectedCalls);
    QCOMPARE(registryLines(fake.registry), registryAfter);
}

// The library runs on the window's thread; the label is repainted when its text changes and
// only then, the gauge follows the value, and the window stays alive between reports.
void TestServerSetup::statusRepaintsOnlyOnChange()
{
    FakePlatform fake;
    // Repeated entries check that an unchanged text causes no repaint, and the step from 0 to 35
    // changes only the gauge.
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
    QCOMPARE(form->windowTitle(), QStringLiteral("Desinstalando Firebird Server 3..."));
    QVERIFY(form->windowFlags() & Qt::FramelessWindowHint);

    int paints = 0;
    // The filter counts the label's paint events and returns false, so each event still reaches
    // the label.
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
    // After each report this records the label text, the gauge value, whether the label was
    // painted since the last report, and whether the report ran on the form's thread.
    fake.afterReport = [&] {
        seen << QStringLiteral("%1 %2 %3 %4")
                    .arg(label->text())
                    .arg(gauge->value())
                    .arg(paints > 0)
                    .arg(QThread::currentThread() == form->thread());
        // Resetting the count makes each entry cover only the latest report.
        paints = 0;
    };
    QVERIFY(form->FormCreate());
    QCOMPARE(label->toolTip(), QStringLiteral("Desinstalando Firebird Server 3..."));
    runToEnd(form);
    // Paints appear only for the first report and when the text changes to "Configurando", entries
    // 1 and 4, while the gauge follows 0, 0, 35, 70, 70.
    QCOMPARE(
        seen,
        (QStringList {"Lendo listas de pacotes 0 1 1", "Lendo listas de pacotes 0 0 1",
                      "Lendo listas de pacotes 35 0 1", "Configurando firebird3.0-server 70 1 1",
                      "Configurando firebird3.0-server 70 0 1"}));
}

void TestServerSetup::commandLineOtherThanTheTwo_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Each row is a near miss of an accepted command line: no argument, other case, a trailing
    // blank, two arguments or no slash.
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
    // SERVERSETUP_PROGRAM is a macro holding the path of the built set-up program.
    program.start(QStringLiteral(SERVERSETUP_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // readAll reads the standard output channel, which must stay empty besides the zero exit code.
    QCOMPARE(program.readAll(), QByteArray());
}

void TestServerSetup::aptStatusLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("text");
    using S = AptInstallLibrary::StatusLine;
    // A pmstatus line is package, percent and text. The percent 42.8571 is cut to 42, and the
    // English text is translated with the architecture suffix dropped.
    QTest::newRow("package step") << "pmstatus:firebird3.0-server:42.8571:Configuring "
                                     "firebird3.0-server (amd64)"
                                  << int(S::Progress) << 42 << "Configurando firebird3.0-server";
    QTest::newRow("unpacking") << "pmstatus:libib-util:20:Unpacking libib-util:amd64 (amd64)"
                               << int(S::Progress) << 20 << "Desempacotando libib-util:amd64";
    QTest::newRow("preparing to configure")
        << "pmstatus:firebird3.0-server:60:Preparing to configure firebird3.0-server (amd64)"
        << int(S::Progress) << 60 << "Preparando a configuração de firebird3.0-server";
    QTest::newRow("removal") << "pmstatus:firebird3.0-server:50:Removing firebird3.0-server "
                                "(amd64)"
                             << int(S::Progress) << 50 << "Removendo firebird3.0-server";
    QTest::newRow("dpkg starts") << "pmstatus:dpkg-exec:0:Running dpkg" << int(S::Progress) << 0
                                 << "Executando o gerenciador de pacotes...";
    // A dlstatus line is a download; 9.5 becomes 9.
    QTest::newRow("download") << "dlstatus:1:9.5:Retrieving file 1 of 2" << int(S::Download) << 9
                              << "Obtendo o arquivo 1 de 2";
    // Only the first colons separate fields, so the error text keeps its own colon.
    QTest::newRow("error with a colon in its text") << "pmerror:/cd/x.deb:50:dependência: libfoo"
                                                    << int(S::Error) << 50 << "dependência: libfoo";
    // Text that is no status line, or has a non-numeric percent, parses as Other with 0 and no
    // text.
    QTest::newRow("ordinary output") << "Reading package lists..." << int(S::Other) << 0 << "";
    QTest::newRow("percent not a number") << "pmstatus:x:abc:texto" << int(S::Other) << 0 << "";
    // A percent over 100 is clamped to 100.
    QTest::newRow("percent past the end")
        << "pmstatus:x:130:Installed x (amd64)" << int(S::Progress) << 100 << "x instalado";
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

void TestServerSetup::stopTouchesOnlyThePackagesServer_data()
{
    QTest::addColumn<qint64>("pidInFile");
    QTest::addColumn<QList<ProcessList::Process>>("running");
    QTest::addColumn<QStringList>("stops");

    QTest::newRow("guardian then server, the other copy untouched")
        << qint64(300) << serverRunning << stopProcesses;
    // Pid 0 means no pid file, so nothing is stopped.
    QTest::newRow("no pid file: nothing") << qint64(0) << serverRunning << QStringList();
    // Pid 200 is bash, not the server, so a stale pid touches nothing.
    QTest::newRow("pid file of a server gone, its number now another program's")
        << qint64(200) << serverRunning << QStringList();
    // Pid 40 is a guardian, not a server, so even the other copy's guardian is left alone.
    QTest::newRow("pid file of a server gone, its number now the other copy's guardian")
        << qint64(40) << serverRunning << QStringList();
    // A server whose parent is pid 1 has no guardian to stop, so only the server goes.
    QTest::newRow("server without its guardian: the server alone")
        << qint64(300)
        << QList<ProcessList::Process> {{50, 40, "/opt/fb/bin/firebird"},
                                        {300, 1, "/opt/fb/bin/firebird"}}
        << QStringList {"terminate 300", "wait 1000"};
}

// An uninstall answered No stops the recorded server before the question and nothing else.
void TestServerSetup::stopTouchesOnlyThePackagesServer()
{
    QFETCH(qint64, pidInFile);
    QFETCH(QList<ProcessList::Process>, running);
    QFETCH(QStringList, stops);
    FakePlatform fake;
    fake.kind = PlatformKind::Processes;
    fake.registry[flag] = "1";
    fake.answer = false;
    fake.running = running;
    fake.pidInFile = pidInFile;
    auto form = std::make_unique<TForm1>(fake.platform(), TForm1::Mode::Uninstall);
    // A No makes FormCreate false; the calls are the stops, then addOption, the question and the
    // release.
    QVERIFY(!form->FormCreate());
    form.reset();
    QCOMPARE(fake.calls, (stops + QStringList {"addOption 1001", askUninstall, "release 42"}));
}

namespace {

bool runs(qint64 pid, const QString &executable)
{
    // The exe link in /proc names the running binary, so this is true only while that pid runs
    // that program.
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == executable;
}

bool listening(int port)
{
    QFile sockets(QStringLiteral("/proc/net/tcp"));
    if (!sockets.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // /proc/net/tcp writes local ports as four upper-case hex digits, so 3051 becomes ":0BEB".
    const QByteArray local = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : sockets.readAll().split('\n')) {
        // simplified collapses the column padding, so split(' ') gives one field per column.
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Field 1 is the local address and field 3 the socket state, compared with the listening
        // state's code.
        if (fields.size() > 3 && fields[1].endsWith(local) && fields[3] == "0A")
            return true;
    }
    return false;
}

} // namespace

// Real servers in the test's own process, network and mount namespaces: the package's
// (guardian and server, the server's id in the pid file) and a private one on another port,
// started first. Stopping ends the package's two processes and leaves the private one.
void TestServerSetup::stopLeavesAnotherRunningServerAlone()
{
    const QString guardian = QStringLiteral("/usr/sbin/fbguard");
    const QString server = QStringLiteral("/usr/sbin/firebird");
    if (!QFileInfo::exists(guardian) || !QFileInfo::exists(server))
        QSKIP("the Firebird server is not installed");
    // Without the variable, the test reruns its own binary under unshare, running just this test
    // with a mapped root user and new pid, network and mount namespaces. It passes when the child
    // exits 0 and prints a PASS line.
    if (qEnvironmentVariableIsEmpty("MEDRA_TEST_NAMESPACE")) {
        QProcess namespaced;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MEDRA_TEST_NAMESPACE"), QStringLiteral("1"));
        namespaced.setProcessEnvironment(environment);
        namespaced.setProcessChannelMode(QProcess::MergedChannels);
        namespaced.start(QStringLiteral("unshare"),
                         {QStringLiteral("--map-root-user"), QStringLiteral("--pid"),
                          QStringLiteral("--fork"), QStringLiteral("--mount-proc"),
                          QStringLiteral("--net"), QStringLiteral("--mount"),
                          QCoreApplication::applicationFilePath(),
                          QStringLiteral("stopLeavesAnotherRunningServerAlone")});
        QVERIFY(namespaced.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(namespaced.readAll());
        // unshare's own failures start with "unshare:", meaning namespaces are unavailable here,
        // so the test is skipped rather than failed.
        if (output.startsWith(QLatin1String("unshare:")))
            QSKIP(qPrintable(QStringLiteral("no namespaces here: ") + output));
        QVERIFY2(namespaced.exitCode() == 0 && output.contains(QLatin1String("PASS   :")),
                 qPrintable(output));
        return;
    }

    // The package's run folder, on a file system of the test's own.
    QVERIFY(::mount("tmpfs", "/run", "tmpfs", 0, nullptr) == 0);
    const ServerPrograms programs = LinuxPlatform().platform().server;
    QVERIFY(QDir().mkpath(QFileInfo(programs.pidFile).absolutePath()));
    QTemporaryDir folder;
    // FIREBIRD_LOCK points these servers' lock files at the temporary folder.
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder.path()));
    // The private server reads a configuration of its own, with another port.
    const QString configuration = QStringLiteral("/etc/firebird/3.0/firebird.conf");
    QFile privateConfiguration(folder.filePath(QStringLiteral("firebird.conf")));
    QVERIFY(QFile::copy(configuration, privateConfiguration.fileName()));
    QVERIFY(privateConfiguration.open(QIODevice::Append));
    privateConfiguration.write("\nRemoteServicePort = 3051\n");
    privateConfiguration.close();
    // The copy with port 3051 is bind-mounted over the system configuration only while the private
    // server starts.
    QVERIFY(::mount(QFile::encodeName(privateConfiguration.fileName()).constData(),
                    QFile::encodeName(configuration).constData(), nullptr, MS_BIND, nullptr)
            == 0);
    QProcess privateServer;
    privateServer.start(server, {});
    QVERIFY(privateServer.waitForStarted());
    // Waiting until port 3051 listens makes sure the private server has read its configuration
    // before the unmount restores the original for the package's server.
    QTRY_VERIFY(listening(3051));
    QVERIFY(::umount(QFile::encodeName(configuration).constData()) == 0);
    const QString pidFile = programs.pidFile;
    // The guardian runs as a daemon, writes the pid file and must exit 0 after starting.
    QCOMPARE(QProcess::execute(guardian,
                               {QStringLiteral("-daemon"), QStringLiteral("-forever"),
                                QStringLiteral("-pidfile"), pidFile}),
             0);
    ProcProcessList processes;
    // The pid file may be written before the server is up, so this waits until it names a running
    // server.
    QTRY_VERIFY(runs(processes.recordedPid(pidFile), server));
    const qint64 packageServer = processes.recordedPid(pidFile);
    qint64 packageGuardian = 0;
    // The package's guardian is the parent of the recorded server.
    for (const ProcessList::Process &process : processes.snapshot())
        packageGuardian = process.pid == packageServer ? process.parent : packageGuardian;
    QVERIFY(runs(packageGuardian, guardian));

    FakePlatform fake;
    fake.kind = PlatformKind::Processes;
    fake.registry[flag] = "1";
    fake.answer = false;
    // Only the process list is real; waits really sleep so the terminated processes have time to
    // end.
    const Platform platform {fake,
                             fake,
                             fake,
                             processes,
                             fake,
                             fake,
                             [] { return PlatformKind::Processes; },
                             programs,
                             "/cd/firebird",
                             folder.path(),
                             [](int ms) { QThread::msleep(ms); }};
    TForm1 form(platform, TForm1::Mode::Uninstall);
    QVERIFY(!form.FormCreate());

    // Both package processes must end while the private server lives on port 3051, and nothing is
    // left on 3050.
    QTRY_VERIFY(!runs(packageServer, server) && !runs(packageGuardian, guardian));
    QVERIFY(runs(privateServer.processId(), server));
    QVERIFY(listening(3051));
    QVERIFY(!listening(3050));
    privateServer.kill();
    privateServer.waitForFinished();
}

void TestServerSetup::questionDefaultsToNo()
{
    MessageBoxes boxes;
    // The single shot fires once the modal question's event loop runs. It waits for the dialog and
    // presses Return, which picks the default button; ask returning false shows that default is
    // No.
    QTimer::singleShot(0, [] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
    });
    QVERIFY(!boxes.ask(QStringLiteral("Instalação"), QStringLiteral("Deseja instalar?")));
}

// An uninstall leaves neither the settings file nor its folder when nothing else is in them.
void TestServerSetup::registryFileGoesWithItsLastKey()
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("medra/registry.ini"));
    // The settings file lies in a folder that does not yet exist.
    SettingsRegistry registry(fileName);
    QVERIFY(registry.writeInteger("SOFTWARE/NORBELL/MEDRA/1.00.000", "InstallInterBase6", 1));
    QVERIFY(registry.writeInteger("SOFTWARE/OUTRA", "Valor", 2));
    // Removing one value while another key holds a value keeps the file.
    QVERIFY(registry.deleteValue("SOFTWARE/NORBELL/MEDRA/1.00.000", "InstallInterBase6"));
    QVERIFY(QFileInfo::exists(fileName));
    QCOMPARE(registry.readInteger("SOFTWARE/OUTRA", "Valor"), std::optional<int>(2));
    // Deleting the top key removes the last values, and with them the file and its folder.
    QVERIFY(registry.deleteKey("SOFTWARE"));
    QVERIFY(!QFileInfo::exists(fileName));
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("medra"))));
    // Deleting a key that is already gone still returns true.
    QVERIFY(registry.deleteKey("SOFTWARE/NORBELL"));
}

// A log whose packages are all gone: apt is not run, the gauge ends full with a text of its
// own, and the log's folders go.
void TestServerSetup::uninstallWithNothingToRemoveLeavesNoFolder()
{
    if (geteuid() != 0)
        QSKIP("the uninstall runs as root only");
    QTemporaryDir folder;
    const QString destDir = folder.filePath(QStringLiteral("medra/firebird"));
    QVERIFY(QDir().mkpath(destDir));
    QFile log(destDir + QStringLiteral("/fbuninst.000"));
    QVERIFY(log.open(QIODevice::WriteOnly));
    // The log holds a comment line and one package name that no repository has, so nothing is
    // installed to remove.
    log.write("# Pacotes instalados pelo serversetup\nmedra-pacote-que-nao-existe\n");
    log.close();
    AptInstallLibrary library;
    QList<std::pair<int, QString>> reports;
    const auto status = [&](int value, const QString &text) {
        reports.append({value, text});
        return 0;
    };
    const auto noError = [](int, const QString &) { return 0; };
    QCOMPARE(library.uninstall(log.fileName(), status, noError), int(AptInstallLibrary::Ok));
    const std::pair<int, QString> last {100, "Nada a remover: o servidor não estava instalado."};
    QCOMPARE(reports.last(), last);
    // The log's two folders go, but the temporary folder above them remains.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("medra"))));
    QVERIFY(QFileInfo::exists(folder.path()));
}

QTEST_MAIN(TestServerSetup)
#include "tst_serversetup.moc"
