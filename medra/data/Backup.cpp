#include "Backup.h"

#include "ArquivoComum.h"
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
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>
#include <QStorageInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <numeric>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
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

// Backups hold every record of the database: their folder and files are for the owner alone.
constexpr mode_t privateFolder = 0700;
const QFile::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;

QString systemError()
{
    return QString::fromLocal8Bit(strerror(errno));
}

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
                          .arg(from, to, systemError()));
    syncFile(QFileInfo(to).absolutePath());
}

// Creates the folder, and any missing one above it, for its owner alone. A folder that is
// there keeps its mode: the files put in it are private themselves.
void makePrivatePath(const QString &directory)
{
    const QString path = QDir::cleanPath(QDir(directory).absolutePath());
    QStringList missing;
    for (QString p = path; !QFileInfo::exists(p) && !QFileInfo(p).isSymLink();
         p = QFileInfo(p).path())
        missing.prepend(p);
    for (const QString &folder : std::as_const(missing))
        if (::mkdir(QFile::encodeName(folder).constData(), privateFolder) != 0 && errno != EEXIST)
            throw DbError(QStringLiteral("Não foi possível criar a pasta %1: %2.")
                              .arg(folder, systemError()));
    if (!QFileInfo(path).isDir())
        throw DbError(QStringLiteral("%1 não é uma pasta.").arg(path));
}

// A run makes its files in a folder of its own, for the owner alone whatever mode the engine
// gives the files it creates there, and moves each out, private, once it is finished. The
// folder is named after the file it makes and carries the process's number, so that one left
// by a process that was killed is recognised and removed, and one of a run still going is not.
class WorkFolder {
public:
    explicit WorkFolder(const QString &forFile)
        : m_path(forFile + QStringLiteral(".parcial-%1").arg(::getpid()))
    {
        if (::mkdir(QFile::encodeName(m_path).constData(), privateFolder) != 0)
            throw DbError(QStringLiteral("Não foi possível criar a pasta %1: %2.")
                              .arg(m_path, systemError()));
    }
    ~WorkFolder() { QDir(m_path).removeRecursively(); }
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    QString file(const QString &name) const { return m_path + u'/' + name; }

    void moveOut(const QString &name, const QString &to) const
    {
        QFile::setPermissions(file(name), privateFile);
        syncFile(file(name));
        renameDurably(file(name), to);
    }

private:
    QString m_path;
};

