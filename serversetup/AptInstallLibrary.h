#pragma once

#include "Platform.h"

#include <QMap>
#include <QSet>

// The install library over Debian's package manager. The server's packages come from the
// source directory when it is a package folder with its index ("Packages", as on the
// installation medium: no download then), otherwise from the configured package sources. The
// uninstall log lists the packages the install added; the uninstall removes exactly those, and
// refuses when that would take other packages too.
class AptInstallLibrary : public InstallLibrary {
public:
    enum Status {
        Ok,
        NotRoot,
        UnknownOption,
        UnknownHandle,
        CannotStart,
        AptFailed,
        LogUnreadable,
        LogUnwritable,
        WouldRemoveOthers,
        Stopped
    };

    // One line of apt's status descriptor: "pmstatus:pkg:percent:text" and its kin.
    struct StatusLine {
        enum Kind { Progress, Download, Error, Other } kind = Other;
        int percent = 0;
        QString text;
    };
    static StatusLine parseStatusLine(const QString &line);
    // The user's words for one of apt's progress texts.
    static QString portugueseText(const QString &text);

    int addOption(Handle *options, int option) override;
    int install(Handle options, const QString &sourceDir, const QString &destDir,
                const Callback &status, const Callback &error, const QString &logName) override;
    int uninstall(const QString &logPath, const Callback &status, const Callback &error) override;
    QString statusText(Handle options, int status) override;
    int release(Handle *options) override;

private:
    int report(const Callback &status, int value, const QString &text);
    static QStringList mediumSources(const QString &sourceDir, const QString &workDir);
    int runApt(const QStringList &arguments, const Callback &status, const Callback &error);
    QByteArray output(const QString &program, const QStringList &arguments, const Callback &status);
    QSet<QString> installedPackages(const Callback &status);
    QStringList packagesRemovedBy(const QStringList &packages, const Callback &status);

    QMap<Handle, QSet<int>> m_optionSets;
    Handle m_nextHandle = 1;
    QString m_detail;
    // The last progress shown, repeated while a query runs.
    int m_progress = 0;
    QString m_progressText;
};
