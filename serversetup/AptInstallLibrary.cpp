/*
 * Installs and removes the database server's Debian packages by running apt-get and dpkg-query as
 * child processes, turning apt's status lines into Portuguese progress for the caller's callbacks.
 * A caller builds an option set with addOption, which hands out a handle, runs install with it and
 * then release; uninstall needs only the log install wrote. install snapshots the installed
 * packages before and after apt and logs the difference, merged with any earlier log. m_detail
 * carries the text for the last failure's statusText.
 */
#include "AptInstallLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#include <unistd.h>

namespace {

// The option of the server: Debian's Firebird 3 server with its guardian.
const QMap<int, QStringList> optionPackages {{1001, {QStringLiteral("firebird3.0-server")}}};

// The log goes in destDir under logName's base name with the extension .000, so server.log becomes
// server.000 there.
QString logFileFor(const QString &destDir, const QString &logName)
{
    return QDir(destDir).filePath(QFileInfo(logName).completeBaseName() + QStringLiteral(".000"));
}

// Skips blank lines and lines starting with #, such as the header install writes; *ok is false
// only when the file cannot be opened, and the list is then empty.
QStringList readLog(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly | QIODevice::Text);
    QStringList packages;
    while (*ok && !file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            packages << line;
    }
    return packages;
}

} // namespace

// apt runs in the C locale, so that its status texts are these and no others.
QString AptInstallLibrary::portugueseText(const QString &text)
{
    // Order matters: the longer phrases starting with Preparing come before the bare Preparing
    // pattern, which would otherwise turn Preparing to configure pkg into Preparando to.
    static const QList<std::pair<QRegularExpression, QString>> texts {
        {QRegularExpression(QStringLiteral("^Installing (\\S+)")), QStringLiteral("Instalando %1")},
        {QRegularExpression(QStringLiteral("^Preparing to configure (\\S+)")),
         QStringLiteral("Preparando a configuração de %1")},
        {QRegularExpression(QStringLiteral("^Preparing for removal of (\\S+)")),
         QStringLiteral("Preparando a remoção de %1")},
        {QRegularExpression(QStringLiteral("^Preparing (\\S+)")), QStringLiteral("Preparando %1")},
        {QRegularExpression(QStringLiteral("^Unpacking (\\S+)")),
         QStringLiteral("Desempacotando %1")},
        {QRegularExpression(QStringLiteral("^Configuring (\\S+)")),
         QStringLiteral("Configurando %1")},
        {QRegularExpression(QStringLiteral("^Installed (\\S+)")), QStringLiteral("%1 instalado")},
        {QRegularExpression(QStringLiteral("^Completely removing (\\S+)")),
         QStringLiteral("Removendo %1 por completo")},
        {QRegularExpression(QStringLiteral("^Completely removed (\\S+)")),
         QStringLiteral("%1 removido por completo")},
        {QRegularExpression(QStringLiteral("^Removing (\\S+)")), QStringLiteral("Removendo %1")},
        {QRegularExpression(QStringLiteral("^Removed (\\S+)")), QStringLiteral("%1 removido")},
        {QRegularExpression(QStringLiteral("^Running post-installation trigger (\\S+)")),
         QStringLiteral("Executando o gatilho de %1")},
        {QRegularExpression(QStringLiteral("^Retrieving file (\\d+) of (\\d+)")),
         QStringLiteral("Obtendo o arquivo %1 de %2")}};
    for (const auto &[pattern, portuguese] : texts) {
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch())
            continue;
        // Only the file-count pattern has two groups: Retrieving file 2 of 5 becomes Obtendo o
        // arquivo 2 de 5.
        return pattern.captureCount() == 2 ? portuguese.arg(match.captured(1), match.captured(2))
                                           : portuguese.arg(match.captured(1));
    }
    return QStringLiteral("Executando o gerenciador de pacotes...");
}

AptInstallLibrary::StatusLine AptInstallLibrary::parseStatusLine(const QString &line)
{
    StatusLine parsed;
    // apt's text may itself hold colons, so the fields after the third are joined back below.
    const QStringList parts = line.split(QLatin1Char(':'));
    // Fewer than four fields, an unknown kind or a non-numeric percent leave the result as Other
    // with percent 0.
    if (parts.size() < 4)
        return parsed;
    static const QMap<QString, StatusLine::Kind> kinds {
        {QStringLiteral("pmstatus"), StatusLine::Progress},
        {QStringLiteral("dlstatus"), StatusLine::Download},
        {QStringLiteral("pmerror"), StatusLine::Error}};
    const auto kind = kinds.constFind(parts[0]);
    if (kind == kinds.constEnd())
        return parsed;
    bool ok = false;
    const double percent = parts[2].toDouble(&ok);
    if (!ok)
        return parsed;
    parsed.kind = *kind;
    // Truncated and clamped: pmstatus:pkg:57.14:Installing pkg gives 57 and Instalando pkg.
    parsed.percent = qBound(0, int(percent), 100);
    const QString text = parts.mid(3).join(QLatin1Char(':')).trimmed();
    // An error keeps apt's own words: they go to the message that explains the failure.
    parsed.text = parsed.kind == StatusLine::Error ? text : portugueseText(text);
    return parsed;
}

