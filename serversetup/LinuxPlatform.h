/*
 * Declares the Linux implementations of the platform interfaces: an INI-file registry, systemctl
 * for services, /proc for processes, detached program starts and Qt message boxes. LinuxPlatform
 * owns one of each together with the apt install library, and platform() puts them into a Platform
 * value with the server's fixed programs and paths.
 */
#pragma once

#include "AptInstallLibrary.h"
#include "Platform.h"

// The registry of the set-up program: keys and integer values in an INI file.
class SettingsRegistry : public Registry {
public:
    explicit SettingsRegistry(const QString &fileName);
    bool keyExists(const QString &key) override;
    std::optional<int> readInteger(const QString &key, const QString &name) override;
    bool writeInteger(const QString &key, const QString &name, int value) override;
    bool deleteKey(const QString &key) override;
    bool deleteValue(const QString &key, const QString &name) override;

private:
    // Each method opens a new QSettings on this file, so nothing is cached between calls.
    QString m_fileName;
};

class SystemdServices : public ServiceControl {
public:
    bool launch(const QString &verb, const QString &service) override;
};

class ProcProcessList : public ProcessList {
public:
    QList<Process> snapshot() override;
    qint64 recordedPid(const QString &pidFile) override;
    Termination terminate(qint64 pid) override;

private:
    // Reads PPid from /proc/<pid>/status; 0 when the file cannot be read or has no such line.
    static qint64 parentOf(qint64 pid);
};

class DetachedShell : public Shell {
public:
    bool open(const QString &program, const QStringList &arguments,
              const QString &workingDir) override;
};

class MessageBoxes : public Dialogs {
public:
    bool ask(const QString &title, const QString &text) override;
    void show(const QString &text, const QString &caption) override;
};

// The machine as it is: apt, systemd or plain processes, /proc, the machine-wide settings.
class LinuxPlatform {
public:
    LinuxPlatform();
    Platform platform();

    static QString registryFile();
    static PlatformKind platformKind();

private:
    AptInstallLibrary m_library;
    SettingsRegistry m_registry;
    SystemdServices m_services;
    ProcProcessList m_processes;
    DetachedShell m_shell;
    MessageBoxes m_dialogs;
};
