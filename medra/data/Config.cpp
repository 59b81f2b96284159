#include "Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString Config::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1String("/medra/medra.conf");
}

Config Config::load()
{
    const QString path = filePath();
    const QString home = QDir::homePath() + QLatin1String("/medra");
    const bool existed = QFileInfo::exists(path);
    if (!existed) {
        QDir().mkpath(QFileInfo(path).path());
        // Created empty and private before the password key is ever written to it.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QSettings settings(path, QSettings::IniFormat);
    Config config;
    config.database.database
        = settings.value(QStringLiteral("database/path"), home + QLatin1String("/MEDRA.FDB"))
              .toString();
    config.database.user
        = settings.value(QStringLiteral("database/user"), QStringLiteral("SYSDBA")).toString();
    config.database.password = settings.value(QStringLiteral("database/password")).toString();
    config.exportDirectory
        = settings.value(QStringLiteral("exchange/directory"), home + QLatin1String("/export"))
              .toString();
    config.showMaintenance = settings.value(QStringLiteral("menu/showMaintenance"), false).toBool();
    if (!existed) {
        settings.setValue(QStringLiteral("database/path"), config.database.database);
        settings.setValue(QStringLiteral("database/user"), config.database.user);
        settings.setValue(QStringLiteral("database/password"), QString());
        settings.setValue(QStringLiteral("exchange/directory"), config.exportDirectory);
        settings.setValue(QStringLiteral("menu/showMaintenance"), false);
        settings.sync();
    }
    return config;
}
