#pragma once

#include "Platform.h"

#include <QMap>

// Every platform call of the set-up program, recorded in one list in the order made.
class FakePlatform : public InstallLibrary,
                     public Registry,
                     public ServiceControl,
                     public ProcessList,
                     public Shell,
                     public Dialogs {
public:
    QStringList calls;
    // Registry values by "key/name"; a text that is not a number reads as an error.
    QMap<QString, QString> registry;
    PlatformKind kind = PlatformKind::Services;
    bool answer = true;
    int runStatus = 0;
    QStringList failingLaunches;
    bool registryWritable = true;
    QList<Process> running;
    qint64 pidInFile = 0;
    // What the install and uninstall runs report, and a look after each report.
    QList<std::pair<int, QString>> progress;
    std::function<void()> afterReport;

    Platform platform();

    int addOption(Handle *options, int option) override;
    int install(Handle options, const QString &sourceDir, const QString &destDir,
                const Callback &status, const Callback &error, const QString &logName) override;
    int uninstall(const QString &logPath, const Callback &status, const Callback &error) override;
    QString statusText(Handle options, int status) override;
    int release(Handle *options) override;

    bool keyExists(const QString &key) override;
    std::optional<int> readInteger(const QString &key, const QString &name) override;
    bool writeInteger(const QString &key, const QString &name, int value) override;
    bool deleteKey(const QString &key) override;
    bool deleteValue(const QString &key, const QString &name) override;

    bool launch(const QString &verb, const QString &service) override;
    QList<Process> snapshot() override { return running; }
    qint64 recordedPid(const QString &) override { return pidInFile; }
    Termination terminate(qint64 pid) override;
    bool open(const QString &program, const QStringList &arguments,
              const QString &workingDir) override;
    bool ask(const QString &title, const QString &text) override;
    void show(const QString &text, const QString &caption) override;

private:
    int report(const Callback &status);
};
