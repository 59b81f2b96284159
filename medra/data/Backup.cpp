#include "Backup.h"

#include "DbErrorText.h"
#include "EmbeddedEngine.h"
#include "FirebirdApi.h"
#include "SchemaUpgrade.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <numeric>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

using namespace Firebird;

namespace Backup {

namespace {

const QString stampFormat = QStringLiteral("yyyy-MM-dd-HHmmss");
const QString manifestSuffix = QStringLiteral(".json");

// --- the engine's service manager ----------------------------------------------------------

// The server part of host:path, empty for a local path; and the path on that computer.
QString hostOf(const QString &database)
{
    return EmbeddedEngine::isRemote(database) ? database.left(database.indexOf(u':')) : QString();
}

QString pathOf(const QString &database)
{
    return EmbeddedEngine::isRemote(database) ? database.mid(database.indexOf(u':') + 1) : database;
}

// One attachment to the service manager of the database's engine: the server's for host:path,
// the embedded engine's in this process for a local path.
class Service {
public:
    explicit Service(const ConnectionSettings &settings)
    {
        const QString host = hostOf(settings.database);
        const QByteArray name = host.isEmpty() ? QByteArray("service_mgr")
                                               : host.toUtf8() + QByteArray(":service_mgr");
        const QByteArray spb
            = block(IXpbBuilder::SPB_ATTACH, [&](ThrowStatusWrapper *st, IXpbBuilder *b) {
                  b->insertString(st, isc_spb_user_name, settings.user.toUtf8().constData());
                  if (!settings.password.isEmpty())
                      b->insertString(st, isc_spb_password, settings.password.toUtf8().constData());
              });
        m_service = fb::call([&](ThrowStatusWrapper *st) {
            return fb::master()->getDispatcher()->attachServiceManager(
                st, name.constData(), unsigned(spb.size()),
                reinterpret_cast<const unsigned char *>(spb.constData()));
        });
    }

    ~Service()
    {
        try {
            fb::call([&](ThrowStatusWrapper *st) { m_service->detach(st); });
        } catch (const DbError &) {
            m_service->release();
        }
    }

    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    template<typename F> static QByteArray block(unsigned kind, F &&fill)
    {
        return fb::call([&](ThrowStatusWrapper *st) {
            IXpbBuilder *b = fb::util()->getXpbBuilder(st, kind, nullptr, 0);
            const auto dispose = qScopeGuard([b] { b->dispose(); });
            fill(st, b);
            return QByteArray(reinterpret_cast<const char *>(b->getBuffer(st)),
                              int(b->getBufferLength(st)));
        });
    }

    void start(const QByteArray &spb)
    {
        fb::call([&](ThrowStatusWrapper *st) {
            m_service->start(st, unsigned(spb.size()),
                             reinterpret_cast<const unsigned char *>(spb.constData()));
        });
    }