// Removes what runs killed before their end left in the folder: only entries whose whole name
// the pattern matches (the names this program gives its own work, its first group the
// process's number) and whose process is gone. Anything else there is not ours.
void removeLeftovers(const QString &directory, const QRegularExpression &pattern)
{
    const QDir dir(directory);
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QRegularExpressionMatch match = pattern.match(entry.fileName());
        if (!match.hasMatch())
            continue;
        const pid_t pid = pid_t(match.captured(1).toLongLong());
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// Whether a failure came from a disk with no room left in the folder: the engine tells it in
// its own words, or by the system's error, or not at all.
bool noRoom(const DbError &error, const QString &directory)
{
    if (error.osError() == ENOSPC || error.osError() == EDQUOT
        || error.message().contains(QLatin1String("No space left"))
        || error.message().contains(QLatin1String("free disk space exhausted")))
        return true;
    const QStorageInfo storage(directory);
    return storage.isValid() && storage.bytesAvailable() < 64 * 1024;
}

// Runs a step that writes into the folder; a disk found full is told in the program's words.
template<typename F> auto writingInto(const QString &directory, const QString &what, F &&step)
{
    try {
        return step();
    } catch (const DbError &e) {
        if (!noRoom(e, directory))
            throw;
        throw DbError(QStringLiteral("O disco está cheio: não há espaço em %1 para %2. Nada foi "
                                     "alterado; libere espaço no disco ou escolha outra pasta.")
                          .arg(directory, what),
                      0, {}, ENOSPC);
    }
}

QString partialPattern(const QString &namePattern)
{
    return QStringLiteral("^%1\\.parcial-(\\d+)$").arg(namePattern);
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

// What identifies a database in its backups' records: host:path for one on a server, the
// absolute path with links resolved for a local file. Two databases of one file name in
// different folders are two databases.
QString identity(const QString &database)
{
    if (EmbeddedEngine::isRemote(database))
        return database;
    const QFileInfo info(database);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// What a backup of this program records beside it: when, what and how much.
struct Manifest {
    QDateTime date;
    QString database; // its identity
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
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(privateFile)
        || file.write(QJsonDocument(root).toJson()) < 0 || !file.flush() || !file.commit())
        throw DbError(
            QStringLiteral("Não foi possível gravar %1: %2.").arg(path, file.errorString()));
    syncFile(path);
}

// A record is a few hundred bytes; anything much larger is not one.
constexpr qint64 largestManifest = 1 << 20;

bool isSha256(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(text).hasMatch();
}

// Why the record's content is not one this program wrote, or an empty text with m filled.
QString parseManifest(const QByteArray &content, Manifest &m)
{
    if (content.trimmed().isEmpty())
        return QStringLiteral("está vazio");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QStringLiteral("não está no formato de um registro de cópia");
    const QJsonObject root = document.object();
    m.date = QDateTime::fromString(root.value(QStringLiteral("data")).toString(), Qt::ISODate);
    m.database = root.value(QStringLiteral("banco")).toString();
    m.schemaVersion = root.value(QStringLiteral("versao")).toInt();
    m.size = root.value(QStringLiteral("tamanho")).toInteger(-1);
    const QString sha256 = root.value(QStringLiteral("sha256")).toString();
    const QJsonObject tables = root.value(QStringLiteral("tabelas")).toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        const qint64 rows = it.value().toInteger(-1);
        if (rows < 0)
            return QStringLiteral("a contagem da tabela %1 não é um número").arg(it.key());
        m.rows.insert(it.key(), rows);
    }
    if (!m.date.isValid())
        return QStringLiteral("falta a data da cópia");
    if (m.schemaVersion < 1)
        return QStringLiteral("falta a versão do esquema");
    if (m.size < 0)
        return QStringLiteral("falta o tamanho da cópia");
    if (!isSha256(sha256))
        return QStringLiteral("falta o SHA-256 da cópia");
    if (m.rows.isEmpty())
        return QStringLiteral("faltam as linhas contadas de cada tabela");
    m.sha256 = sha256.toLatin1();
    return {};
}

// The record beside a backup, or none for a backup made by another program. A record that is
// there must be read whole and hold: a damaged one must not switch the check off.
std::optional<Manifest> readManifest(const QString &backupFile)
{
    const QString path = manifestPath(backupFile);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return std::nullopt;
    QFile file;
    QString wrong = abreArquivoComum(file, path, largestManifest);
    Manifest m;
    if (wrong.isEmpty()) {
        const QByteArray content = file.readAll();
        if (file.error() != QFile::NoError)
            wrong = QStringLiteral("%1 não pode ser lido: %2").arg(path, file.errorString());
        else if (const QString why = parseManifest(content, m); !why.isEmpty())
            wrong = QStringLiteral("o registro %1 %2").arg(path, why);
    }
    if (!wrong.isEmpty())
        throw DbError(QStringLiteral("A cópia %1 não pode ser conferida: %2. Nada foi "
                                     "restaurado. Use outra cópia; se esta for a única, ela "
                                     "ainda pode ser restaurada com o gbak, sem conferência.")
                          .arg(backupFile, wrong));
    return m;
}

// The record when it can be read, for what only shows or sorts backups.
std::optional<Manifest> readableManifest(const QString &backupFile)
{
    try {
        return readManifest(backupFile);
    } catch (const DbError &) {
        return std::nullopt;
    }
}

// --- names ---------------------------------------------------------------------------------

// The backups of a database are named after its file: MEDRA-2026-12-15-183012.fbk.
QString baseName(const QString &database)
{
    QString name = QFileInfo(pathOf(database)).completeBaseName();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    return name.isEmpty() ? QStringLiteral("MEDRA") : name;
}

const QString stampPattern = QStringLiteral("\\d{4}-\\d{2}-\\d{2}-\\d{6}");

QString backupNamePattern(const QString &base)
{
    return QStringLiteral("%1-%2\\.fbk").arg(QRegularExpression::escape(base), stampPattern);
}

// This database's verified backups in the folder, oldest first: named as its backups are and
// recorded as made of it. Another database's, also of a file of the same name, and a backup
// without a readable record are never counted, nor removed.
QStringList backupsOf(const QDir &dir, const QString &database)
{
    const QString base = baseName(database);
    const QString id = identity(database);
    const QRegularExpression pattern(u'^' + backupNamePattern(base) + u'$');
    QStringList names = dir.entryList({base + QStringLiteral("-*.fbk")}, QDir::Files, QDir::Name);
    names.removeIf([&](const QString &name) {
        if (!pattern.match(name).hasMatch())
            return true;
        const std::optional<Manifest> m = readableManifest(dir.filePath(name));
        return !m || identity(m->database) != id;
    });
    return names;
}

void keepNewest(const QDir &dir, const QString &database, int keep)
{
    const QStringList names = backupsOf(dir, database);
    for (qsizetype i = 0; i + keep < names.size(); ++i) {
        QFile::remove(dir.filePath(names[i]));
        QFile::remove(dir.filePath(names[i] + manifestSuffix));
    }
    // A record of this database whose backup is gone (a run cut short between the renames).
    const QString id = identity(database);
    for (const QString &name :
         dir.entryList({baseName(database) + QStringLiteral("-*.fbk") + manifestSuffix})) {
        const QString backup = dir.filePath(name.chopped(manifestSuffix.size()));
        if (QFileInfo::exists(backup))
            continue;
        const std::optional<Manifest> m = readableManifest(backup);
        if (m && identity(m->database) == id)
            QFile::remove(dir.filePath(name));
    }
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

// Points the process's standard input and output at /dev/null while any of these lives: the
// engine's backup and restore speak to the terminal of the process they run in. Several may
// live at once (the day's backup beside one made by hand): the first sends the streams away,
// the last brings them back.
class StandardStreamsAway {
public:
    StandardStreamsAway()
    {
        const QMutexLocker lock(&mutex());
        if (s_users++ > 0)
            return;
        const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
            s_saved[fd] = ::dup(fd);
            ::dup2(nothing, fd);
        }
        ::close(nothing);
    }
    ~StandardStreamsAway()
    {
        const QMutexLocker lock(&mutex());
        if (--s_users > 0)
            return;
        for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
            ::dup2(s_saved[fd], fd);
            ::close(s_saved[fd]);
        }
    }
    StandardStreamsAway(const StandardStreamsAway &) = delete;
    StandardStreamsAway &operator=(const StandardStreamsAway &) = delete;

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static inline int s_users = 0;
    static inline int s_saved[2] = {-1, -1};
};

