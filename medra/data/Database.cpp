/*
 * Opens, creates and closes one Firebird attachment and runs statements in transaction guards.
 * connectionBlock() builds the parameter block, open() attaches or creates through the dispatcher
 * and turns the "already opened" error into a message naming the holder, and openHeld() adds a
 * file claim for a local database, undoing the attachment when the claim is refused. Database
 * keeps the attachment, the claim and the active shared transaction; a Transaction made while a
 * shared one is active joins it, so only the outermost guard commits or rolls back. A new database
 * is made by create(), loaded, then made durable by finishCreation().
 */
#include "Database.h"

#include "EmbeddedEngine.h"
#include "FirebirdApi.h"

#include <QScopeGuard>

using namespace Firebird;

namespace {

// forcedWrites: -1 leaves the database's setting, 0 or 1 sets it.
QByteArray connectionBlock(const ConnectionSettings &settings, bool creating, int forcedWrites = -1)
{
    // The builder calls run inside fb::call, so a failure surfaces as the DbError that open() and
    // the callers catch.
    return fb::call([&](ThrowStatusWrapper *st) {
        IXpbBuilder *dpb = fb::util()->getXpbBuilder(st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(st, isc_dpb_user_name, settings.user.toUtf8().constData());
        // An empty password is left out of the block instead of being sent as an empty value.
        if (!settings.password.isEmpty())
            dpb->insertString(st, isc_dpb_password, settings.password.toUtf8().constData());
        dpb->insertString(st, isc_dpb_lc_ctype, "UTF8");
        dpb->insertInt(st, isc_dpb_sql_dialect, fb::dialect);
        // The character set and page size are given only on creation; an attachment takes them
        // from the file.
        if (creating) {
            dpb->insertString(st, isc_dpb_set_db_charset, "UTF8");
            dpb->insertInt(st, isc_dpb_page_size, 8192);
        }
        // -1 when attaching, 0 from create() and 1 from finishCreation().
        if (forcedWrites >= 0)
            dpb->insertInt(st, isc_dpb_force_write, forcedWrites);
        // The buffer belongs to the builder, so it is copied before dispose() releases the
        // builder.
        QByteArray block(reinterpret_cast<const char *>(dpb->getBuffer(st)),
                         int(dpb->getBufferLength(st)));
        dpb->dispose();
        return block;
    });
}

enum class Open { Attach, Create };

// A server refuses a file that a program holds through its own engine: that program is to be
// closed, or pointed at the server, not a server to be installed.
DbError heldAgainstTheServer(const QString &database)
{
    // When the server's path cannot be seen from this computer the path is empty, no holder is
    // looked up and the message names a generic program instead.
    const QString path = EmbeddedEngine::pathOnThisComputer(database);
    const QString holder = path.isEmpty() ? QString() : EmbeddedEngine::otherUserOf(path);
    return DbError(
        QStringLiteral("O servidor do banco de dados não pôde abrir %1: %2 o mantém aberto só "
                       "para si, sem passar pelo servidor; nada foi alterado. Feche esse "
                       "programa, ou configure-o para usar o banco pelo servidor, e tente de "
                       "novo.")
            .arg(database,
                 holder.isEmpty() ? QStringLiteral("outro programa do computador do servidor")
                                  : holder + QStringLiteral(", neste computador,")));
}

// The engine refuses a file that another engine holds; the refusal names who holds it.
IAttachment *open(const ConnectionSettings &settings, const QByteArray &dpb, Open how)
{
    // The engine takes the path as UTF-8 bytes, as the block also declares the UTF8 character set.
    const QByteArray path = settings.database.toUtf8();
    try {
        return fb::call([&](ThrowStatusWrapper *st) {
            // The dispatcher serves both a local path and host:path.
            IProvider *provider = fb::master()->getDispatcher();
            const auto *block = reinterpret_cast<const unsigned char *>(dpb.constData());
            return how == Open::Create
                ? provider->createDatabase(st, path.constData(), unsigned(dpb.size()), block)
                : provider->attachDatabase(st, path.constData(), unsigned(dpb.size()), block);
        });
    } catch (const DbError &e) {
        // Only the "already opened" refusal is rewritten; every other error reaches the caller
        // unchanged.
        if (!e.hasCode(isc_already_opened))
            throw;
        if (EmbeddedEngine::isRemote(settings.database))
            throw heldAgainstTheServer(settings.database);
        const QString holder = EmbeddedEngine::otherUserOf(settings.database);
        // The new message keeps the engine's codes and OS error, so a caller testing hasCode()
        // still sees the original refusal.
        throw DbError(QStringLiteral("O arquivo %1 está aberto por %2.")
                          .arg(settings.database,
                               holder.isEmpty() ? QStringLiteral("outro programa") : holder),
                      e.code(), e.codes(), e.osError());
    }
}

// Opens the database and, for a local file, checks that the engine holds it alone.
IAttachment *openHeld(const ConnectionSettings &settings, const QByteArray &dpb, Open how,
                      std::unique_ptr<EmbeddedEngine::FileClaim> &claim)
{
    IAttachment *attachment = open(settings, dpb, how);
    // A remote attachment takes no claim: the file is on the server.
    if (EmbeddedEngine::isRemote(settings.database))
        return attachment;
    try {
        // When the claim is refused, the fresh attachment is detached so the failure leaves
        // nothing open; if that detach fails too, release() drops the interface, and the claim's
        // error is rethrown either way.
        claim = std::make_unique<EmbeddedEngine::FileClaim>(settings.database);
    } catch (const DbError &) {
        try {
            fb::call([&](ThrowStatusWrapper *st) { attachment->detach(st); });
        } catch (const DbError &) {
            attachment->release();
        }
        throw;
    }
    return attachment;
}

} // namespace

// ---------------------------------------------------------------------------------------------

Database::Database() = default;

Database::~Database()
{
    try {
        // Errors are swallowed because a destructor must not throw.
        detach();
    } catch (const DbError &) {
        // Nothing left to tell: the attachment is gone either way.
    }
}

void Database::attach(const ConnectionSettings &settings)
{
    // Attaching first drops any current attachment and its claim, so one Database never holds two.
    detach();
    m_attachment = openHeld(settings, connectionBlock(settings, false), Open::Attach, m_claim);
}

void Database::create(const ConnectionSettings &settings)
{
    // Any current attachment and its claim are dropped first, as in attach().
    detach();
    // Loading a new file waits for no disk write; finishCreation() switches them on.
    m_attachment = openHeld(settings, connectionBlock(settings, true, 0), Open::Create, m_claim);
}

void Database::finishCreation(const ConnectionSettings &settings)
{
    detach();
    // Attaching with forced writes 1 has the engine store the setting in the file; the second
    // detach leaves the Database unattached, so the caller attaches again to use it.
    m_attachment = openHeld(settings, connectionBlock(settings, false, 1), Open::Attach, m_claim);
    detach();
}

void Database::detach()
{
    if (!m_attachment)
        return;
    // The member is cleared before the call, so a detach that throws is not tried again by the
    // destructor.
    IAttachment *attachment = m_attachment;
    m_attachment = nullptr;
    // The guard drops the claim after the detach attempt, whether or not it throws.
    const auto release = qScopeGuard([this] { m_claim.reset(); });
    fb::call([&](ThrowStatusWrapper *st) { attachment->detach(st); });
}

void Database::drop()
{
    if (!m_attachment)
        return;
    IAttachment *attachment = m_attachment;
    m_attachment = nullptr;
    try {
        // A failed drop still releases the interface and the claim; the error is not reported.
        fb::call([&](ThrowStatusWrapper *st) { attachment->dropDatabase(st); });
    } catch (const DbError &) {
        attachment->release();
    }
    m_claim.reset();
}

bool Database::isAttached() const
{
    return m_attachment != nullptr;
}

qint64 Database::execute(const QString &sql, const QVariantMap &params)
{
    // Inside an active shared transaction this guard joins it and its commit does nothing, so the
    // change commits with the outer operation.
    Transaction tx(*this);
    Statement statement(*this, sql);
    statement.bindAll(params);
    statement.execute(tx);
    // The count is taken before the commit ends the statement's transaction.
    const qint64 rows = statement.rowsAffected();
    tx.commit();
    return rows;
}

QVariant Database::selectValue(const QString &sql, const QVariantMap &params)
{
    // No commit: the read-only transaction is rolled back by the guard's destructor.
    Transaction tx(*this, Transaction::ReadOnly);
    Statement statement(*this, sql);
    statement.bindAll(params);
    statement.execute(tx);
    // With no row the result is a null QVariant.
    return statement.next() ? statement.value(0) : QVariant();
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Database &db, Mode mode, Sharing sharing) : m_db(db)
{
    if (!db.m_attachment)
        throw DbError(QStringLiteral("Banco de dados não conectado"));
    // A joined guard starts no transaction of its own; its commit() and rollback() do nothing.
    if (db.m_active) {
        m_outer = db.m_active;
        return;
    }
    // Read committed, waiting a few seconds for a locked row instead of freezing the window.
    const unsigned char readWrite[] = {isc_tpb_version3,
                                       isc_tpb_write,
                                       isc_tpb_read_committed,
                                       isc_tpb_rec_version,
                                       isc_tpb_wait,
                                       isc_tpb_lock_timeout,
                                       1,
                                       5};
    // The read-only block has no wait settings: with record versions it reads the last committed
    // version of a locked row instead of waiting.
    const unsigned char readOnly[]
        = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};
    const bool write = mode == ReadWrite;
    // sizeof gives each block's length in bytes, which the engine needs beside the pointer.
    m_handle = fb::call([&](ThrowStatusWrapper *st) {
        return db.m_attachment->startTransaction(st, write ? sizeof readWrite : sizeof readOnly,
                                                 write ? readWrite : readOnly);
    });
    // An Own guard is never made active, so guards made while it lives start their own
    // transactions.
    if (sharing == Shared)
        db.m_active = this;
}

Transaction::~Transaction()
{
    try {
        // After commit() the handle is null and this rollback does nothing.
        rollback();
    } catch (const DbError &) {
        // The engine rolls back a transaction whose attachment is gone.
    }
}

void Transaction::commit()
{
    // A joined guard or one already finished has nothing to commit.
    if (m_outer || !m_handle)
        return;
    ITransaction *handle = m_handle;
    // The handle is cleared only after a successful commit, so a failed commit leaves it for the
    // destructor to roll back.
    fb::call([&](ThrowStatusWrapper *st) { handle->commit(st); });
    m_handle = nullptr;
    if (m_db.m_active == this)
        m_db.m_active = nullptr;
}

void Transaction::rollback()
{
    if (m_outer || !m_handle)
        return;
    ITransaction *handle = m_handle;
    // The handle is cleared before the call, so a failing rollback is not tried again by the
    // destructor.
    m_handle = nullptr;
    if (m_db.m_active == this)
        m_db.m_active = nullptr;
    fb::call([&](ThrowStatusWrapper *st) { handle->rollback(st); });
}

ITransaction *Transaction::handle() const
{
    // A joined guard reports the outer guard's handle, so its statements run in the outer
    // transaction.
    return m_outer ? m_outer->handle() : m_handle;
}
