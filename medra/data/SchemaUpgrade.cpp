/*
 * Opens a MEDRA database and brings its schema up to the version this program writes. open
 * attaches, then verifyComplete refuses a file whose creation was cut short: a missing table, an
 * empty reference table, or, for a local file, forced writes off. When an upgrade is due, open
 * then takes a safety copy and calls upgrade; any exception detaches again before it propagates.
 * upgrade adds the version table to a first-version database, refuses one newer than the program,
 * and applies each later step with its version number in one transaction. currentVersion is the
 * version of the last entry in the static step list.
 */
#include "SchemaUpgrade.h"

#include "Backup.h"
#include "EmbeddedEngine.h"
#include "Schema.h"

#include <QRegularExpression>

namespace Schema {

namespace {

// Compared exactly against rdb$relation_name, where the engine keeps unquoted names in upper case,
// so this stays upper case.
const QString versionTable = QStringLiteral("TB_VERSAO_ESQUEMA");

// Looks the name up in the engine's catalogue of relations, in a read-only transaction of its own;
// any row returned means the table exists.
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
    // The single row holds 1, so databaseVersion then reads 1 and upgrade applies every step from
    // version 2 on.
    db.execute(QStringLiteral("create table TB_VERSAO_ESQUEMA (VERSAO integer not null)"));
    db.execute(QStringLiteral("insert into TB_VERSAO_ESQUEMA (VERSAO) values (1)"));
}

// commit is reached only when both the step and the version update succeed; an exception from
// either skips it, so the step's changes and its version number are never committed apart.
void applyStep(Database &db, const UpgradeStep &step)
{
    Transaction tx(db);
    step.apply(db);
    // No where clause: the table has only the row createVersionTable inserted, and that row takes
    // the step's version.
    db.execute(QStringLiteral("update TB_VERSAO_ESQUEMA set VERSAO = :VERSAO"),
               {{QStringLiteral("VERSAO"), step.version}});
    tx.commit();
}

// Reads the first column as an int; for the count(*) queries below that is the row count. A null
// result becomes 0 through QVariant::toInt.
int rowsOf(Database &db, const QString &sql, const QVariantMap &params = {})
{
    return db.selectValue(sql, params).toInt();
}

// What a creation cut short by an earlier program may have left: no tables or some, no
// reference data, or writes that do not wait for the disk. Such a file is refused as it is.
QString missingPart(Database &db, const ConnectionSettings &settings)
{
    // Only statements that begin with "create table" match; view and trigger statements are
    // skipped. For "create table TB_CIDADE (" the capture is TB_CIDADE, since \w stops at the
    // space.
    static const QRegularExpression table(QStringLiteral("^create table (\\w+)"));
    for (const QString &sql : statements()) {
        const QRegularExpressionMatch match = table.match(sql);
        // Returns at the first absent table, so the message names one missing part even when
        // several are missing.
        if (match.hasMatch()
            && rowsOf(db,
                      QStringLiteral("select count(*) from rdb$relations where "
                                     "rdb$relation_name = :NOME"),
                      {{QStringLiteral("NOME"), match.captured(1)}})
                == 0)
            return QStringLiteral("falta a tabela %1").arg(match.captured(1));
    }
    // A table that exists but has no rows still counts as incomplete: these three must hold
    // reference data.
    for (const char *reference : {"TB_UNIDADE_FEDERACAO", "TB_CIDADE", "TB_ELENCO_MINIMO"})
        if (rowsOf(db, QStringLiteral("select count(*) from %1").arg(QLatin1String(reference)))
            == 0)
            return QStringLiteral("a tabela %1 está vazia").arg(QLatin1String(reference));
    // Checked only for a file opened locally; for a remote database this test is skipped. Any
    // value other than 1 (on) is reported.
    if (!EmbeddedEngine::isRemote(settings.database)
        && rowsOf(db, QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")) != 1)
        return QStringLiteral("as gravações não esperam o disco (forced writes desligado)");
    // An empty string means complete; verifyComplete tests exactly that.
    return {};
}

// Throws before any write, with the file name and the first missing part in the message; open's
// catch then detaches.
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

// A function-local static, built once on first call. upgrade walks it in list order and
// currentVersion takes its last entry, so versions must rise by position; nothing here sorts them.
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
             // Changing the column's type to the domain gives the existing column the domain's
             // collation as well.
             db.execute(QStringLiteral("alter table TB_CIDADE alter NO_CIDADE type DM_NOME_50"));
             db.execute(
                 QStringLiteral("alter table TB_UNIDADE_FEDERACAO alter NO_UF type DM_NOME_50"));
             db.execute(QStringLiteral(
                 "alter table TB_ELENCO_MINIMO alter DS_MEDICAMENTO type DM_NOME_100"));
         }},
        {4,
         [](Database &db) {
             // What the last import replaced, so that it can be undone: the months it wrote,
             // and in a table beside each imported one, with the same columns, the rows those
             // months held before it.
             db.execute(QStringLiteral("create table TB_DESFAZ_IMPORTACAO (\n"
                                       "  NO_TABELA varchar(31) not null,\n"
                                       "  NU_ANO_COMPET varchar(4) not null,\n"
                                       "  CO_UF varchar(2) not null,\n"
                                       "  CO_CIDADE integer not null,\n"
                                       "  NU_MES_COMPET varchar(2),\n"
                                       "  NO_ARQUIVO varchar(255),\n"
                                       "  DT_IMPORTACAO date not null)"));
             db.execute(QStringLiteral("create table TB_ANTES_MOVIMENTO (\n"
                                       "  NU_ANO_COMPET varchar(4) not null,\n"
                                       "  CO_UF varchar(2) not null,\n"
                                       "  CO_CIDADE integer not null,\n"
                                       "  NU_MES_COMPET varchar(2) not null,\n"
                                       "  VL_SALDO_ANTERIOR double precision,\n"
                                       "  VL_ALOC_FEDERAL double precision,\n"
                                       "  VL_ALOC_ESTADUAL double precision,\n"
                                       "  VL_ALOC_MUNICIPAL double precision,\n"
                                       "  VL_REC_GASTOS double precision,\n"
                                       "  SITUACAO varchar(1),\n"
                                       "  VL_TOT_OUTROS_PACTUADA double precision,\n"
                                       "  VL_ALOC_MED double precision,\n"
                                       "  DT_FECHAMENTO date,\n"
                                       "  DT_ENVIO date,\n"
                                       "  VL_RENDIMENTOS_APLICADOS double precision)"));
             db.execute(QStringLiteral("create table TB_ANTES_SALDO_INICIAL (\n"
                                       "  NU_ANO_COMPET varchar(4) not null,\n"
                                       "  CO_UF varchar(2) not null,\n"
                                       "  CO_CIDADE integer not null,\n"
                                       "  VL_SALDO_MUNICIPIO double precision,\n"
                                       "  NU_MES_COMPET varchar(2))"));
             db.execute(QStringLiteral("create table TB_ANTES_EXECUCAO_FISICA (\n"
                                       "  NU_ANO_COMPET varchar(4) not null,\n"
                                       "  CO_UF varchar(2) not null,\n"
                                       "  CO_CIDADE integer not null,\n"
                                       "  NU_MES_COMPET varchar(2) not null,\n"
                                       "  CO_SEQ_MED smallint not null,\n"
                                       "  CO_SEQ_MEDICAMENTO smallint not null,\n"
                                       "  QT_MEDICAMENTO integer,\n"
                                       "  VL_UNITARIO double precision,\n"
                                       "  VL_TOTAL double precision,\n"
                                       "  ST_ORIGEM varchar(1))"));
             db.execute(QStringLiteral("create table TB_ANTES_FONTE_COMPROVACAO (\n"
                                       "  NU_ANO_COMPET varchar(4) not null,\n"
                                       "  CO_UF varchar(2) not null,\n"
                                       "  CO_CIDADE integer not null,\n"
                                       "  NU_MES_COMPET varchar(2) not null,\n"
                                       "  CO_SEQ_DOC smallint not null,\n"
                                       "  ST_TIPO_DOC varchar(1),\n"
                                       "  NU_FAVORECIDO varchar(14),\n"
                                       "  NR_NUMERO_DOC varchar(20),\n"
                                       "  ST_TIPO_FAVORECIDO varchar(1),\n"
                                       "  DT_DOC date,\n"
                                       "  VL_DOC double precision)"));
             // An undo puts a month back with one look each.
             for (const char *table : {"MOVIMENTO", "EXECUCAO_FISICA", "FONTE_COMPROVACAO"})
                 db.execute(QStringLiteral("create index IX_ANTES_%1 on TB_ANTES_%1 "
                                           "(NU_ANO_COMPET, CO_UF, CO_CIDADE, NU_MES_COMPET)")
                                .arg(QLatin1String(table)));
             // This table has no month in its index: its month column is nullable, and the index
             // covers year, state and city only.
             db.execute(QStringLiteral("create index IX_ANTES_SALDO_INICIAL on "
                                       "TB_ANTES_SALDO_INICIAL (NU_ANO_COMPET, CO_UF, CO_CIDADE)"));
         }},
        {5,
         [](Database &db) {
             // A supplier's product code as a medicine of the list (none: outside the list),
             // learned from the first electronic invoice that names it.
             db.execute(QStringLiteral("create table TB_NFE_PRODUTO (\n"
                                       "  NU_CNPJ_EMITENTE varchar(14) not null,\n"
                                       "  CO_PRODUTO varchar(60) not null,\n"
                                       "  DS_PRODUTO varchar(120),\n"
                                       "  CO_GTIN varchar(14),\n"
                                       "  CO_SEQ_MEDICAMENTO smallint,\n"
                                       "  QT_FATOR integer not null check (QT_FATOR > 0),\n"
                                       "  primary key (NU_CNPJ_EMITENTE, CO_PRODUTO))"));
         }},
    };
    // The reference is to the static list and stays valid for the rest of the program.
    return steps;
}