    // Reads the service's output until it ends, one piece at a time: the backup itself when it
    // writes to stdout (isc_info_svc_to_eof), else its text lines (isc_info_svc_line). An error
    // of the service comes out of the query that finds it ended.
    void read(unsigned char item, const std::function<void(QByteArrayView)> &sink)
    {
        static constexpr unsigned bufferSize = 32768;
        QByteArray buffer(bufferSize, '\0');
        auto *data = reinterpret_cast<unsigned char *>(buffer.data());
        for (;;) {
            fb::call([&](ThrowStatusWrapper *st) {
                m_service->query(st, 0, nullptr, 1, &item, bufferSize, data);
            });
            if (data[0] != item)
                return;
            const int length = data[1] | (data[2] << 8);
            const unsigned char after = data[3 + length];
            if (length > 0)
                sink(QByteArrayView(buffer.constData() + 3, length));
            const bool more = after == isc_info_truncated || after == isc_info_data_not_ready;
            if (length == 0 && !more)
                return;
        }
    }

private:
    IService *m_service = nullptr;
};

// --- files ---------------------------------------------------------------------------------

void syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void renameDurably(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw DbError(QStringLiteral("Não foi possível renomear %1 para %2: %3.")
                          .arg(from, to, QString::fromLocal8Bit(strerror(errno))));
    syncFile(QFileInfo(to).absolutePath());
}

// A file in the making carries the process's number, so that one left by a process that was
// killed is recognised and removed, and one of a run still going is not.
QString partialName(const QString &path)
{
    return path + QStringLiteral(".parcial-%1").arg(::getpid());
}

void removeLeftovers(const QString &directory)
{
    static const QRegularExpression partial(QStringLiteral("\\.parcial-(\\d+)$"));
    const QDir dir(directory);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = partial.match(name);
        if (!match.hasMatch())
            continue;
        const pid_t pid = pid_t(match.captured(1).toLongLong());
        if (pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            QFile::remove(dir.filePath(name));
    }
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// What a backup of this program records beside it: when, what and how much.
struct Manifest {
    QDateTime date;
    QString database;
    int schemaVersion = 0;
    qint64 size = 0;
    QByteArray sha256;
    RowCounts rows;
};

QString manifestPath(const QString &backupFile)
{
    return backupFile + manifestSuffix;
}

void writeManifest(const QString &path, const Manifest &m)
{
    QJsonObject tables;
    for (auto it = m.rows.cbegin(); it != m.rows.cend(); ++it)
        tables.insert(it.key(), it.value());
    const QJsonObject root {{QStringLiteral("data"), m.date.toString(Qt::ISODate)},
                            {QStringLiteral("banco"), m.database},
                            {QStringLiteral("versao"), m.schemaVersion},
                            {QStringLiteral("tamanho"), m.size},
                            {QStringLiteral("sha256"), QString::fromLatin1(m.sha256)},
                            {QStringLiteral("tabelas"), tables}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson()) < 0
        || !file.flush() || !file.commit())
        throw DbError(
            QStringLiteral("Não foi possível gravar %1: %2.").arg(path, file.errorString()));
    syncFile(path);
}

std::optional<Manifest> readManifest(const QString &backupFile)
{
    QFile file(manifestPath(backupFile));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(file.read(1 << 20)).object();
    if (root.isEmpty())
        return std::nullopt;
    Manifest m;
    m.date = QDateTime::fromString(root.value(QStringLiteral("data")).toString(), Qt::ISODate);
    m.database = root.value(QStringLiteral("banco")).toString();
    m.schemaVersion = root.value(QStringLiteral("versao")).toInt();
    m.size = root.value(QStringLiteral("tamanho")).toInteger();
    m.sha256 = root.value(QStringLiteral("sha256")).toString().toLatin1();
    const QJsonObject tables = root.value(QStringLiteral("tabelas")).toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it)
        m.rows.insert(it.key(), it.value().toInteger());
    return m;
}

// --- names ---------------------------------------------------------------------------------

// The backups of a database are named after its file: MEDRA-2026-12-15-183012.fbk.
QString baseName(const QString &database)
{
    QString name = QFileInfo(pathOf(database)).completeBaseName();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    return name.isEmpty() ? QStringLiteral("MEDRA") : name;
}

QRegularExpression backupPattern(const QString &base)
{
    return QRegularExpression(QStringLiteral("^%1-\\d{4}-\\d{2}-\\d{2}-\\d{6}\\.fbk$")
                                  .arg(QRegularExpression::escape(base)));
}

QStringList verifiedBackups(const QDir &dir, const QString &base)
{
    const QRegularExpression pattern = backupPattern(base);
    QStringList names = dir.entryList({base + QStringLiteral("-*.fbk")}, QDir::Files, QDir::Name);
    names.removeIf([&](const QString &name) { return !pattern.match(name).hasMatch(); });
    return names;
}

void keepNewest(const QDir &dir, const QString &base, int keep)
{
    const QStringList names = verifiedBackups(dir, base);
    for (qsizetype i = 0; i + keep < names.size(); ++i) {
        QFile::remove(dir.filePath(names[i]));
        QFile::remove(dir.filePath(names[i] + manifestSuffix));
    }
    // A record whose backup is gone (a run cut short between the two renames).
    for (const QString &name : dir.entryList({base + QStringLiteral("-*.fbk") + manifestSuffix}))
        if (!QFileInfo::exists(dir.filePath(name.chopped(manifestSuffix.size()))))
            QFile::remove(dir.filePath(name));
}

QString keptPrefix(const QString &databaseFile)
{
    return QFileInfo(databaseFile).fileName() + QStringLiteral(".substituido-");
}

void removeKeptFiles(const QString &database)
{
    if (EmbeddedEngine::isRemote(database))
        return;
    const QDir dir = QFileInfo(database).absoluteDir();
    for (const QString &name : dir.entryList({keptPrefix(database) + u'*'}, QDir::Files))
        QFile::remove(dir.filePath(name));
}

// --- steps ---------------------------------------------------------------------------------

QString countsDifference(const RowCounts &expected, const RowCounts &found)
{
    QStringList lines;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (found.value(it.key(), -1) != it.value())
            lines << QStringLiteral("%1: %2 linhas esperadas, %3 encontradas")
                         .arg(it.key())
                         .arg(it.value())
                         .arg(found.value(it.key(), 0));
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        if (!expected.contains(it.key()))
            lines << QStringLiteral("%1: tabela a mais").arg(it.key());
    return lines.join(QStringLiteral("; "));
}

qint64 allocatedBytes(Database &db)
{
    return db.selectValue(QStringLiteral("select MON$PAGES * MON$PAGE_SIZE from MON$DATABASE"))
        .toLongLong();
}

// The backup written by the service into a local file: a server sends it over the connection.
void writeBackup(const ConnectionSettings &database, const QString &file, qint64 expectedSize,
                 const Progress &progress)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DbError(
            QStringLiteral("Não foi possível criar %1: %2.").arg(file, out.errorString()));
    Service service(database);
    service.start(
        Service::block(IXpbBuilder::SPB_START, [&](ThrowStatusWrapper *st, IXpbBuilder *b) {
            b->insertTag(st, isc_action_svc_backup);
            b->insertString(st, isc_spb_dbname, pathOf(database.database).toUtf8().constData());
            b->insertString(st, isc_spb_bkp_file, "stdout");
        }));
    qint64 written = 0;
    QString failure;
    service.read(isc_info_svc_to_eof, [&](QByteArrayView piece) {
        if (!failure.isEmpty())
            return;
        if (out.write(piece.data(), piece.size()) != piece.size()) {
            failure = out.errorString();
            return;
        }
        written += piece.size();
        if (progress && expectedSize > 0)
            progress(int(std::min<qint64>(95, written * 100 / expectedSize)),
                     QStringLiteral("Copiando o banco de dados"));
    });
    if (failure.isEmpty() && (!out.flush() || ::fsync(out.handle()) != 0))
        failure = out.errorString();
    if (!failure.isEmpty() || written == 0)
        throw DbError(
            QStringLiteral("Não foi possível gravar a cópia em %1: %2.")
                .arg(file, failure.isEmpty() ? QStringLiteral("nada foi recebido") : failure));
}

