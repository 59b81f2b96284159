/*
 * Creates a new Firebird database with the program's tables, numbering triggers and view, then
 * loads reference data and upgrades it, in that order. For a local file it first makes any missing
 * folders and removes drafts left by killed creations. It then builds the database under a hidden
 * random draft name beside the target and links the finished file to the real name, so an
 * interrupted creation leaves nothing under that name. On any failure it drops the database,
 * removes the draft and the folders this creation made, and rethrows. Remote databases skip all
 * file handling and are created under their own name.
 */
#include "Schema.h"

#include "EmbeddedEngine.h"
#include "FirebirdApi.h"
#include "ReferenceData.h"
#include "SchemaUpgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Schema {

namespace {

// A row number unique within its month: the month's highest plus one. The columns are
// SMALLINT, so a table-wide counter would overflow at a state installation.
QString monthNumberingTrigger(const QString &name, const QString &table, const QString &column)
{
    // The placeholders %1, %2 and %3 are the table, column and trigger name, matching the arg
    // order below. The number is filled only when the insert leaves it null, so an explicit number
    // is kept. For example, a month already holding rows 1 and 2 gives the next row 3, and an
    // empty month gives 1.
    return QStringLiteral(
               "create trigger %3 for %1 active before insert position 0 as\n"
               "begin\n"
               "  if (new.%2 is null) then\n"
               "    select coalesce(max(%2), 0) + 1 from %1\n"
               "    where NU_ANO_COMPET = new.NU_ANO_COMPET and CO_UF = new.CO_UF\n"
               "      and CO_CIDADE = new.CO_CIDADE and NU_MES_COMPET = new.NU_MES_COMPET\n"
               "    into new.%2;\n"
               "end")
        .arg(table, column, name);
}

// Makes the folder a new local database goes in, as a first start on a new machine needs;
// returns the topmost folder it made, so that a failure can take them away again.
QString makeFolder(const QString &database)
{
    // Walks up from the database's folder until an existing one is found, remembering the last
    // missing folder. For /a/b/c/x.fdb with only /a existing, top becomes /a/b/c and then /a/b,
    // and the walk stops at /a.
    QDir missing(QFileInfo(database).absolutePath());
    QString top;
    while (!missing.exists()) {
        top = missing.path();
        if (!missing.cdUp())
            break;
    }
    // mkpath runs only when something is missing. An empty top means the folder already existed
    // and there is nothing to undo.
    if (!top.isEmpty() && !QDir().mkpath(QFileInfo(database).absolutePath()))
        throw DbError(QStringLiteral("Não foi possível criar a pasta %1; nada foi alterado.")
                          .arg(QFileInfo(database).absolutePath()));
    return top;
}

void removeFolders(const QString &top, const QString &database)
{
    // Walks from the database's folder upwards while the path is still under top. rmdir removes
    // only empty folders, so the first folder that holds anything stops the walk. In the /a/b
    // example it tries /a/b/c and /a/b and stops before /a.
    for (QString folder = QFileInfo(database).absolutePath(); folder.startsWith(top);
         folder = QFileInfo(folder).path())
        if (!QDir().rmdir(folder))
            break;
}

// A database being built: hidden, beside the place it goes to, unique to this creation.
QString draftName(const QString &database)
{
    const QFileInfo info(database);
    // The draft sits in the same folder as the target so the later hard link stays on one file
    // system. The leading dot hides it, and the random base-36 suffix keeps concurrent creations
    // apart.
    return info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1String(".novo-")
        + QString::number(QRandomGenerator::global()->generate64(), 36);
}

// Drafts of a creation that was killed. One whose creator still runs is held by its engine
// and kept.
void removeAbandonedDrafts(const QString &database)
{
    const QFileInfo info(database);
    const QDir folder(info.absolutePath());
    const QStringList drafts
        = folder.entryList({QLatin1Char('.') + info.fileName() + QLatin1String(".novo-*")},
                           QDir::Files | QDir::Hidden);
    for (const QString &name : drafts) {
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        // A draft that cannot be opened is left alone.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // An exclusive non-blocking lock succeeds only when no other open file description holds a
        // lock on the file. In that case the draft is taken as abandoned and unlinked. The lock is
        // released when the descriptor closes.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

void syncPath(const QString &path, int kind)
{
    // kind is 0 for a file or O_DIRECTORY for a folder. An fsync on a folder makes its entries
    // durable. Failures are ignored.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | kind);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The complete file takes its name, unless a file took that name meanwhile: a link refuses
// an existing name where a rename would replace it.
void giveName(const QString &draft, const QString &database)
{
    const QByteArray from = QFile::encodeName(draft);
    const QByteArray to = QFile::encodeName(database);
    // The contents are flushed before the name exists, so the final name never points at data
    // still held only in cache.
    syncPath(draft, 0);
    if (::link(from.constData(), to.constData()) != 0) {
        // errno is saved at once, before the calls that build the message can change it.
        const int error = errno;
        if (error == EEXIST)
            throw DbError(
                QStringLiteral("O arquivo %1 já existe; nada foi alterado.").arg(database));
        throw DbError(QStringLiteral("Não foi possível dar ao banco de dados novo o nome %1: %2")
                          .arg(database, QString::fromLocal8Bit(std::strerror(error))));
    }
    ::unlink(from.constData());
    // Removing the draft name leaves the file under its final name only. Syncing the folder then
    // makes that name change durable.
    syncPath(QFileInfo(database).absolutePath(), O_DIRECTORY);
}

} // namespace

QStringList statements()
{
    // Tables come first, then the two triggers and the view that refer to them. createDatabase
    // runs the statements in this order.
    return {
        QStringLiteral("create table TB_UNIDADE_FEDERACAO (\n"
                       "  CO_UF varchar(2) not null,\n"
                       "  NO_UF varchar(50) not null,\n"
                       "  primary key (CO_UF))"),
        QStringLiteral("create table TB_CIDADE (\n"
                       "  CO_SEQ_CIDADE integer not null,\n"
                       "  NO_CIDADE varchar(50) not null,\n"
                       "  CO_UF varchar(2),\n"
                       "  CO_MUNICIPIO_IBGE varchar(6),\n"
                       "  primary key (CO_SEQ_CIDADE))"),
        QStringLiteral("create table TB_ITEM_CENSO_IBGE (\n"
                       "  CO_ITEM_CENSO smallint not null,\n"
                       "  DS_ITEM_CENSO varchar(50),\n"
                       "  primary key (CO_ITEM_CENSO))"),
        QStringLiteral("create table RL_CIDADE_ITEMCENSOIBGE (\n"
                       "  CO_CIDADE integer,\n"
                       "  NU_ANO_CENSO varchar(4) not null,\n"
                       "  CO_ITEM_CENSO smallint,\n"
                       "  QT_POPULACAO double precision not null)"),
        QStringLiteral("create table TB_ELENCO_MINIMO (\n"
                       "  CO_SEQ_MEDICAMENTO smallint not null,\n"
                       "  DS_MEDICAMENTO varchar(100),\n"
                       "  PACTUADA varchar(1),\n"
                       "  ST_ELENCO_MINIMO varchar(1),\n"
                       "  primary key (CO_SEQ_MEDICAMENTO))"),
        QStringLiteral("create table RL_ELENCOMINIMO_UF (\n"
                       "  CO_UF varchar(2),\n"
                       "  CO_MEDICAMENTO smallint,\n"
                       "  DT_VALIDADE date)"),
        QStringLiteral("create table TB_FORMA_PACTUACAO (\n"
                       "  CO_FORMA_PACTUACAO varchar(3) not null,\n"
                       "  DS_FORMA_PACTUACAO varchar(50),\n"
                       "  primary key (CO_FORMA_PACTUACAO))"),
        QStringLiteral("create table TB_CIDADE_PACTUACAO (\n"
                       "  NU_ANO_COMPET varchar(4) not null,\n"
                       "  CO_UF varchar(2) not null,\n"
                       "  CO_CIDADE integer not null,\n"
                       "  CO_FORMA_PACTUACAO varchar(3),\n"
                       "  QT_POPULACAO double precision,\n"
                       "  NU_ANO_CENSO varchar(4),\n"
                       "  primary key (NU_ANO_COMPET, CO_UF, CO_CIDADE))"),
        QStringLiteral("create table TB_REPASSE_MESTRE (\n"
                       "  NU_ANO_COMPET varchar(4) not null,\n"
                       "  VL_REPASSE_MUNICIPAL_MESTRE double precision,\n"
                       "  VL_REPASSE_ESTADUAL_MESTRE double precision,\n"
                       "  VL_REPASSE_FEDERAL_MESTRE double precision,\n"
                       "  primary key (NU_ANO_COMPET))"),
        QStringLiteral("create table TB_REPASSE_ESTADUAL_EXCESSAO (\n"
                       "  NU_ANO_COMPET varchar(4) not null,\n"
                       "  CO_UF varchar(2) not null,\n"
                       "  VL_REPASSE_ESTADUAL_EXCESSAO double precision,\n"
                       "  primary key (NU_ANO_COMPET, CO_UF))"),
        QStringLiteral("create table TB_REPASSE_MUNICIPAL_EXCESSAO (\n"
                       "  NU_ANO_COMPET varchar(4) not null,\n"
                       "  CO_UF varchar(2) not null,\n"
                       "  CO_CIDADE integer not null,\n"
                       "  VL_REPASSE_MUNICIPAL_EXCESSAO double precision,\n"
                       "  primary key (NU_ANO_COMPET, CO_UF, CO_CIDADE))"),
        // Key columns must be NOT NULL for the engine to declare them the primary key.
        QStringLiteral("create table TB_TOTAL_INCENTIVO_ANUAL (\n"
                       "  NU_ANO_COMPET varchar(4) not null,\n"
                       "  CO_UF varchar(2) not null,\n"
                       "  CO_CIDADE integer not null,\n"
                       "  VL_FEDERAL double precision,\n"
                       "  VL_ESTADUAL double precision,\n"
                       "  VL_MUNICIPAL double precision,\n"
                       "  primary key (NU_ANO_COMPET, CO_UF, CO_CIDADE))"),
        QStringLiteral("create table TB_PARAMETRO_MEDRA (\n"
                       "  SG_SISTEMA varchar(15) not null,\n"
                       "  NO_SISTEMA varchar(100),\n"
                       "  DS_CABECALHO1 varchar(100),\n"
                       "  DS_CABECALHO2 varchar(100),\n"
                       "  DS_CABECALHO3 varchar(100),\n"
                       "  DS_PATH_ATUALIZACAO_SISTEMA varchar(200),\n"
                       "  NU_ANO_COMPET varchar(4),\n"
                       "  CO_UF varchar(2),\n"
                       "  CO_CIDADE integer,\n"
                       "  primary key (SG_SISTEMA))"),
        QStringLiteral("create table TB_MOVIMENTO_MUNICIPIO (\n"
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
                       "  VL_RENDIMENTOS_APLICADOS double precision,\n"
                       "  primary key (NU_ANO_COMPET, CO_UF, CO_CIDADE, NU_MES_COMPET))"),
        QStringLiteral("create table TB_SALDO_INICIAL_MUNICIPIO (\n"
                       "  NU_ANO_COMPET varchar(4) not null,\n"
                       "  CO_UF varchar(2) not null,\n"
                       "  CO_CIDADE integer not null,\n"
                       "  VL_SALDO_MUNICIPIO double precision,\n"
                       "  NU_MES_COMPET varchar(2),\n"
                       "  primary key (NU_ANO_COMPET, CO_UF, CO_CIDADE))"),
        QStringLiteral("create table TB_EXECUCAO_FISICA_MUNICIPIO (\n"
                       "  NU_ANO_COMPET varchar(4) not null,\n"
                       "  CO_UF varchar(2) not null,\n"
                       "  CO_CIDADE integer not null,\n"
                       "  NU_MES_COMPET varchar(2) not null,\n"
                       "  CO_SEQ_MED smallint not null,\n"
                       "  CO_SEQ_MEDICAMENTO smallint not null,\n"
                       "  QT_MEDICAMENTO integer,\n"
                       "  VL_UNITARIO double precision,\n"
                       "  VL_TOTAL double precision,\n"
                       "  ST_ORIGEM varchar(1),\n"
                       "  primary key (NU_ANO_COMPET, CO_UF, CO_CIDADE, NU_MES_COMPET, "
                       "CO_SEQ_MED))"),
        QStringLiteral("create table TB_FONTE_COMPROVACAO_MUNICIPIO (\n"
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
                       "  VL_DOC double precision,\n"
                       "  primary key (NU_ANO_COMPET, CO_UF, CO_CIDADE, NU_MES_COMPET, "
                       "CO_SEQ_DOC))"),
        monthNumberingTrigger(QStringLiteral("TB_EXECUCAO_FISICA_NUMERA"),
                              QStringLiteral("TB_EXECUCAO_FISICA_MUNICIPIO"),
                              QStringLiteral("CO_SEQ_MED")),
        monthNumberingTrigger(QStringLiteral("TB_FONTE_COMPROVACAO_NUMERA"),
                              QStringLiteral("TB_FONTE_COMPROVACAO_MUNICIPIO"),
                              QStringLiteral("CO_SEQ_DOC")),
        // "union all": two equal rows of one month are two purchases, not one.
        QStringLiteral("create view VIEW_UNION (NU_ANO_COMPET, CO_UF, CO_CIDADE, NU_MES_COMPET,\n"
                       "  ELENCO_MINIMO, TOT_OUTROS_PACTUADA) as\n"
                       "select E.NU_ANO_COMPET, E.CO_UF, E.CO_CIDADE, E.NU_MES_COMPET,\n"
                       "  E.VL_TOTAL, cast(0 as double precision)\n"
                       "from TB_EXECUCAO_FISICA_MUNICIPIO E\n"
                       "  join TB_ELENCO_MINIMO M on M.CO_SEQ_MEDICAMENTO = E.CO_SEQ_MEDICAMENTO\n"
                       "where M.ST_ELENCO_MINIMO = 'S'\n"
                       "union all\n"
                       "select NU_ANO_COMPET, CO_UF, CO_CIDADE, NU_MES_COMPET,\n"
                       "  cast(0 as double precision), VL_TOT_OUTROS_PACTUADA\n"
                       "from TB_MOVIMENTO_MUNICIPIO"),
    };
}

void createDatabase(const ConnectionSettings &settings)
{
    const bool local = !EmbeddedEngine::isRemote(settings.database);
    // An existing file is refused before anything is made, so it is never touched.
    if (local && QFileInfo::exists(settings.database))
        throw DbError(
            QStringLiteral("O arquivo %1 já existe; nada foi alterado.").arg(settings.database));
    // The folder must exist before its drafts can be listed, which is why makeFolder runs first.
    const QString madeFolder = local ? makeFolder(settings.database) : QString();
    if (local)
        removeAbandonedDrafts(settings.database);
    // A local database is built under a name of its own and gets its name only when complete,
    // so that a creation cut short leaves no database rather than half of one.
    ConnectionSettings draft = settings;
    if (local)
        draft.database = draftName(settings.database);
    Database db;
    try {
        db.create(draft);
        for (const QString &sql : statements())
            db.execute(sql);
        ReferenceData::load(db);
        upgrade(db);
        // giveName comes last, so the real name appears only after every step has succeeded.
        db.finishCreation(draft);
        if (local)
            giveName(draft.database, settings.database);
    } catch (...) {
        // This also catches a name clash from giveName: the draft is dropped and removed, while
        // the file already under the real name is left as it was.
        db.drop();
        if (local)
            QFile::remove(draft.database);
        // Only folders this creation made are removed, and only those that are empty.
        if (!madeFolder.isEmpty())
            removeFolders(madeFolder, settings.database);
        throw;
    }
}

} // namespace Schema
