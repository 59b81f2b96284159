#include "SchemaUpgrade.h"

#include "Backup.h"
#include "EmbeddedEngine.h"
#include "Schema.h"

#include <QRegularExpression>

namespace Schema {

namespace {

const QString versionTable = QStringLiteral("TB_VERSAO_ESQUEMA");

bool hasVersionTable(Database &db)
{
    Transaction tx(db, Transaction::ReadOnly);
    Statement st(db, QStringLiteral("select 1 from rdb$relations where rdb$relation_name = :NOME"));
    st.bind(QStringLiteral("NOME"), versionTable);
    st.execute(tx);
    return st.next();
}

// Databases of the first version have no version table: it comes with the first upgrade.
void createVersionTable(Database &db)
{
    db.execute(QStringLiteral("create table TB_VERSAO_ESQUEMA (VERSAO integer not null)"));
    db.execute(QStringLiteral("insert into TB_VERSAO_ESQUEMA (VERSAO) values (1)"));
}

void applyStep(Database &db, const UpgradeStep &step)
{
    Transaction tx(db);
    step.apply(db);
    db.execute(QStringLiteral("update TB_VERSAO_ESQUEMA set VERSAO = :VERSAO"),
               {{QStringLiteral("VERSAO"), step.version}});
    tx.commit();
}

int rowsOf(Database &db, const QString &sql, const QVariantMap &params = {})
{
    return db.selectValue(sql, params).toInt();
}

// What a creation cut short by an earlier program may have left: no tables or some, no
// reference data, or writes that do not wait for the disk. Such a file is refused as it is.
QString missingPart(Database &db, const ConnectionSettings &settings)
{
    static const QRegularExpression table(QStringLiteral("^create table (\\w+)"));
    for (const QString &sql : statements()) {
        const QRegularExpressionMatch match = table.match(sql);
        if (match.hasMatch()
            && rowsOf(db,
                      QStringLiteral("select count(*) from rdb$relations where "
                                     "rdb$relation_name = :NOME"),
                      {{QStringLiteral("NOME"), match.captured(1)}})
                == 0)
            return QStringLiteral("falta a tabela %1").arg(match.captured(1));
    }
    for (const char *reference : {"TB_UNIDADE_FEDERACAO", "TB_CIDADE", "TB_ELENCO_MINIMO"})
        if (rowsOf(db, QStringLiteral("select count(*) from %1").arg(QLatin1String(reference)))
            == 0)
            return QStringLiteral("a tabela %1 está vazia").arg(QLatin1String(reference));
    if (!EmbeddedEngine::isRemote(settings.database)
        && rowsOf(db, QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")) != 1)
        return QStringLiteral("as gravações não esperam o disco (forced writes desligado)");
    return {};
}

void verifyComplete(Database &db, const ConnectionSettings &settings)
{
    const QString missing = missingPart(db, settings);
    if (missing.isEmpty())
        return;
    throw DbError(
        QStringLiteral("O banco de dados %1 está incompleto (%2): a sua criação foi "
                       "interrompida. Nada foi alterado. Restaure a última cópia de segurança, "
                       "ou, se ele nunca foi usado, apague o arquivo e crie-o de novo (abrindo o "
                       "programa ou com \"medra-cli create-db\").")
            .arg(settings.database, missing));
}

} // namespace

const QList<UpgradeStep> &upgradeSteps()
{
    static const QList<UpgradeStep> steps = {
        // Up to here the first version: the statements of Schema::statements().
        {2,
         [](Database &db) {
             // The row-numbering triggers look for the month's highest number: with the number
             // last and descending, that is one index step instead of a scan of the month.
             db.execute(QStringLiteral(
                 "create descending index TB_EXECUCAO_FISICA_NUMERO on "
                 "TB_EXECUCAO_FISICA_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, NU_MES_COMPET, "
                 "CO_SEQ_MED)"));
             db.execute(
                 QStringLiteral("create descending index TB_FONTE_COMPROVACAO_NUMERO on "
                                "TB_FONTE_COMPROVACAO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                                "NU_MES_COMPET, CO_SEQ_DOC)"));
         }},
        {3,
         [](Database &db) {
             // Names sort as a Brazilian reader expects ("Ácido" between "Abacavir" and
             // "Adrenalina", not after "Z") and compare without regard to case or accents.
             db.execute(QStringLiteral("create domain DM_NOME_50 as varchar(50) character set "
                                       "UTF8 collate UNICODE_CI_AI"));
             db.execute(QStringLiteral("create domain DM_NOME_100 as varchar(100) character set "
                                       "UTF8 collate UNICODE_CI_AI"));
             db.execute(QStringLiteral("alter table TB_CIDADE alter NO_CIDADE type DM_NOME_50"));
             db.execute(
                 QStringLiteral("alter table TB_UNIDADE_FEDERACAO alter NO_UF type DM_NOME_50"));
             db.execute(QStringLiteral(
                 "alter table TB_ELENCO_MINIMO alter DS_MEDICAMENTO type DM_NOME_100"));
         }},
    };
    return steps;
}

int currentVersion()
{
    return upgradeSteps().isEmpty() ? 1 : upgradeSteps().last().version;
}

int databaseVersion(Database &db)
{
    if (!hasVersionTable(db))
        return 1;
    Transaction tx(db, Transaction::ReadOnly);
    Statement st(db, QStringLiteral("select max(VERSAO) from TB_VERSAO_ESQUEMA"));
    st.execute(tx);
    return st.next() && !st.value(0).isNull() ? st.value(0).toInt() : 1;
}

void open(Database &db, const ConnectionSettings &settings)
{
    db.attach(settings);
    try {
        verifyComplete(db, settings);
        if (databaseVersion(db) < currentVersion())
            Backup::safetyCopy(QStringLiteral("a atualização do banco de dados"),
                               settings.database);
        upgrade(db);
    } catch (...) {
        db.detach();
        throw;
    }
}

void upgrade(Database &db)
{
    if (!hasVersionTable(db))
        createVersionTable(db);
    const int version = databaseVersion(db);
    if (version > currentVersion())
        throw DbError(QStringLiteral("O banco de dados é da versão %1 do esquema, mais nova que a "
                                     "deste programa (versão %2). Nada foi alterado; use uma "
                                     "versão atualizada do MEDRA.")
                          .arg(version)
                          .arg(currentVersion()));
    for (const UpgradeStep &step : upgradeSteps()) {
        if (step.version > version)
            applyStep(db, step);
    }
}

} // namespace Schema
