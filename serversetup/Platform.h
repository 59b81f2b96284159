#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the set-up program needs of the machine: the install library, the registry, the
// services, the process list, the shell and the message boxes. The program talks only to
// these, so that tests can run it over fakes.

// The install library's five calls. Every call returns a status, 0 meaning success.
class InstallLibrary {
public:
    using Handle = int;
    // Each callback gets the progress (0 to 100) or the error code, and a text; 1 asks the
    // library to stop, 0 to go on.
    using Callback = std::function<int(int value, const QString &text)>;

    virtual ~InstallLibrary() = default;
    virtual int addOption(Handle *options, int option) = 0;
    virtual int install(Handle options, const QString &sourceDir, const QString &destDir,
                        const Callback &status, const Callback &error, const QString &logName)
        = 0;
    virtual int uninstall(const QString &logPath, const Callback &status, const Callback &error)
        = 0;
    virtual QString statusText(Handle options, int status) = 0;
    virtual int release(Handle *options) = 0;
};

// Machine-wide keys holding named integer values; keys are paths such as "SOFTWARE/X/Y".
class Registry {
public:
    virtual ~Registry() = default;
    virtual bool keyExists(const QString &key) = 0;
    // Empty when the value is missing or not an integer.
    virtual std::optional<int> readInteger(const QString &key, const QString &name) = 0;
    virtual bool writeInteger(const QString &key, const QString &name, int value) = 0;
    virtual bool deleteKey(const QString &key) = 0;
    virtual bool deleteValue(const QString &key, const QString &name) = 0;
};

class ServiceControl {
public:
    virtual ~ServiceControl() = default;
    // False only when the command could not be launched; what the service did is not asked.
    virtual bool launch(const QString &verb, const QString &service) = 0;
};

class ProcessList {
public:
    struct Process {
        qint64 pid;
        qint64 parent;
        QString executable;
    };
    virtual ~ProcessList() = default;
    virtual QList<Process> snapshot() = 0;
    // The process id a server wrote into its pid file; 0 when there is none.
    virtual qint64 recordedPid(const QString &pidFile) = 0;
    enum Termination { Terminated, NotOpened, Failed };
    virtual Termination terminate(qint64 pid) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    virtual bool open(const QString &program, const QStringList &arguments,
                      const QString &workingDir)
        = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Yes and No buttons, No the default; true on Yes.
    virtual bool ask(const QString &title, const QString &text) = 0;
    virtual void show(const QString &text, const QString &caption) = 0;
};

// How the machine runs its database server: as services of a service manager, or as plain
// processes that the program stops and starts itself.
enum class PlatformKind { Services, Processes, Unknown };

// The installed server's service names, programs, pid file and start command. The pid file
// holds the server's id; its guardian is the server's parent.
struct ServerPrograms {
    QString guardianService;
    QString serverService;
    QString guardianExecutable;
    QString serverExecutable;
    QString pidFile;
    QString guardianStart;
    QStringList guardianStartArguments;
};

struct Platform {
    InstallLibrary &library;
    Registry &registry;
    ServiceControl &services;
    ProcessList &processes;
    Shell &shell;
    Dialogs &dialogs;
    std::function<PlatformKind()> platformKind;
    ServerPrograms server;
    QString sourceDir;
    QString destDir;
    std::function<void(int ms)> pause;
};