int currentVersion()
{
    // With no steps the program would understand only the first version; with the list above this
    // is 5.
    return upgradeSteps().isEmpty() ? 1 : upgradeSteps().last().version;
}

// Without the table the database predates recorded versions and counts as 1. max(VERSAO) reads the
// single row, e.g. 3 → 3; an empty table gives a null max and also counts as 1.
int databaseVersion(Database &db)
{
    if (!hasVersionTable(db))
        return 1;
    Transaction tx(db, Transaction::ReadOnly);
    Statement st(db, QStringLiteral("select max(VERSAO) from TB_VERSAO_ESQUEMA"));
    st.execute(tx);
    return st.next() && !st.value(0).isNull() ? st.value(0).toInt() : 1;
}

// Order matters: completeness is checked before anything is written, the copy is taken before
// upgrade writes, and only when the database is older. A first-version file (no version table)
// reads as 1 and is copied; an up-to-date or newer one is not.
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

// Creating the version table before the version check cannot touch a newer database: one that
// lacks the table reads as version 1.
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
    // Steps at or below the stored version are skipped. Example: a database at 3 runs step 4 and
    // commits, then step 5; if step 5 fails, it stays at 4 and the next open resumes with 5.
    for (const UpgradeStep &step : upgradeSteps()) {
        if (step.version > version)
            applyStep(db, step);
    }
}

} // namespace Schema
