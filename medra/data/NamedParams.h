#pragma once

#include <QString>
#include <QStringList>

// ":NAME" parameters turned into the engine's positional "?" markers; text inside quotes
// and comments is left alone. Names are upper-case, one per marker.
struct NamedParams {
    QString sql;
    QStringList names;

    static NamedParams parse(const QString &sql);
};