QString backupWriteFailure(const QString &file, const QString &why)
{
    return QStringLiteral("Não foi possível gravar a cópia em %1: %2.").arg(file, why);
}

// A server sends the backup over the connection, and it is written here.
void receiveBackup(const ConnectionSettings &database, const QString &file, qint64 expectedSize,
                   const Progress &progress)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, privateFile))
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
        throw DbError(backupWriteFailure(
            file, failure.isEmpty() ? QStringLiteral("nada foi recebido") : failure));
}

// The engine writes a local database's backup into the file itself: passed through this
// program, the backup cost more the larger the database.
void writeBackup(const ConnectionSettings &database, const QString &file, qint64 expectedSize,
                 const Progress &progress)
{
    if (EmbeddedEngine::isRemote(database.database)) {
        receiveBackup(database, file, expectedSize, progress);
        return;
    }
    const StandardStreamsAway away;
    Service service(database);
    service.start(
        Service::block(IXpbBuilder::SPB_START, [&](ThrowStatusWrapper *st, IXpbBuilder *b) {
            b->insertTag(st, isc_action_svc_backup);
            b->insertString(st, isc_spb_dbname, QFile::encodeName(database.database).constData());
            b->insertString(st, isc_spb_bkp_file, QFile::encodeName(file).constData());
            if (progress)
                b->insertTag(st, isc_spb_verbose);
        }));
    // Its verbose lines come as it goes; the file's size tells how far.
    service.read(isc_info_svc_line, [&](QByteArrayView) {
        if (progress && expectedSize > 0)
            progress(int(std::min<qint64>(95, QFileInfo(file).size() * 100 / expectedSize)),
                     QStringLiteral("Copiando o banco de dados"));
    });
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        throw DbError(backupWriteFailure(file, QString::fromLocal8Bit(strerror(error))));
}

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
    makePrivatePath(settings.directory);
    const QDir dir(settings.directory);
    const QString base = baseName(database.database);
    // An older program left its scratch database beside the backups.
    for (const QString &name : {backupNamePattern(base),
                                QRegularExpression::escape(base + QStringLiteral("-verifica.fdb"))})
        removeLeftovers(dir.absolutePath(), QRegularExpression(partialPattern(name)));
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
    const QStringList previous = backupsOf(dir, database.database);
    const qint64 expected = previous.isEmpty() ? allocatedBytes(source) / 2
                                               : QFileInfo(dir.filePath(previous.last())).size();

    const WorkFolder work(made.file);
    const QString partial = work.file(QStringLiteral("copia.fbk"));
    const QString scratch = work.file(QStringLiteral("verifica.fdb"));
    auto phase = [&](int from, int to) -> Progress {
        if (!progress)
            return {};
        return [=](int percent, const QString &step) {
            progress(from + percent * (to - from) / 100, step);
        };
    };
    writingInto(dir.absolutePath(), QStringLiteral("a cópia de segurança"), [&] {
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
            throw DbError(QStringLiteral("A cópia feita não pôde ser restaurada para conferência "
                                         "e foi descartada. %1")
                              .arg(dbErrorText(e)),
                          0, {}, e.osError());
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
        writeManifest(
            manifestPath(made.file),
            {now, identity(database.database), version, made.size, fileHash(partial), made.rows});
    });
    work.moveOut(QStringLiteral("copia.fbk"), made.file);
    keepNewest(dir, database.database, std::max(1, settings.keep));
    removeKeptFiles(database.database);
    made.milliseconds = timer.elapsed();
    if (progress)
        progress(100, QStringLiteral("Cópia concluída"));
    return made;
}