// Points the process's standard input and output at /dev/null while it lives.
class StandardStreamsAway {
public:
    StandardStreamsAway()
    {
        const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
            m_saved[fd] = ::dup(fd);
            ::dup2(nothing, fd);
        }
        ::close(nothing);
    }
    ~StandardStreamsAway()
    {
        for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
            ::dup2(m_saved[fd], fd);
            ::close(m_saved[fd]);
        }
    }
    StandardStreamsAway(const StandardStreamsAway &) = delete;
    StandardStreamsAway &operator=(const StandardStreamsAway &) = delete;

private:
    int m_saved[2] = {-1, -1};
};

// Restores a local backup file into a new local database with the embedded engine.
void restoreFile(const QString &backupFile, const QString &database, const QString &user,
                 const RowCounts &tables, const Progress &progress)
{
    ConnectionSettings local;
    local.database = database;
    local.user = user;
    // At the end of a file that ends too soon the engine's restore asks this process's own
    // terminal for the next volume: it must find no answer there, not wait for one, and its
    // question is not ours to print.
    const StandardStreamsAway away;
    Service service(local);
    service.start(
        Service::block(IXpbBuilder::SPB_START, [&](ThrowStatusWrapper *st, IXpbBuilder *b) {
            b->insertTag(st, isc_action_svc_restore);
            b->insertString(st, isc_spb_bkp_file, QFile::encodeName(backupFile).constData());
            b->insertString(st, isc_spb_dbname, QFile::encodeName(database).constData());
            b->insertInt(st, isc_spb_options, isc_spb_res_create);
            if (progress)
                b->insertTag(st, isc_spb_verbose);
        }));
    // Its verbose lines name each table as its rows are restored; that is how far it is.
    QSet<QString> seen;
    service.read(isc_info_svc_line, [&](QByteArrayView line) {
        if (!progress || tables.isEmpty())
            return;
        const QString text = QString::fromUtf8(line).trimmed();
        for (auto it = tables.cbegin(); it != tables.cend(); ++it)
            if (text.endsWith(it.key()))
                seen.insert(it.key());
        progress(int(seen.size() * 100 / tables.size()), QStringLiteral("Restaurando"));
    });
}

