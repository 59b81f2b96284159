#pragma once

#include "MessageRecorder.h"
#include "TestDatabase.h"

#include "data/Database.h"

#include <QVariant>

#include <memory>

// The program as it stands after start on a fresh database: the data module connected and
// the message boxes answered by a recorder. setUp in a test's init, tearDown in its cleanup.
class ProgramFixture {
public:
    void setUp();
    void tearDown();
    // From here on the message boxes are shown and answered as a user does (MessageRecorder).
    void caixasReais();

    Database &db();
    // The first column of the first row, or null.
    QVariant valor(const QString &sql, const QVariantMap &params = {});

    std::unique_ptr<TestDatabase> m_files;
    std::unique_ptr<MessageRecorder> m_messages;
};
