#pragma once

#include "MessageRecorder.h"
#include "ServidorFirebird.h"
#include "TestDatabase.h"

#include "data/Database.h"

#include <QVariant>

#include <memory>

// The program as it stands after start on a fresh database: the data module connected and
// the message boxes answered by a recorder. setUp in a test's init, tearDown in its cleanup.
class ProgramFixture {
public:
    // Through a Firebird server when one is given, as a workstation of an office.
    void setUp(const ServidorFirebird *servidor = nullptr);
    void tearDown();
    // From here on the message boxes are shown and answered as a user does (MessageRecorder).
    void caixasReais();

    Database &db();
    // The first column of the first row, or null.
    QVariant valor(const QString &sql, const QVariantMap &params = {});

    std::unique_ptr<TestDatabase> m_files;
    ConnectionSettings m_banco; // the database the program is connected to
    std::unique_ptr<MessageRecorder> m_messages;
};