int AptInstallLibrary::addOption(Handle *options, int option)
{
    if (!optionPackages.contains(option))
        return UnknownOption;
    // Zero means no set yet; handles start at 1, so zero is never handed out, and an option added
    // twice is kept once.
    if (*options == 0)
        *options = m_nextHandle++;
    m_optionSets[*options].insert(option);
    return Ok;
}

int AptInstallLibrary::install(Handle options, const QString &sourceDir, const QString &destDir,
                               const Callback &status, const Callback &error,
                               const QString &logName)
{
    if (!m_optionSets.contains(options))
        return UnknownHandle;
    if (geteuid() != 0)
        return NotRoot;
    QStringList packages;
    for (int option : m_optionSets.value(options))
        packages << optionPackages.value(option);
    report(status, 0, QStringLiteral("Verificando os pacotes instalados..."));
    // Taken before any apt run, so the difference afterwards is what this install added.
    const QSet<QString> before = installedPackages(status);
    // Holds the medium's source list and package lists; it must outlive both apt runs and is
    // deleted when install returns.
    QTemporaryDir mediumLists;
    QStringList sources;
    int result = Ok;
    // A Packages index marks an installation medium: apt then reads only that folder, after update
    // fills the separate lists. Otherwise sources stays empty and apt uses the machine's own
    // sources.
    if (QFileInfo::exists(QDir(sourceDir).filePath(QStringLiteral("Packages")))) {
        sources = mediumSources(sourceDir, mediumLists.path());
        result = runApt(sources + QStringList {QStringLiteral("update")}, status, error);
    }
    if (result == Ok)
        result = runApt(
            sources
                + QStringList {QStringLiteral("install"), QStringLiteral("--no-install-recommends")}
                + packages,
            status, error);
    // Taken even after a failure, so packages apt installed before failing still reach the log.
    const QSet<QString> added = installedPackages(status) - before;
    if (result == Ok)
        report(status, 100,
               added.isEmpty() ? QStringLiteral("Nada a instalar: o servidor já estava instalado.")
                               : QStringLiteral("Instalação concluída."));
    // A log of an earlier run keeps its packages: a second install that adds nothing must
    // not make them look like the machine's own.
    const QString logPath = logFileFor(destDir, logName);
    bool earlier = false;
    const QStringList logged = readLog(logPath, &earlier);
    // Merging as sets drops duplicates: added {a} with logged {a, b} writes a and b, sorted.
    QStringList installed = (added + QSet<QString>(logged.cbegin(), logged.cend())).values();
    installed.sort();

    // QSaveFile writes a temporary file and commit renames it over the log, so an interrupted
    // write leaves the earlier log as it was.
    QSaveFile log(logPath);
    const bool written = QDir().mkpath(destDir) && log.open(QIODevice::WriteOnly | QIODevice::Text)
        && log.write(QStringLiteral("# Pacotes instalados pelo serversetup\n%1")
                         .arg(installed.join(QLatin1Char('\n')) + QLatin1Char('\n'))
                         .toUtf8())
            > 0
        && log.commit();
    if (!written) {
        m_detail = logPath;
        // An apt failure keeps its own code; LogUnwritable is returned only when apt succeeded.
        return result != Ok ? result : LogUnwritable;
    }
    return result;
}