namespace {

// The names of the files a restore into newDatabase may have left in the making: its own, and
// for a scratch name beside a database (restoreTarget) those of any such name.
QRegularExpression restoreLeftovers(const QString &newDatabase)
{
    const QString name = QFileInfo(newDatabase).fileName();
    static const QRegularExpression scratch(
        QStringLiteral("^(.*)\\.restaurado-%1$").arg(stampPattern));
    const QRegularExpressionMatch match = scratch.match(name);
    return QRegularExpression(
        partialPattern(match.hasMatch() ? QRegularExpression::escape(match.captured(1))
                               + QStringLiteral("\\.restaurado-") + stampPattern
                                        : QRegularExpression::escape(name)));
}

} // namespace

Restored restore(const QString &backupFile, const QString &newDatabase,
                 const ConnectionSettings &credentials, const Progress &progress)
{
    if (!QFileInfo(backupFile).isFile())
        throw DbError(QStringLiteral("A cópia %1 não existe.").arg(backupFile));
    if (QFileInfo::exists(newDatabase))
        throw DbError(
            QStringLiteral("O arquivo %1 já existe; nada foi alterado.").arg(newDatabase));
    const QString directory = QFileInfo(newDatabase).absolutePath();
    makePrivatePath(directory);
    removeLeftovers(directory, restoreLeftovers(newDatabase));

    Restored result;
    result.backupDate = backupDate(backupFile);
    const std::optional<Manifest> manifest = readManifest(backupFile);
    if (manifest) {
        // gbak's format carries no checksum: a damaged byte in a row may restore as another
        // value, so the file must be the one that was verified.
        if (QFileInfo(backupFile).size() != manifest->size
            || fileHash(backupFile) != manifest->sha256)
            throw DbError(QStringLiteral("A cópia %1 está danificada ou foi alterada depois de "
                                         "verificada; nada foi restaurado.")
                              .arg(backupFile));
        result.countsChecked = true;
    }

    const WorkFolder work(newDatabase);
    const QString partial = work.file(QStringLiteral("restaurado.fdb"));
    const Opened opened
        = writingInto(directory, QStringLiteral("restaurar a cópia %1").arg(backupFile), [&] {
              try {
                  restoreFile(backupFile, partial, credentials.user,
                              manifest ? manifest->rows : RowCounts(), progress);
                  return readRestored(partial, credentials.user);
              } catch (const DbError &e) {
                  throw DbError(
                      QStringLiteral("A cópia %1 não pôde ser restaurada; nada foi alterado. %2")
                          .arg(backupFile, dbErrorText(e)),
                      0, {}, e.osError());
              }
          });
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
    work.moveOut(QStringLiteral("restaurado.fdb"), newDatabase);
    if (progress)
        progress(100, QStringLiteral("Cópia restaurada"));
    result.file = newDatabase;
    result.schemaVersion = opened.version;
    result.rows = opened.rows;
    return result;
}

QDateTime newestBackup(const ConnectionSettings &database, const QString &directory)
{
    const QDir dir(directory);
    const QStringList names = backupsOf(dir, database.database);
    return names.isEmpty() ? QDateTime() : backupDate(dir.filePath(names.last()));
}

QDateTime backupDate(const QString &backupFile)
{
    if (const std::optional<Manifest> manifest = readableManifest(backupFile);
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
                          .arg(kept, systemError()));
    // The restored file is private; in place it is used as the database it replaces was.
    QFile::setPermissions(restoredFile, QFile::permissions(databaseFile));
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

bool safetyCopiesOn()
{
    return !safetyCopies || safetyCopies->settings.safetyCopies;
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
