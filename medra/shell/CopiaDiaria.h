#pragma once

#include "data/Backup.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <memory>

class QThread;
class QTimer;

// The day's verified backup, made by the open program itself: most offices leave it open, so
// a scheduled job never finds the database free. It is made beside the windows at the first
// start of the day, or at the configured hour, and at the end of the program when none was made
// that day; a backup of the database already made that day (by hand, by a scheduled job)
// counts. A failed one is tried again an hour later and at the end.
class CopiaDiaria : public QObject {
    Q_OBJECT

public:
    using Relogio = std::function<QDateTime()>;

    CopiaDiaria(const ConnectionSettings &database, const Backup::Settings &settings,
                Relogio relogio, QObject *parent = nullptr);
    ~CopiaDiaria() override;

    // Begins the backup beside the windows when one is due now. Called at start and every
    // minute.
    void verifica();
    // At the end of the program: waits for the backup under way, then makes the day's backup
    // if none was made, showing that it does. A failure is told in a message.
    void aoSair();

    bool ligada() const;
    bool emAndamento() const { return m_thread != nullptr; }
    // One line for the status bar: the day's backup, the one under way or why it failed.
    QString situacao() const { return m_situacao; }

Q_SIGNALS:
    void situacaoMudou(const QString &texto);

private:
    bool feitaHoje() const;
    bool devida() const;
    void comeca();
    void terminou();
    void espera(const QString &texto);
    void informa(const QString &texto);

    const ConnectionSettings m_database;
    const Backup::Settings m_settings;
    const Relogio m_relogio;
    QTimer *m_timer;
    QThread *m_thread = nullptr;
    QDate m_feita; // the day of the last backup this program made, by its clock
    QDateTime m_falhou; // when the last attempt failed
    struct Resultado;
    std::unique_ptr<Resultado> m_resultado;
    QString m_situacao;
};
