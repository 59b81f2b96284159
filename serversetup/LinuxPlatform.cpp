#include "LinuxPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/utsname.h>

SettingsRegistry::SettingsRegistry(const QString &fileName) : m_fileName(fileName) { }

bool SettingsRegistry::keyExists(const QString &key)
{
    QSettings settings(m_fileName, QSettings::IniFormat);
    settings.beginGroup(key);
    return !settings.allKeys().isEmpty();
}

std::optional<int> SettingsRegistry::readInteger(const QString &key, const QString &name)
{
    QSettings settings(m_fileName, QSettings::IniFormat);
    settings.beginGroup(key);
    if (!settings.contains(name))
        return std::nullopt;
    bool ok = false;
    const int value = settings.value(name).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool SettingsRegistry::writeInteger(const QString &key, const QString &name, int value)
{
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QSettings settings(m_fileName, QSettings::IniFormat);
    settings.setValue(key + QLatin1Char('/') + name, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// A file left with no key is removed, and its folder when that is empty too, so that an
// uninstall leaves nothing behind.
bool SettingsRegistry::deleteKey(const QString &key)
{
    bool vazio = false;
    {
        QSettings settings(m_fileName, QSettings::IniFormat);
        settings.remove(key);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
        vazio = settings.allKeys().isEmpty();
    }
    if (vazio && QFile::exists(m_fileName)) {
        if (!QFile::remove(m_fileName))
            return false;
        QDir().rmdir(QFileInfo(m_fileName).absolutePath());
    }
    return true;
}

bool SettingsRegistry::deleteValue(const QString &key, const QString &name)
{
    return deleteKey(key + QLatin1Char('/') + name);
}

bool SystemdServices::launch(const QString &verb, const QString &service)
{
    return QProcess::execute(QStringLiteral("systemctl"), {verb, service}) >= 0;
}

QList<ProcessList::Process> ProcProcessList::snapshot()
{
    QList<Process> processes;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString executable
            = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        if (!executable.isEmpty())
            processes.append({pid, parentOf(pid), executable});
    }
    return processes;
}

qint64 ProcProcessList::parentOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // Files of /proc tell no size: read to the end rather than ask for it.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("PPid:"))
            return line.mid(5).trimmed().toLongLong();
    }
    return 0;
}

qint64 ProcProcessList::recordedPid(const QString &pidFile)
{
    QFile file(pidFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    bool ok = false;
    const qint64 pid = file.readLine(32).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

// SIGTERM lets the guardian take its server down and the server close its databases.
ProcessList::Termination ProcProcessList::terminate(qint64 pid)
{
    if (::kill(pid_t(pid), SIGTERM) == 0 || errno == ESRCH)
        return Terminated;
    return errno == EPERM ? NotOpened : Failed;
}

bool DetachedShell::open(const QString &program, const QStringList &arguments,
                         const QString &workingDir)
{
    return QProcess::startDetached(program, arguments, workingDir);
}

bool MessageBoxes::ask(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text);
    QPushButton *sim = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    // Enter alone must not install or remove anything.
    QPushButton *nao = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    box.setDefaultButton(nao);
    box.setEscapeButton(nao);
    box.exec();
    return box.clickedButton() == sim;
}

void MessageBoxes::show(const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    box.exec();
}

LinuxPlatform::LinuxPlatform() : m_registry(registryFile()) { }

// Machine-wide, as the keys it stands for: /etc/xdg/medra/registry.ini.
QString LinuxPlatform::registryFile()
{
    return QSettings(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("medra"),
                     QStringLiteral("registry"))
        .fileName();
}

// A machine booted with systemd runs the server as its service; elsewhere (a container, a
// machine without a service manager) the program stops and starts the server's processes.
PlatformKind LinuxPlatform::platformKind()
{
    utsname system {};
    if (::uname(&system) != 0)
        return PlatformKind::Unknown;
    return QFileInfo::exists(QStringLiteral("/run/systemd/system")) ? PlatformKind::Services
                                                                    : PlatformKind::Processes;
}

// The sibling folder "firebird" of the program: on the installation medium it holds the
// server's packages; beside an installed program it does not exist.
Platform LinuxPlatform::platform()
{
    // The pid file is the one of the package's init script.
    const ServerPrograms firebird {QStringLiteral("firebird3.0"),
                                   QStringLiteral("firebird3.0"),
                                   QStringLiteral("/usr/sbin/fbguard"),
                                   QStringLiteral("/usr/sbin/firebird"),
                                   QStringLiteral("/run/firebird3.0/firebird.pid"),
                                   QStringLiteral("/etc/init.d/firebird3.0"),
                                   {QStringLiteral("start")}};
    return Platform {m_library,
                     m_registry,
                     m_services,
                     m_processes,
                     m_shell,
                     m_dialogs,
                     &LinuxPlatform::platformKind,
                     firebird,
                     QCoreApplication::applicationDirPath() + QStringLiteral("/firebird"),
                     QStringLiteral("/var/lib/medra/firebird"),
                     [](int ms) { QThread::msleep(ms); }};
}
