/*
 * Registers the backup and restore subcommands. backup makes a verified copy with Backup::make,
 * using the configured backup settings or --dir, and reports the file, size, tables, rows and
 * time. restore rebuilds a copy into a new local file and reports what it restored and whether the
 * row counts matched the copy's record.
 */
#include "Commands.h"

#include "data/Backup.h"
#include "data/Config.h"
#include "data/EmbeddedEngine.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

namespace {

// Converts bytes to binary megabytes with one decimal in the default locale. For example, 1572864
// bytes is 1.5 MB, written with the locale's decimal separator.
QString megabytes(qint64 bytes)
{
    return QLocale().toString(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}

QString seconds(qint64 milliseconds)
{
    return QLocale().toString(double(milliseconds) / 1000, 'f', 1) + QStringLiteral(" s");
}

int backup(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (!positionalArgs(args).isEmpty()) {
        err << "uso: medra-cli backup [--db CAMINHO] [--dir PASTA]\n";
        return 2;
    }
    // With --dir and no configuration, the configuration is not created for it.
    const bool withDir = args.contains(QStringLiteral("--dir"));
    // Default settings are used only when --dir is given and no configuration file exists.
    // Otherwise the configured settings are loaded, and --dir replaces just their directory.
    Backup::Settings settings = withDir && !QFileInfo::exists(Config::filePath())
        ? Backup::Settings()
        : Config::load().backup;
    if (withDir)
        settings.directory = optionValue(args, QStringLiteral("--dir"));
    const Backup::Made made = Backup::make(databaseOption(args), settings);
    out << "cópia verificada: " << made.file << " (" << megabytes(made.size) << ", "
        << made.rows.size() << " tabelas, " << Backup::totalRows(made.rows) << " linhas, em "
        << seconds(made.milliseconds) << ")\n";
    return 0;
}

int restore(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QStringList files = positionalArgs(args);
    const QString target = optionValue(args, QStringLiteral("--db"));
    if (files.size() != 1 || target.isEmpty()) {
        err << "uso: medra-cli restore ARQUIVO --db NOVO\n";
        return 2;
    }
    // A remote target is refused with exit code 1 before any work is done.
    if (EmbeddedEngine::isRemote(target)) {
        err << "erro: a restauração é feita num arquivo deste computador; copie-o depois para o "
               "servidor.\n";
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    // The empty argument list has no --db, so the third argument is the configured database.
    const Backup::Restored restored = Backup::restore(files.first(), target, databaseOption({}));
    out << "restaurado: " << restored.file << " (cópia de "
        << QLocale().toString(restored.backupDate, QLocale::ShortFormat) << ", versão "
        << restored.schemaVersion << " do esquema, " << restored.rows.size() << " tabelas, "
        << Backup::totalRows(restored.rows) << " linhas"
        << (restored.countsChecked ? ", conferidas com a cópia" : "") << ", em "
        << seconds(timer.elapsed()) << ")\n";
    if (!restored.countsChecked)
        out << "a cópia não tem registro (.fbk.json; foi feita por outro programa): o arquivo e "
               "as linhas não puderam ser conferidos com o que foi copiado\n";
    return 0;
}

const bool registered
    = registerCommand({QStringLiteral("backup"),
                       QStringLiteral("backup [--db CAMINHO] [--dir PASTA]"), backup, false})
    && registerCommand(
          {QStringLiteral("restore"), QStringLiteral("restore ARQUIVO --db NOVO"), restore, false});

} // namespace