struct Opened {
    int version = 0;
    RowCounts rows;
};

Opened readRestored(const QString &database, const QString &user)
{
    ConnectionSettings local;
    local.database = database;
    local.user = user;
    Database db;
    db.attach(local);
    // A restore that did not reach its end leaves the database shut down, without an error.
    if (db.selectValue(QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE")).toInt() != 0)
        throw DbError(QStringLiteral("A restauração não chegou ao fim: o arquivo termina antes do "
                                     "fim da cópia ou está danificado."));
    return {Schema::databaseVersion(db), rowCounts(db)};
}

} // namespace

RowCounts rowCounts(Database &db)
{
    Transaction tx(db, Transaction::ReadOnly);
    QStringList tables;
    {
        Statement st(db,
                     QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where "
                                    "coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is "
                                    "null order by 1"));
        st.execute(tx);
        while (st.next())
            tables << st.value(0).toString();
    }
    // The names come from the file, which may be any backup: only plain names are counted.
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    RowCounts counts;
    for (const QString &table : tables) {
        if (!plain.match(table).hasMatch())
            throw DbError(
                QStringLiteral("O banco tem uma tabela de nome inesperado (%1).").arg(table));
        Statement st(db, QStringLiteral("select count(*) from ") + table);
        st.execute(tx);
        counts.insert(table, st.next() ? st.value(0).toLongLong() : 0);
    }
    return counts;
}

qint64 totalRows(const RowCounts &rows)
{
    return std::accumulate(rows.cbegin(), rows.cend(), qint64(0));
}

