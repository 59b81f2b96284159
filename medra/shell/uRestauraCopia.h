#pragma once

#include "JanelaCopia.h"

class Database;

// Apoio › Restaurar Cópia: a backup restored into a new file and checked, then put in place of
// the database after the user confirms; the replaced file is kept beside it.
class TfrmRestauraCopia : public JanelaCopia {
    Q_OBJECT

public:
    TfrmRestauraCopia(Database &db, const ConnectionSettings &database, const QString &pastaCopias,
                      QWidget *parent = nullptr);

    QToolButton *BbtRestaura;

private:
    void escolheCaminho() override;
    void BbtRestauraClick();
    // Refuses, with a message, a database that is not a local file or that others have open.
    bool podeSubstituir();
    bool confirma(const Backup::Restored &restaurado);
    void substitui(const Backup::Restored &restaurado);

    Database &m_db;
    QString m_pastaCopias;
};
