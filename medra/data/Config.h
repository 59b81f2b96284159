#pragma once

#include "Backup.h"
#include "Database.h"

#include <QString>

#include <stdexcept>

// A settings file that exists but cannot be read: its path and what is wrong, in Portuguese.
class ConfigError : public std::runtime_error {
public:
    explicit ConfigError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The installation's settings file: $XDG_CONFIG_HOME/medra/medra.conf, created with mode 0600
// and the defaults when missing. The password is never logged or shown. A file that is there
// but unreadable throws ConfigError and is left as it is: working on a database made from the
// defaults would hide the real one.
struct Config {
    ConnectionSettings database;
    QString exportDirectory;
    bool showMaintenance = false; // shows the menu entries that are hidden by default
    Backup::Settings backup;

    static QString filePath();
    static Config load();
};