// The medium's folder as apt's only package source, with its lists kept apart from the
// machine's: nothing is downloaded, and what the machine already has is not installed again.
// The folder's index lists each package's checksum, which apt verifies; the packages were
// checked against Debian's signatures when the medium was made.
QStringList AptInstallLibrary::mediumSources(const QString &sourceDir, const QString &workDir)
{
    const QDir work(workDir);
    // apt expects the partial folder inside its lists folder; parts stays empty so no source
    // fragments apply.
    work.mkpath(QStringLiteral("lists/partial"));
    work.mkpath(QStringLiteral("parts"));
    QFile list(work.filePath(QStringLiteral("medium.list")));
    if (list.open(QIODevice::WriteOnly | QIODevice::Text))
        list.write(QStringLiteral("deb [trusted=yes] %1 ./\n")
                       .arg(QUrl::fromLocalFile(QDir(sourceDir).absolutePath())
                                .toString(QUrl::FullyEncoded))
                       .toUtf8());
    // Placed before the apt command in each run; the two empty cache paths keep apt from writing
    // its binary caches.
    return {QStringLiteral("-o"),
            QStringLiteral("Dir::Etc::SourceList=") + list.fileName(),
            QStringLiteral("-o"),
            QStringLiteral("Dir::Etc::SourceParts=") + work.filePath(QStringLiteral("parts")),
            QStringLiteral("-o"),
            QStringLiteral("Dir::State::Lists=") + work.filePath(QStringLiteral("lists")),
            QStringLiteral("-o"),
            QStringLiteral("Dir::Cache::pkgcache="),
            QStringLiteral("-o"),
            QStringLiteral("Dir::Cache::srcpkgcache=")};
}

int AptInstallLibrary::uninstall(const QString &logPath, const Callback &status,
                                 const Callback &error)
{
    if (geteuid() != 0)
        return NotRoot;
    bool ok = false;
    const QStringList packages = readLog(logPath, &ok);
    if (!ok) {
        m_detail = logPath;
        return LogUnreadable;
    }
    report(status, 0, QStringLiteral("Verificando os pacotes instalados..."));
    const QSet<QString> present = installedPackages(status);
    QStringList toRemove;
    // Only logged packages still installed are removed; the others are already gone.
    for (const QString &package : packages) {
        if (present.contains(package))
            toRemove << package;
    }
    if (!toRemove.isEmpty()) {
        // A dry run lists any package apt would take as well; if there is one, nothing is removed
        // and m_detail names them.
        const QStringList others = packagesRemovedBy(toRemove, status);
        if (!others.isEmpty()) {
            m_detail = others.join(QStringLiteral(", "));
            return WouldRemoveOthers;
        }
        const int result = runApt(QStringList {QStringLiteral("remove")} + toRemove, status, error);
        if (result != Ok)
            return result;
    }
    report(status, 100,
           toRemove.isEmpty() ? QStringLiteral("Nada a remover: o servidor não estava instalado.")
                              : QStringLiteral("Desinstalação concluída."));
    // The log's folder and the one above it are the program's own: gone when empty.
    QFile::remove(logPath);
    // rmdir removes only empty folders, so the log's folder goes only when nothing else is in it,
    // and its parent only after that.
    const QString folder = QFileInfo(logPath).absolutePath();
    if (QDir().rmdir(folder))
        QDir().rmdir(QFileInfo(folder).absolutePath());
    return Ok;
}

// The handle is not used; m_detail belongs to the latest failure, since each one overwrites it.
QString AptInstallLibrary::statusText(Handle, int status)
{
    switch (status) {
    case Ok:
        return {};
    case NotRoot:
        return QStringLiteral("A instalação do servidor precisa ser executada como administrador "
                              "(root).");
    case UnknownOption:
        return QStringLiteral("Opção de instalação desconhecida.");
    case UnknownHandle:
        return QStringLiteral("Conjunto de opções de instalação inválido.");
    case CannotStart:
        return QStringLiteral("Não foi possível executar o gerenciador de pacotes (apt-get).");
    case AptFailed:
        return QStringLiteral("O gerenciador de pacotes terminou com erro.\n\n%1").arg(m_detail);
    case LogUnreadable:
        return QStringLiteral("Registro de desinstalação não encontrado: %1").arg(m_detail);
    case LogUnwritable:
        return QStringLiteral("Não foi possível gravar o registro de desinstalação: %1")
            .arg(m_detail);
    case WouldRemoveOthers:
        return QStringLiteral("A desinstalação removeria também outros pacotes (%1); nada foi "
                              "removido.")
            .arg(m_detail);
    case Stopped:
        return QStringLiteral("Instalação interrompida.");
    }
    return QStringLiteral("Erro %1 na instalação.").arg(status);
}

int AptInstallLibrary::release(Handle *options)
{
    // remove returns how many entries went; zero means the handle was never issued or was already
    // released.
    if (!m_optionSets.remove(*options))
        return UnknownHandle;
    *options = 0;
    return Ok;
}

int AptInstallLibrary::report(const Callback &status, int value, const QString &text)
{
    // Kept so output can repeat the last progress; the callback's answer is returned, and runApt
    // takes nonzero as a stop request.
    m_progress = value;
    m_progressText = text;
    return status(value, text);
}

