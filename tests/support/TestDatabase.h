#pragma once

#include "data/Database.h"

#include <QTemporaryDir>

// A fresh database with the schema and reference data in a temporary directory. The first
// one of a test run is created, the others are copies of it.
class TestDatabase {
public:
    TestDatabase();
    QString path() const { return m_path; }
    ConnectionSettings settings() const;
    QString directory() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};
