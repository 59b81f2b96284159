#pragma once

#include "JanelaCopia.h"

// Apoio › Cópia de Segurança: a verified backup of the open database into a chosen folder.
class TfrmCopiaSeguranca : public JanelaCopia {
    Q_OBJECT

public:
    TfrmCopiaSeguranca(const ConnectionSettings &database, const Backup::Settings &settings,
                       QWidget *parent = nullptr);

    QToolButton *BbtCopia;

private:
    void escolheCaminho() override;
    void BbtCopiaClick();

    const Backup::Settings m_settings;
};
