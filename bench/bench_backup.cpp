// Backup and restore of a database through the program's layer against gbak on the same file.
//
//   bench_backup BANCO [--dir DIRETORIO]
//
// BANCO is left as it is: the backups and restored files go to a temporary folder in
// DIRETORIO (default the system's). A state database with a full year is made by
// bench_exchange --guarda BANCO. Prints the database's and the backup's sizes, the time of a
// verified backup and of a checked restore, and of gbak's backup and restore alone: the
// program's backup does a backup and a restore, so its ceiling is the sum of gbak's two.
#include "data/Backup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double mb(qint64 bytes)
{
    return double(bytes) / (1024 * 1024);
}

template<typename F> double seconds(F &&f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return double(timer.nsecsElapsed()) / 1e9;
}

void gbak(const QStringList &args)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("gbak")),
                  args + QStringList {QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        qFatal("gbak %s: %s", qPrintable(args.join(u' ')),
               process.readAllStandardError().constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        qFatal("uso: bench_backup BANCO [--dir DIRETORIO]");
    const qsizetype dirOption = args.indexOf(QStringLiteral("--dir"));
    const QString base
        = dirOption >= 0 && dirOption + 1 < args.size() ? args[dirOption + 1] : QDir::tempPath();
    QTemporaryDir tmp(QDir(base).filePath(QStringLiteral("bench-backup-XXXXXX")));
    ConnectionSettings database;
    database.database = QFileInfo(args.first()).absoluteFilePath();

    Backup::Settings settings;
    settings.directory = tmp.filePath(QStringLiteral("copias"));
    Backup::Made made;
    const double backup = seconds([&] { made = Backup::make(database, settings); });
    Backup::Restored restored;
    const double restore = seconds([&] {
        restored
            = Backup::restore(made.file, tmp.filePath(QStringLiteral("RESTAURADO.FDB")), database);
    });

    const QString gbakFile = tmp.filePath(QStringLiteral("gbak.fbk"));
    const double gbakBackup = seconds([&] { gbak({"-b", database.database, gbakFile}); });
    const double gbakRestore = seconds([&] {
        gbak({"-c", gbakFile, tmp.filePath(QStringLiteral("GBAK.FDB"))});
    });

    std::printf("Banco %s: %.1f MB, %d tabelas, %lld linhas\n", qPrintable(database.database),
                mb(QFileInfo(database.database).size()), int(made.rows.size()),
                Backup::totalRows(made.rows));
    std::printf("  cópia verificada (cópia + restauração de conferência): %.2f s, %.1f MB\n",
                backup, mb(made.size));
    std::printf("  restauração conferida: %.2f s, banco restaurado %.1f MB\n", restore,
                mb(QFileInfo(restored.file).size()));
    std::printf("  gbak: cópia %.2f s (%.1f MB), restauração %.2f s; teto da cópia verificada "
                "%.2f s, razão %.2f\n",
                gbakBackup, mb(QFileInfo(gbakFile).size()), gbakRestore, gbakBackup + gbakRestore,
                (gbakBackup + gbakRestore) / backup);
    return 0;
}
