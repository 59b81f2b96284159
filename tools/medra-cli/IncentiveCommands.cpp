/*
 * Registers incentivo, which recomputes a year's annual incentive with IncentivoAnual::calcula. It
 * prints the count of agreed municipalities and the federal, state and municipal totals, each with
 * two decimals in the default locale.
 */
#include "Commands.h"

#include "data/DbErrorText.h"
#include "data/SchemaUpgrade.h"
#include "masterdata/IncentivoAnual.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QString reais(double valor)
{
    return QLocale().toString(valor, 'f', 2);
}

int incentivo(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString ano = optionValue(args, QStringLiteral("--ano"));
    // The year must be exactly four digits and no positional arguments are allowed. For example,
    // --ano 24 is a usage error with code 2.
    if (!QRegularExpression(QStringLiteral("^\\d{4}$")).match(ano).hasMatch()
        || !positionalArgs(args).isEmpty()) {
        err << "uso: medra-cli incentivo --ano ANO [--db CAMINHO]   (ANO com quatro dígitos)\n";
        return 2;
    }
    Database db;
    Schema::open(db, databaseOption(args));
    TotaisIncentivo totais;
    try {
        totais = IncentivoAnual::calcula(db, ano);
    } catch (const DbError &e) {
        err << "erro: o incentivo anual de " << ano
            << " não foi calculado; os valores gravados antes continuam.\n"
            << dbErrorText(e) << "\n";
        return 1;
    }
    out << "Incentivo anual de " << ano << " calculado: " << totais.municipios
        << " municípios pactuados.\n"
        << "  Federal:   R$ " << reais(totais.federal) << "\n"
        << "  Estadual:  R$ " << reais(totais.estadual) << "\n"
        << "  Municipal: R$ " << reais(totais.municipal) << "\n";
    return 0;
}

const bool registered
    = registerCommand({QStringLiteral("incentivo"),
                       QStringLiteral("incentivo --ano ANO [--db CAMINHO]"), incentivo, false});

} // namespace
