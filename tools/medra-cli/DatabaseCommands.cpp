/*
 * Registers create-db, which builds a database with the schema at a path. Also registers
 * sample-data, which loads sample data and sample incentives into an existing database in one
 * transaction.
 */
#include "Commands.h"

#include "data/SampleData.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "masterdata/SampleIncentive.h"

namespace {

int createDb(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QStringList paths = positionalArgs(args);
    if (paths.size() != 1) {
        err << "uso: medra-cli create-db CAMINHO\n";
        return 2;
    }
    // The path is passed as if given with --db, so databaseOption builds the settings the same way
    // as for other commands.
    Schema::createDatabase(databaseOption({QStringLiteral("--db"), paths.first()}));
    out << "Banco de dados criado: " << paths.first() << "\n";
    return 0;
}

int sampleData(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QStringList paths = positionalArgs(args, {QStringLiteral("--estado")});
    if (paths.size() != 1) {
        err << "uso: medra-cli sample-data CAMINHO [--estado]\n";
        return 2;
    }
    Database db;
    Schema::open(db, databaseOption({QStringLiteral("--db"), paths.first()}));
    // --estado loads the state installation's sample; without it the municipal sample is loaded.
    const SampleData::Instalacao instalacao = args.contains(QStringLiteral("--estado"))
        ? SampleData::Instalacao::Estadual
        : SampleData::Instalacao::Municipal;
    // All of it or, on a failure, nothing.
    Transaction tx(db);
    const QString sample = SampleData::load(db, instalacao);
    const QString incentives = SampleIncentive::load(db);
    tx.commit();
    out << sample << "\n" << incentives << "\n";
    return 0;
}

const bool registered = registerCommand({QStringLiteral("create-db"),
                                         QStringLiteral("create-db CAMINHO"), createDb, false})
    && registerCommand({QStringLiteral("sample-data"),
                        QStringLiteral("sample-data CAMINHO [--estado]"), sampleData, false});

} // namespace
