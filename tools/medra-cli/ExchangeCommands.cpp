/*
 * Registers the export and import subcommands. export writes exchange files for the chosen months,
 * or for every month the database reports as available, into --dir or the configured folder. It
 * then lists the files written and the months marked as sent. import expands folders into the
 * installation state's files, imports them with progress on a terminal and then a summary; with
 * --desfazer it undoes the last import instead. Exchange errors become exit code 1.
 */
#include "Commands.h"

#include "data/Config.h"
#include "data/SchemaUpgrade.h"
#include "exchange/DesfazImportacao.h"
#include "exchange/ExchangeError.h"
#include "exchange/Exportacao.h"
#include "exchange/Importacao.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <unistd.h>

namespace {

// "3,4,5" into months; false when any is not a month number.
bool parseMonths(const QString &text, QList<int> &months)
{
    // Stops at the first bad part, so months may already hold earlier values. For example, "3,
    // 4,13" appends 3 and 4 and then returns false. An empty text splits into one empty part and
    // fails.
    for (const QString &part : text.split(u',')) {
        bool ok = false;
        const int month = part.trimmed().toInt(&ok);
        if (!ok || month < 1 || month > 12)
            return false;
        months << month;
    }
    return true;
}

int exportMonths(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QList<int> months;
    // This reads --meses before checking whether it was given. Without the option the value is
    // empty and parseMonths is not called.
    const QString monthOption = optionValue(args, QStringLiteral("--meses"));
    if (!positionalArgs(args).isEmpty()
        || (args.contains(QStringLiteral("--meses")) && !parseMonths(monthOption, months))) {
        err << "uso: medra-cli export [--db CAMINHO] [--dir DIRETORIO] [--meses 3,4,5]\n";
        return 2;
    }
    const QString directory = args.contains(QStringLiteral("--dir"))
        ? optionValue(args, QStringLiteral("--dir"))
        : Config::load().exportDirectory;
    Database db;
    Schema::open(db, databaseOption(args));
    try {
        Exportacao exportacao(db);
        // With no --meses, the months are those exportacao finds available. If there are none, the
        // command prints a message, writes nothing and exits 0.
        if (months.isEmpty())
            months = exportacao.mesesDisponiveis();
        if (months.isEmpty()) {
            out << "Sem movimento pra exportar\n";
            return 0;
        }
        const Exportacao::Resultado result = exportacao.exporta(directory, months);
        for (const QString &file : result.arquivos)
            out << "gravado: " << file << "\n";
        QStringList marked;
        for (int month : result.mesesMarcados)
            marked << QString::number(month);
        out << "meses marcados como enviados: "
            << (marked.isEmpty() ? QStringLiteral("nenhum") : marked.join(QLatin1Char(',')))
            << "\n";
        return 0;
    } catch (const ExchangeError &e) {
        err << "erro: " << e.message() << "\n";
        return 1;
    }
}

// The files named, a directory standing for its exchange files of the installation's state.
QStringList importPaths(const QStringList &names, const QString &uf, QTextStream &err)
{
    QStringList paths;
    for (const QString &name : names) {
        // Anything that is not a directory, including a missing path, is passed on as a file for
        // importa to handle.
        if (!QFileInfo(name).isDir()) {
            paths << name;
            continue;
        }
        const QStringList files = Importacao::arquivos(name, uf);
        // An empty folder only prints a warning; the other names are still imported.
        if (files.isEmpty())
            err << "nenhum arquivo de exportação do estado " << uf << " em " << name << "\n";
        for (const QString &file : files)
            paths << QDir(name).filePath(file);
    }
    return paths;
}

const QString importUsage = QStringLiteral(
    "import [--db CAMINHO] ARQUIVO|DIRETORIO... | import --desfazer [--db CAMINHO]");

// Puts back what the last import replaced.
int undoImport(Database &db, QTextStream &out)
{
    const DesfazImportacao::Ultima undone = DesfazImportacao::desfaz(db);
    out << "importação de " << undone.texto() << " desfeita: "
        << contagem(undone.linhas, QStringLiteral("linha reposta"),
                    QStringLiteral("linhas repostas"))
        << "\n";
    return 0;
}

int importFiles(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString undo = QStringLiteral("--desfazer");
    const QStringList names = positionalArgs(args, {undo});
    // Exactly one of file names or --desfazer is required. Both together, or neither, is a usage
    // error.
    if (names.isEmpty() == !args.contains(undo)) {
        err << "uso: medra-cli " << importUsage << "\n";
        return 2;
    }
    Database db;
    Schema::open(db, databaseOption(args));
    try {
        if (args.contains(undo))
            return undoImport(db, out);
        Importacao importacao(db);
        const QStringList paths = importPaths(names, Instalacao::ler(db).uf, err);
        // On a terminal a long run shows where it is; in a file only the results are written.
        const bool terminal = isatty(STDOUT_FILENO);
        auto progress = [&](int index, int total, const QString &file) {
            if (terminal)
                (out << "\r\033[K" << index + 1 << " de " << total << ": " << file).flush();
            return true;
        };
        auto done = [&](const Importacao::Resultado &result) {
            out << (terminal ? "\r\033[K" : "") << result.texto() << "\n";
            out.flush();
        };
        const QList<Importacao::Resultado> results = importacao.importa(paths, progress, done);
        out << (terminal ? "\r\033[K" : "") << Importacao::sumario(results) << "\n";
        const bool refused = std::any_of(results.cbegin(), results.cend(), [](const auto &r) {
            return r.situacao == Importacao::Resultado::Recusado;
        });
        const bool imported = std::any_of(results.cbegin(), results.cend(), [](const auto &r) {
            return r.situacao == Importacao::Resultado::Importado;
        });
        // Returns exit 1 when any file was refused or no result is Importado, and 0 otherwise.
        return refused || !imported ? 1 : 0;
    } catch (const ExchangeError &e) {
        err << "erro: " << e.message() << "\n";
        return 1;
    }
}

const bool registered
    = registerCommand({QStringLiteral("export"),
                       QStringLiteral("export [--db CAMINHO] [--dir DIRETORIO] [--meses 3,4,5]"),
                       exportMonths, false})
    && registerCommand({QStringLiteral("import"), importUsage, importFiles, false});

} // namespace
