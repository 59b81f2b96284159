#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// For a process the test may kill inside the engine: a kill there can leave the shared memory
// of its engine lock folder locked, and every later engine on that folder would wait on it.
// So the process gets a folder of its own, kept while this lives.
class OwnEngineLocks {
public:
    explicit OwnEngineLocks(QProcess &process,
                            QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
    {
        env.insert(QStringLiteral("FIREBIRD_LOCK"), m_folder.path());
        process.setProcessEnvironment(env);
    }

private:
    QTemporaryDir m_folder;
};