Made make(const ConnectionSettings &database, const Settings &settings, const Progress &progress)
{
    QElapsedTimer timer;
    timer.start();
    if (!QDir().mkpath(settings.directory))
        throw DbError(QStringLiteral("Não foi possível criar a pasta %1.").arg(settings.directory));
    const QDir dir(settings.directory);
    removeLeftovers(dir.absolutePath());
    const QString base = baseName(database.database);
    // Names go by the second: a second backup within the same second waits for the next.
    QDateTime now;
    Made made;
    do {
        if (!made.file.isEmpty())
            QThread::msleep(100);
        now = QDateTime::currentDateTime();
        made.file = dir.absoluteFilePath(base + u'-' + now.toString(stampFormat)
                                         + QStringLiteral(".fbk"));
    } while (QFileInfo::exists(made.file));

    // Our attachment holds the claim on a local file for the whole run.
    Database source;
    source.attach(database);
    const RowCounts before = rowCounts(source);
    const QStringList previous = verifiedBackups(dir, base);
    const qint64 expected = previous.isEmpty() ? allocatedBytes(source) / 2
                                               : QFileInfo(dir.filePath(previous.last())).size();

    const QString partial = partialName(made.file);
    const QString scratch
        = partialName(dir.absoluteFilePath(base + QStringLiteral("-verifica.fdb")));
    const auto cleanup = qScopeGuard([&] {
        QFile::remove(partial);
        QFile::remove(scratch);
    });
    auto phase = [&](int from, int to) -> Progress {
        if (!progress)
            return {};
        return [=](int percent, const QString &step) {
            progress(from + percent * (to - from) / 100, step);
        };
    };
    writeBackup(database, partial, expected, phase(0, 50));
    const RowCounts after = rowCounts(source);
    const int version = Schema::databaseVersion(source);

    if (progress)
        progress(50, QStringLiteral("Verificando a cópia"));
    Opened restored;
    try {
        restoreFile(partial, scratch, database.user, before, phase(50, 90));
        restored = readRestored(scratch, database.user);
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("A cópia feita não pôde ser restaurada para conferência e "
                                     "foi descartada. %1")
                          .arg(dbErrorText(e)));
    }
    QFile::remove(scratch);
    if (restored.rows != before && restored.rows != after)
        throw DbError(
            QStringLiteral("A cópia não confere com o banco de dados (%1); ela foi "
                           "descartada. Se o banco estava sendo alterado, repita a cópia.")
                .arg(countsDifference(before, restored.rows)));

    if (progress)
        progress(95, QStringLiteral("Concluindo"));
    made.size = QFileInfo(partial).size();
    made.rows = restored.rows;
    writeManifest(manifestPath(made.file),
                  {now, database.database, version, made.size, fileHash(partial), made.rows});
    renameDurably(partial, made.file);
    keepNewest(dir, base, std::max(1, settings.keep));
    removeKeptFiles(database.database);
    made.milliseconds = timer.elapsed();
    if (progress)
        progress(100, QStringLiteral("Cópia concluída"));
    return made;
}

Restored restore(const QString &backupFile, const QString &newDatabase,
                 const ConnectionSettings &credentials, const Progress &progress)
{
    if (!QFileInfo(backupFile).isFile())
        throw DbError(QStringLiteral("A cópia %1 não existe.").arg(backupFile));
    if (QFileInfo::exists(newDatabase))
        throw DbError(
            QStringLiteral("O arquivo %1 já existe; nada foi alterado.").arg(newDatabase));
    const QString directory = QFileInfo(newDatabase).absolutePath();
    if (!QDir().mkpath(directory))
        throw DbError(QStringLiteral("Não foi possível criar a pasta %1.").arg(directory));
    removeLeftovers(directory);

    Restored result;
    result.backupDate = backupDate(backupFile);
    const std::optional<Manifest> manifest = readManifest(backupFile);
    if (manifest) {
        // gbak's format carries no checksum: a damaged byte in a row may restore as another
        // value, so the file must be the one that was verified.
        if (fileHash(backupFile) != manifest->sha256)
            throw DbError(QStringLiteral("A cópia %1 está danificada ou foi alterada depois de "
                                         "verificada; nada foi restaurado.")
                              .arg(backupFile));
        result.countsChecked = true;
    }

    const QString partial = partialName(newDatabase);
    const auto cleanup = qScopeGuard([&] { QFile::remove(partial); });
    Opened opened;
    try {
        restoreFile(backupFile, partial, credentials.user, manifest ? manifest->rows : RowCounts(),
                    progress);
        opened = readRestored(partial, credentials.user);
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("A cópia %1 não pôde ser restaurada; nada foi alterado. %2")
                          .arg(backupFile, dbErrorText(e)));
    }
    if (opened.version > Schema::currentVersion())
        throw DbError(QStringLiteral("A cópia é da versão %1 do esquema, mais nova que a deste "
                                     "programa (versão %2); nada foi alterado. Use uma versão "
                                     "atualizada do MEDRA.")
                          .arg(opened.version)
                          .arg(Schema::currentVersion()));
    if (manifest && opened.rows != manifest->rows)
        throw DbError(QStringLiteral("A cópia restaurada não confere com o que foi copiado (%1); "
                                     "nada foi alterado.")
                          .arg(countsDifference(manifest->rows, opened.rows)));
    syncFile(partial);
    renameDurably(partial, newDatabase);
    if (progress)
        progress(100, QStringLiteral("Cópia restaurada"));
    result.file = newDatabase;
    result.schemaVersion = opened.version;
    result.rows = opened.rows;
    return result;
}

