/*
 * Runs a borderless progress window that installs or removes the database server through the
 * install library, reaching the machine only through the Platform it holds by value. FormCreate
 * finds how the machine runs the server, asks the user, stops the running server and starts a
 * TIBSilentThread. That thread's run blocks while runLibrary executes on the window's thread, and
 * the library's status and error callbacks update the label and gauge and pump events. When the
 * thread finishes, IBSilentThreadTerminate either starts the server and writes the installed flag,
 * or clears the registry, and then closes the window. m_options holds the library's option handle
 * from FormCreate until the destructor releases it.
 */
#include "Mainf.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The installed flag lives under this key. An uninstall with a service manager deletes the whole
// makerKey above it instead of only the flag.
const QString productKey = QStringLiteral("SOFTWARE/NORBELL/MEDRA/1.00.000");
const QString makerKey = QStringLiteral("SOFTWARE/NORBELL");
const QString installedFlag = QStringLiteral("InstallInterBase6");
// install is given this name for its log, while uninstall opens uninstallLogRead inside destDir.
const QString uninstallLogName = QStringLiteral("fbuninst.txt");
const QString uninstallLogRead = QStringLiteral("fbuninst.000");
// The library's option for the server itself.
constexpr int serverOption = 1001;
// The wait, in milliseconds, after each service command, process termination and shell start,
// whether or not it succeeded.
constexpr int oneSecond = 1000;

} // namespace

TIBSilentThread::TIBSilentThread(TForm1 *form) : m_form(form) { }

void TIBSilentThread::run()
{
    // BlockingQueuedConnection keeps this thread waiting until runLibrary has returned on the
    // form's thread, so finished is emitted only after the whole library run. The form must live
    // in a thread other than this one, or the call would deadlock.
    QMetaObject::invokeMethod(
        m_form, [form = m_form] { form->runLibrary(); }, Qt::BlockingQueuedConnection);
}

TForm1::TForm1(const Platform &platform, Mode mode, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint), m_platform(platform), m_mode(mode)
{
    setObjectName(QStringLiteral("Form1"));
    // The title is what the task bar shows of the borderless window.
    setWindowTitle(mode == Mode::Uninstall ? QStringLiteral("Desinstalando Firebird Server 3...")
                                           : QStringLiteral("Instalando Firebird Server 3..."));
    // Used both as the question's title and as the caption of the later error boxes.
    m_titulo = mode == Mode::Uninstall ? QStringLiteral("Desinstalação do Firebird Server 3")
                                       : QStringLiteral("Instalação do Firebird Server 3");
    setFixedSize(383, 93);
    criaComponentes();
    // The install text is set for both modes; FormCreate replaces it when uninstalling.
    setHints(QStringLiteral("Instalando Firebird 3 Server..."));
    // Runs after setFixedSize so that rect() already has its final size. For example, with an
    // available area centred at (960,520), the 383x93 rect centres at (191,46), so the window
    // moves to (769,474).
    centraNaTela();
}

TForm1::~TForm1()
{
    // Nonzero only after addOption has filled the handle. A failing release is reported in a
    // message box even during destruction.
    if (m_options != 0)
        reportaStatus(m_platform.library.release(&m_options));
}

void TForm1::criaComponentes()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    CGauge1 = new QProgressBar(Panel1);
    CGauge1->setObjectName(QStringLiteral("CGauge1"));
    // The gauge's 0 to 100 range matches the progress value the status callback receives.
    CGauge1->setRange(0, 100);
    CGauge1->setValue(0);
    CGauge1->setAlignment(Qt::AlignCenter);
    QPalette cores = CGauge1->palette();
    cores.setColor(QPalette::Highlight, Qt::blue);
    CGauge1->setPalette(cores);

    auto *painel = new QVBoxLayout(Panel1);
    painel->setContentsMargins(12, 10, 12, 12);
    painel->addWidget(Label1);
    painel->addWidget(CGauge1);
    auto *janela = new QVBoxLayout(this);
    janela->setContentsMargins(0, 0, 0, 0);
    janela->addWidget(Panel1);
}

