#include "EmbeddedEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const char *const systemRoots[] = {"/usr/lib/x86_64-linux-gnu/firebird/3.0",
                                   "/usr/lib/aarch64-linux-gnu/firebird/3.0", "/opt/firebird"};

QString systemRoot()
{
    for (const char *root : systemRoots)
        if (QFileInfo::exists(QString::fromLatin1(root) + QLatin1String("/firebird.msg")))
            return QString::fromLatin1(root);
    return {};
}

QString userDirectory(const QString &name)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString path = base + QLatin1String("/medra/") + name;
    QDir().mkpath(path);
    return path;
}

void linkEntry(const QString &root, const QString &target, const QString &name)
{
    const QString link = root + QLatin1Char('/') + name;
    const QString source = target + QLatin1Char('/') + name;
    if (QFileInfo(link).symLinkTarget() != source) {
        QFile::remove(link);
        QFile::link(source, link);
    }
}

QString prepareRoot(const QString &system)
{
    const QString root = userDirectory(QStringLiteral("firebird"));
    for (const char *entry : {"firebird.msg", "plugins", "intl", "lib", "UDF", "plugins.conf"})
        linkEntry(root, system, QString::fromLatin1(entry));
    QFile conf(root + QLatin1String("/firebird.conf"));
    if (conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        conf.write("ServerMode = SuperClassic\n");
    return root;
}

} // namespace

namespace EmbeddedEngine {

void prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(userDirectory(QStringLiteral("firebird-lock"))));
    if (!qEnvironmentVariableIsEmpty("FIREBIRD"))
        return;
    const QString system = systemRoot();
    if (!system.isEmpty())
        qputenv("FIREBIRD", QFile::encodeName(prepareRoot(system)));
}

bool isRemote(const QString &database)
{
    const int colon = database.indexOf(QLatin1Char(':'));
    // "C:\..." is a local Windows path, not a host named C.
    return colon > 1 && !database.startsWith(QLatin1Char('/'));
}

} // namespace EmbeddedEngine
