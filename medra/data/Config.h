#pragma once

#include "Database.h"

#include <QString>

// The installation's settings file: $XDG_CONFIG_HOME/medra/medra.conf, created with mode 0600
// and the defaults when missing. The password is never logged or shown.
struct Config {
    ConnectionSettings database;
    QString exportDirectory;
    bool showMaintenance = false; // shows the menu entries that are hidden by default

    static QString filePath();
    static Config load();
};