QDateTime backupDate(const QString &backupFile)
{
    if (const std::optional<Manifest> manifest = readManifest(backupFile);
        manifest && manifest->date.isValid())
        return manifest->date;
    return QFileInfo(backupFile).lastModified();
}

QDateTime lastChange(const QString &databaseFile)
{
    return QFileInfo(databaseFile).lastModified();
}

QStringList otherUsers(Database &db)
{
    Transaction tx(db, Transaction::ReadOnly);
    Statement st(db,
                 QStringLiteral("select trim(MON$USER), trim(MON$REMOTE_PROCESS), "
                                "trim(MON$REMOTE_ADDRESS) from MON$ATTACHMENTS where "
                                "MON$ATTACHMENT_ID <> current_connection and MON$SYSTEM_FLAG = 0"));
    st.execute(tx);
    QStringList users;
    while (st.next()) {
        QStringList parts;
        for (int i = 0; i < 3; ++i)
            if (!st.value(i).toString().isEmpty())
                parts << st.value(i).toString();
        users << parts.join(QStringLiteral(", "));
    }
    return users;
}

QString replace(const QString &databaseFile, const QString &restoredFile)
{
    const QString kept = QFileInfo(databaseFile).absolutePath() + u'/' + keptPrefix(databaseFile)
        + QDateTime::currentDateTime().toString(stampFormat);
    // A second name for the old file first: the database is never missing under its own name.
    if (::link(QFile::encodeName(databaseFile).constData(), QFile::encodeName(kept).constData())
        != 0)
        throw DbError(QStringLiteral("Não foi possível guardar o banco atual como %1: %2; nada foi "
                                     "alterado.")
                          .arg(kept, QString::fromLocal8Bit(strerror(errno))));
    renameDurably(restoredFile, databaseFile);
    return kept;
}

QString restoreTarget(const QString &databaseFile)
{
    return databaseFile + QStringLiteral(".restaurado-")
        + QDateTime::currentDateTime().toString(stampFormat);
}

namespace {

struct SafetyCopies {
    ConnectionSettings database;
    Settings settings;
};
std::optional<SafetyCopies> safetyCopies;

} // namespace

void configureSafetyCopies(const ConnectionSettings &database, const Settings &settings)
{
    safetyCopies = SafetyCopies {database, settings};
}

void safetyCopy(const QString &change, const QString &database)
{
    if (!safetyCopies || !safetyCopies->settings.safetyCopies
        || (!database.isEmpty() && database != safetyCopies->database.database))
        return;
    try {
        make(safetyCopies->database, safetyCopies->settings);
    } catch (const DbError &e) {
        throw DbError(QStringLiteral("A cópia de segurança antes de %1 falhou; nada foi alterado. "
                                     "%2 As cópias automáticas podem ser desligadas na "
                                     "configuração (backup/safetyCopies=false).")
                          .arg(change, dbErrorText(e)));
    }
}

} // namespace Backup
