/*
 * Each TestDatabase copies one template database into its own temporary folder. The template is
 * created with the schema once per process, on first use, and lives in a static temporary folder.
 */
#include "TestDatabase.h"

#include "data/Schema.h"

#include <QFile>

namespace {

QString templatePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("template.fdb"));
        ConnectionSettings settings;
        settings.database = p;
        Schema::createDatabase(settings);
        return p;
    }();
    return path;
}

} // namespace

TestDatabase::TestDatabase() : m_path(m_dir.filePath(QStringLiteral("MEDRA.FDB")))
{
    QFile::copy(templatePath(), m_path);
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

ConnectionSettings TestDatabase::settings() const
{
    ConnectionSettings s;
    s.database = m_path;
    return s;
}
