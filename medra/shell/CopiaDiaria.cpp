/*
 * Makes the day's backup on a worker thread. A one-minute timer or the exit path starts it, and
 * the result comes back to the owning thread. verifica asks devida whether a backup is due and
 * comeca starts a QThread that fills a Resultado owned by this object. When the thread finishes,
 * terminou joins it, records either the day of success or the time of failure, and publishes a
 * status line through informa. aoSair follows the same path but blocks in espera until m_thread is
 * cleared. m_thread being set is the only mark that a backup is under way.
 */
#include "CopiaDiaria.h"

#include "data/DbErrorText.h"
#include "framework/Mensagem.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

namespace {

// A failed backup is not tried again at every look: the disk or the database needs a person.
constexpr qint64 esperaAposFalha = 60 * 60;

QString hora(const QDateTime &momento)
{
    return QLocale().toString(momento, QStringLiteral("dd/MM/yyyy 'às' HH:mm"));
}

} // namespace

struct CopiaDiaria::Resultado {
    // Filled only on success; terminou decides by falha alone.
    Backup::Made feita;
    QString falha;
};

CopiaDiaria::CopiaDiaria(const ConnectionSettings &database, const Backup::Settings &settings,
                         Relogio relogio, QObject *parent)
    : QObject(parent), m_database(database), m_settings(settings), m_relogio(std::move(relogio)),
      m_timer(new QTimer(this))
{
    // When off, the timer never starts and no status line is set.
    if (!ligada())
        return;
    connect(m_timer, &QTimer::timeout, this, &CopiaDiaria::verifica);
    // 60 × 1000 ms, one check per minute.
    m_timer->start(60 * 1000);
    if (m_settings.dailyAt.isValid())
        informa(QStringLiteral("A cópia de segurança do dia é feita às %1.")
                    .arg(QLocale().toString(m_settings.dailyAt, QStringLiteral("HH:mm"))));
}

CopiaDiaria::~CopiaDiaria()
{
    // The worker writes into m_resultado, which this object frees, so it must end before the
    // object goes.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool CopiaDiaria::ligada() const
{
    return m_settings.daily && !m_settings.directory.isEmpty() && !m_database.database.isEmpty();
}

bool CopiaDiaria::feitaHoje() const
{
    const QDate hoje = m_relogio().date();
    // Either a backup made by this program today or the newest backup file in the directory dated
    // today counts.
    return m_feita == hoje || Backup::newestBackup(m_database, m_settings.directory).date() == hoje;
}

bool CopiaDiaria::devida() const
{
    // Never a second backup while one is under way.
    if (!ligada() || m_thread)
        return false;
    const QDateTime agora = m_relogio();
    // E.g. a failure at 10:00 gives 3540 s at 10:59, not due; at 11:00 it is 3600, due again.
    if (m_falhou.isValid() && m_falhou.secsTo(agora) < esperaAposFalha)
        return false;
    // Before the configured hour it is not due; with no hour set, the first check of a day without
    // a backup starts one.
    if (m_settings.dailyAt.isValid() && agora.time() < m_settings.dailyAt)
        return false;
    return !feitaHoje();
}

void CopiaDiaria::verifica()
{
    if (devida())
        comeca();
}

void CopiaDiaria::comeca()
{
    // A fresh result for each attempt; the worker holds only a raw pointer, while this object
    // keeps ownership.
    m_resultado = std::make_unique<Resultado>();
    informa(QStringLiteral("Fazendo a cópia de segurança do dia..."));
    Resultado *resultado = m_resultado.get();
    // The worker gets its own copies and never reads this object's members.
    const ConnectionSettings database = m_database;
    const Backup::Settings settings = m_settings;
    m_thread = QThread::create([resultado, database, settings] {
        try {
            resultado->feita = Backup::make(database, settings);
        } catch (const DbError &e) {
            resultado->falha = dbErrorText(e);
        } catch (const std::exception &e) {
            resultado->falha = QString::fromUtf8(e.what());
        }
    });
    // The signal comes from the worker thread, so terminou runs on this object's thread, where the
    // members are changed.
    connect(m_thread, &QThread::finished, this, &CopiaDiaria::terminou);
    m_thread->start();
}

void CopiaDiaria::terminou()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    // Taking ownership frees the result when this function returns on either path.
    const std::unique_ptr<Resultado> resultado = std::move(m_resultado);
    const QDateTime agora = m_relogio();
    if (!resultado->falha.isEmpty()) {
        m_falhou = agora;
        informa(QStringLiteral("A cópia de segurança do dia falhou (%1): %2 Ela será tentada de "
                               "novo em uma hora e ao sair.")
                    .arg(hora(agora), resultado->falha));
        return;
    }
    m_feita = agora.date();
    // Clears the failure time so the one-hour wait counts only from a later failure.
    m_falhou = {};
    informa(QStringLiteral("Cópia de segurança do dia feita e verificada em %1: %2.")
                .arg(hora(agora), QFileInfo(resultado->feita.file).fileName()));
}

void CopiaDiaria::espera(const QString &texto)
{
    // A 0–0 range shows a busy indicator; without a cancel button the wait cannot be cut short.
    QProgressDialog progresso(texto, QString(), 0, 0);
    progresso.setObjectName(QStringLiteral("ProgressoCopiaDiaria"));
    progresso.setWindowTitle(QStringLiteral("MEDRA"));
    progresso.setCancelButton(nullptr);
    progresso.setMinimumDuration(0);
    progresso.setWindowModality(Qt::ApplicationModal);
    progresso.show();
    // Its end comes as an event, which ends the wait.
    while (m_thread)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void CopiaDiaria::aoSair()
{
    if (!ligada())
        return;
    if (m_thread)
        espera(QStringLiteral("Aguardando o fim da cópia de segurança do dia..."));
    // The backup just waited for may have made today's, so no second one is made.
    if (feitaHoje())
        return;
    comeca();
    espera(QStringLiteral("Fazendo a cópia de segurança do dia antes de sair..."));
    // If m_feita is not today, this last attempt failed, and m_situacao holds the failure text set
    // by terminou.
    if (m_feita != m_relogio().date())
        Mensagem::falha(m_situacao);
}

void CopiaDiaria::informa(const QString &texto)
{
    // Kept for situacao() as well as sent, so a status bar created later can read the current
    // line.
    m_situacao = texto;
    Q_EMIT situacaoMudou(texto);
}
