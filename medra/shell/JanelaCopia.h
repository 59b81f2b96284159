#pragma once

#include "data/Backup.h"
#include "framework/JanelaAcao.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;

// What the backup and restore windows share: the database they work on, a file or folder
// typed or chosen, a progress bar for the long step, which runs beside the window so that it
// keeps drawing, and the result in a line under it.
class JanelaCopia : public JanelaAcao {
    Q_OBJECT

public:
    QLineEdit *EdtCaminho;
    QProgressBar *Progresso;
    QLabel *LblEtapa;
    QLabel *LblResultado;

protected:
    JanelaCopia(const QString &caption, const ConnectionSettings &database,
                const QString &rotuloCaminho, QWidget *parent);
    // Runs step away from the window, showing its progress; a DbError it throws comes out
    // here. The window cannot be closed meanwhile.
    void executa(const std::function<void(const Backup::Progress &)> &step);
    // The "..." button beside the path: chooses the path.
    virtual void escolheCaminho() = 0;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

    const ConnectionSettings m_database;

private:
    bool m_executando = false;
};