void TForm1::centraNaTela()
{
    // With no primary screen the window stays where the system placed it.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

void TForm1::setHints(const QString &hint)
{
    Panel1->setToolTip(hint);
    CGauge1->setToolTip(hint);
    Label1->setToolTip(hint);
}

bool TForm1::FormCreate()
{
    m_kind = m_platform.platformKind();
    // The error box is shown and the window is made visible, but true is returned, so main still
    // enters the event loop.
    if (m_kind == PlatformKind::Unknown) {
        m_platform.dialogs.show(QStringLiteral("Erro detectando Sistema Operacional"), m_titulo);
        show();
        return true;
    }
    m_pergunta = QStringLiteral("É extremamente recomendável instalar o Firebird Server 3 para o "
                                "correto funcionamento do MEDRA.\n"
                                "Deseja instalar o Firebird Server 3?");
    if (m_mode == Mode::Uninstall) {
        // Without the product key, nothing is stopped before the question.
        if (m_platform.registry.keyExists(productKey)) {
            const std::optional<int> instalado
                = m_platform.registry.readInteger(productKey, installedFlag);
            // An existing key whose flag is missing or not an integer ends the program before
            // anything is asked.
            if (!instalado)
                return false;
            // When uninstalling, the server is stopped before the question; when installing, it is
            // stopped only after the user answers Yes.
            if (*instalado)
                paraServidor();
        }
        setHints(QStringLiteral("Desinstalando Firebird Server 3..."));
        m_pergunta = QStringLiteral("Deseja desinstalar o Firebird Server 3?");
    }
    // Reset so that addOption starts from an empty handle; the destructor releases only a nonzero
    // one.
    m_options = 0;
    reportaStatus(m_platform.library.addOption(&m_options, serverOption));
    if (!m_platform.dialogs.ask(m_titulo, m_pergunta))
        return false;
    if (m_mode == Mode::Install)
        paraServidor();
    iniciaTrabalho();
    return true;
}

void TForm1::iniciaTrabalho()
{
    show();
    raise();
    activateWindow();
    m_worker = new TIBSilentThread(this);
    connect(m_worker, &QThread::finished, this, &TForm1::IBSilentThreadTerminate);
    // The thread deletes itself once finished, and the QPointer m_worker then reads null, so
    // pararPedido no longer asks it.
    connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
    m_worker->start(QThread::TimeCriticalPriority);
}

void TForm1::paraServidor()
{
    // With a service manager only the services are stopped; otherwise paraProcessos looks for the
    // processes itself.
    if (m_kind == PlatformKind::Services) {
        executaServico(QStringLiteral("stop"), m_platform.server.guardianService);
        executaServico(QStringLiteral("stop"), m_platform.server.serverService);
    } else {
        paraProcessos();
    }
}

void TForm1::executaServico(const QString &verb, const QString &service)
{
    // An error box appears only when the command could not be launched, and the one-second pause
    // follows either way.
    if (!m_platform.services.launch(verb, service))
        m_platform.dialogs.show(QStringLiteral("Erro"), QStringLiteral("Erro"));
    m_platform.pause(oneSecond);
}

// Only the server that the package started: the process named in its pid file, and the
// guardian above it. Any other copy of the same programs (another user's, another port's)
// is left alone, even when it was started first.
void TForm1::paraProcessos()
{
    const ServerPrograms &servidor = m_platform.server;
    const qint64 registrado = m_platform.processes.recordedPid(servidor.pidFile);
    // No pid file, or an id of zero or less, means nothing is stopped.
    if (registrado <= 0)
        return;
    const QList<ProcessList::Process> processos = m_platform.processes.snapshot();
    // Matching both the id and the executable keeps a process that reused the recorded id, but
    // runs another program, from being killed.
    const auto procura = [&](qint64 pid, const QString &executavel) {
        return std::find_if(processos.cbegin(), processos.cend(), [&](const auto &processo) {
            return processo.pid == pid && processo.executable == executavel;
        });
    };
    const auto servidorRodando = procura(registrado, servidor.serverExecutable);
    if (servidorRodando == processos.cend())
        return;
    // The guardian is looked up as the server's parent and must run the guardian executable; the
    // guardian is terminated before the server.
    const auto guardiao = procura(servidorRodando->parent, servidor.guardianExecutable);
    if (guardiao != processos.cend())
        terminaProcesso(guardiao->pid);
    terminaProcesso(servidorRodando->pid);
}

void TForm1::terminaProcesso(qint64 pid)
{
    // Only Failed shows an error; NotOpened passes silently, and the pause follows every attempt.
    if (m_platform.processes.terminate(pid) == ProcessList::Failed)
        m_platform.dialogs.show(QStringLiteral("Erro"), m_titulo);
    m_platform.pause(oneSecond);
}

bool TForm1::pararPedido() const
{
    return m_worker && m_worker->isInterruptionRequested();
}

int TForm1::statusCallback(int value, const QString &text)
{
    // Returning 1 asks the library to stop.
    if (pararPedido())
        return 1;
    // repaint draws at once, because the window's event loop is busy inside the library call;
    // unchanged text is not redrawn.
    if (text != Label1->text()) {
        Label1->setText(text);
        Label1->repaint();
    }
    // Only changes reach the gauge: reports of 40 and then 40 again call setValue once.
    if (value != m_ultimoValor) {
        CGauge1->setValue(value);
        m_ultimoValor = value;
    }
    // Needed because this runs on the window's own thread, blocked in the library call, and
    // without it the window would not update or respond.
    QCoreApplication::processEvents();
    return 0;
}

int TForm1::errorCallback(int, const QString &)
{
    return pararPedido() ? 1 : 0;
}

void TForm1::runLibrary()
{
    const auto status
        = [this](int value, const QString &text) { return statusCallback(value, text); };
    const auto erro = [this](int code, const QString &text) { return errorCallback(code, text); };
    InstallLibrary &library = m_platform.library;
    // Install passes the options handle, both folders and a log name; uninstall gets only the
    // log's path inside destDir. Both receive the same two callbacks.
    const int resultado = m_mode == Mode::Install
        ? library.install(m_options, m_platform.sourceDir, m_platform.destDir, status, erro,
                          uninstallLogName)
        : library.uninstall(m_platform.destDir + QLatin1Char('/') + uninstallLogRead, status, erro);
    reportaStatus(resultado);
}

void TForm1::IBSilentThreadTerminate()
{
    // Runs after every library run, whatever status it returned.
    if (m_mode == Mode::Install) {
        if (m_kind == PlatformKind::Services) {
            // Only the guardian service is started, not the server service.
            executaServico(QStringLiteral("start"), m_platform.server.guardianService);
        } else {
            const ServerPrograms &servidor = m_platform.server;
            // The guardian's start command runs from the set-up program's own folder, and an error
            // box appears only when it cannot be opened.
            if (!m_platform.shell.open(servidor.guardianStart, servidor.guardianStartArguments,
                                       QCoreApplication::applicationDirPath()))
                m_platform.dialogs.show(QStringLiteral("Erro"), QStringLiteral("Erro"));
            m_platform.pause(oneSecond);
        }
        gravaIndicador();
    } else {
        apagaRegistro();
    }
    close();
}

void TForm1::gravaIndicador()
{
    if (!m_platform.registry.writeInteger(productKey, installedFlag, 1))
        m_platform.dialogs.show(QStringLiteral("Erro Registro"), QStringLiteral("Erro"));
}

// With a service manager the whole maker key goes; without one only the value.
void TForm1::apagaRegistro()
{
    if (!m_platform.registry.keyExists(productKey))
        return;
    // The choice follows m_kind, so it depends on FormCreate having set it.
    const bool apagado = m_kind == PlatformKind::Services
        ? m_platform.registry.deleteKey(makerKey)
        : m_platform.registry.deleteValue(productKey, installedFlag);
    if (!apagado)
        m_platform.dialogs.show(QStringLiteral("Erro Registro"), QStringLiteral("Erro"));
}

void TForm1::reportaStatus(int status)
{
    // Zero stays silent; any other status is turned into text by the library, using the current
    // options handle.
    if (status != 0)
        m_platform.dialogs.show(m_platform.library.statusText(m_options, status), m_titulo);
}
