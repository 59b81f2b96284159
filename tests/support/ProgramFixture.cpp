/*
 * Sets up the program's global state for one test: a fresh database copy, the global DMPrincipal
 * connected to it directly or through a given server, and a message recorder. tearDown undoes
 * these in reverse order.
 */
#include "ProgramFixture.h"

#include "data/UDMPrincipal.h"
#include "framework/FormAtivo.h"

void ProgramFixture::setUp(const ServidorFirebird *servidor)
{
    m_files = std::make_unique<TestDatabase>();
    m_banco = servidor ? servidor->settings(m_files->path()) : m_files->settings();
    DMPrincipal = new TDMPrincipal;
    DMPrincipal->DataModuleCreate(m_banco);
    m_messages = std::make_unique<MessageRecorder>();
}

void ProgramFixture::caixasReais()
{
    m_messages.reset();
    m_messages = std::make_unique<MessageRecorder>(MessageRecorder::Reais);
}

void ProgramFixture::tearDown()
{
    FormAtivo = nullptr;
    m_messages.reset();
    // The data module goes before m_files, because resetting m_files deletes the temporary folder
    // that holds the database file.
    delete DMPrincipal;
    DMPrincipal = nullptr;
    m_files.reset();
}

Database &ProgramFixture::db()
{
    return DMPrincipal->IBDatabaseGeral;
}

QVariant ProgramFixture::valor(const QString &sql, const QVariantMap &params)
{
    return db().selectValue(sql, params);
}
