#include "Commands.h"

#include "data/Config.h"
#include "data/SchemaUpgrade.h"
#include "exchange/ExchangeError.h"
#include "exchange/Exportacao.h"
#include "exchange/Importacao.h"

namespace {

// "3,4,5" into months; false when any is not a month number.
bool parseMonths(const QString &text, QList<int> &months)
{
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

int importFiles(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QStringList files = positionalArgs(args);
    if (files.isEmpty()) {
        err << "uso: medra-cli import [--db CAMINHO] ARQUIVO...\n";
        return 2;
    }
    Database db;
    Schema::open(db, databaseOption(args));
    try {
        Importacao importacao(db);
        int failed = 0;
        for (const QString &file : files) {
            const Importacao::Resultado result = importacao.importa(file);
            out << result.texto() << "\n";
            if (result.situacao == Importacao::Resultado::Recusado)
                ++failed;
        }
        return failed ? 1 : 0;
    } catch (const ExchangeError &e) {
        err << "erro: " << e.message() << "\n";
        return 1;
    }
}

const bool registered
    = registerCommand({QStringLiteral("export"),
                       QStringLiteral("export [--db CAMINHO] [--dir DIRETORIO] [--meses 3,4,5]"),
                       exportMonths})
    && registerCommand({QStringLiteral("import"),
                        QStringLiteral("import [--db CAMINHO] ARQUIVO..."), importFiles});

} // namespace