// Feeds apt's own progress to the status callback. A stop request ends apt only while it is
// still downloading: a dpkg run cut in the middle would leave the package system broken.
int AptInstallLibrary::runApt(const QStringList &arguments, const Callback &status,
                              const Callback &error)
{
    QProcess apt;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
    // The C locale keeps apt's texts in English for portugueseText; LANGUAGE is removed so it
    // cannot pick another language for the messages.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.remove(QStringLiteral("LANGUAGE"));
    apt.setProcessEnvironment(environment);
    // Status-Fd=1 sends the status lines to standard output, read line by line below; Use-Pty=0
    // keeps dpkg from drawing its own progress on a terminal.
    apt.start(QStringLiteral("apt-get"),
              QStringList {QStringLiteral("-y"), QStringLiteral("-q"), QStringLiteral("-o"),
                           QStringLiteral("APT::Status-Fd=1"), QStringLiteral("-o"),
                           QStringLiteral("Dpkg::Use-Pty=0")}
                  + arguments);
    if (!apt.waitForStarted())
        return CannotStart;

    // Starts from the last progress shown, so a second apt run does not drop the bar back to zero
    // before its first status line.
    StatusLine last {StatusLine::Other, m_progress, m_progressText};
    bool packagesChanging = false;
    bool stopped = false;
    QStringList errors;
    for (bool running = true; running;) {
        // Waits up to 100 ms per round; running is decided before reading, so after apt ends one
        // more pass drains the buffered lines.
        running = !apt.waitForFinished(100) && apt.state() != QProcess::NotRunning;
        while (apt.canReadLine()) {
            const StatusLine line = parseStatusLine(QString::fromUtf8(apt.readLine()));
            if (line.kind == StatusLine::Progress || line.kind == StatusLine::Download) {
                last = line;
                // Once a pmstatus line arrives dpkg may be changing packages, and a stop request
                // no longer ends apt.
                packagesChanging |= line.kind == StatusLine::Progress;
            } else if (line.kind == StatusLine::Error) {
                errors << line.text;
                // A nonzero answer from the error callback counts as a stop request, like one from
                // the status callback below.
                stopped |= error(1, line.text) != 0;
            }
        }
        stopped |= report(status, last.percent, last.text) != 0;
        if (stopped && running && !packagesChanging)
            apt.terminate();
    }
    const QString stderrText = QString::fromUtf8(apt.readAllStandardError()).trimmed();
    if (apt.exitStatus() == QProcess::NormalExit && apt.exitCode() == 0)
        return Ok;
    // Stopped only when the stop ended apt before any package change; otherwise the pmerror texts
    // and standard error become m_detail.
    if (stopped && !packagesChanging)
        return Stopped;
    errors << stderrText;
    m_detail = errors.join(QLatin1Char('\n')).trimmed();
    return AptFailed;
}

// Runs a query to its end, keeping the window alive meanwhile.
QByteArray AptInstallLibrary::output(const QString &program, const QStringList &arguments,
                                     const Callback &status)
{
    QProcess query;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    query.setProcessEnvironment(environment);
    query.start(program, arguments);
    // The status callback is called every 100 ms with the last progress and its answer is not
    // used, so a query runs to its end.
    while (!query.waitForFinished(100) && query.state() != QProcess::NotRunning)
        report(status, m_progress, m_progressText);
    return query.readAllStandardOutput();
}

QSet<QString> AptInstallLibrary::installedPackages(const Callback &status)
{
    // Each line is a package name, a tab and the abbreviated status; only ii, wanted and
    // installed, counts, so rc, removed with configuration left, is skipped.
    const QByteArray list = output(
        QStringLiteral("dpkg-query"),
        {QStringLiteral("-W"), QStringLiteral("-f=${Package}\\t${db:Status-Abbrev}\\n")}, status);
    QSet<QString> installed;
    for (const QByteArray &line : list.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 2 && fields[1].startsWith("ii"))
            installed.insert(QString::fromUtf8(fields[0]));
    }
    return installed;
}

// What apt would remove besides the given packages (those that depend on them).
QStringList AptInstallLibrary::packagesRemovedBy(const QStringList &packages,
                                                 const Callback &status)
{
    const QByteArray simulation
        = output(QStringLiteral("apt-get"),
                 QStringList {QStringLiteral("-s"), QStringLiteral("remove")} + packages, status);
    QStringList others;
    for (const QByteArray &line : simulation.split('\n')) {
        if (!line.startsWith("Remv "))
            continue;
        // A simulated line reads Remv name:arch followed by the version; the second word with the
        // architecture cut off is the name, so Remv libx:amd64 gives libx.
        const QString package = QString::fromUtf8(line.split(' ').value(1)).section(':', 0, 0);
        if (!packages.contains(package))
            others << package;
    }
    return others;
}
