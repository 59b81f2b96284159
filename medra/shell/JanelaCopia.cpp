/*
 * The shared part of the backup and restore windows. It builds a path row with a "..." chooser, a
 * label with the database name, a progress bar, a stage label and a result label. executa runs a
 * long step on its own thread while a local event loop keeps the window drawing. Progress reports
 * are queued back to the window's thread. An exception from the step is caught on the worker and
 * rethrown on the calling thread once the worker has been joined. While a step runs, the window is
 * disabled and cannot be closed.
 */
#include "JanelaCopia.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QThread>
#include <QToolButton>

#include <exception>

JanelaCopia::JanelaCopia(const QString &caption, const ConnectionSettings &database,
                         const QString &rotuloCaminho, QWidget *parent)
    : JanelaAcao(caption, parent), EdtCaminho(new QLineEdit(this)),
      Progresso(new QProgressBar(this)), LblEtapa(new QLabel(this)), LblResultado(new QLabel(this)),
      m_database(database)
{
    setMinimumSize(620, 270);
    EdtCaminho->setObjectName(QStringLiteral("EdtCaminho"));
    Progresso->setObjectName(QStringLiteral("Progresso"));
    LblEtapa->setObjectName(QStringLiteral("LblEtapa"));
    LblResultado->setObjectName(QStringLiteral("LblResultado"));
    LblResultado->setWordWrap(true);
    LblResultado->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *escolhe = new QToolButton(this);
    escolhe->setObjectName(QStringLiteral("BtnEscolhe"));
    escolhe->setText(QStringLiteral("..."));
    connect(escolhe, &QToolButton::clicked, this, [this] { escolheCaminho(); });
    auto *caminho = new QHBoxLayout;
    caminho->addWidget(EdtCaminho);
    caminho->addWidget(escolhe);
    auto *banco = new QLabel(database.database, this);
    banco->setObjectName(QStringLiteral("LblBanco"));
    banco->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Banco de dados:"), banco);
    form->addRow(rotuloCaminho, caminho);
    corpo()->addLayout(form);
    Progresso->setRange(0, 100);
    Progresso->setValue(0);
    corpo()->addWidget(Progresso);
    corpo()->addWidget(LblEtapa);
    corpo()->addWidget(LblResultado);
    corpo()->addStretch();
}

void JanelaCopia::executa(const std::function<void(const Backup::Progress &)> &step)
{
    // The flag is set first, so that reject() refuses to close the window through the whole run,
    // including requests handled by the nested event loop below.
    m_executando = true;
    setEnabled(false);
    LblResultado->clear();
    Progresso->setValue(0);
    std::exception_ptr falha;
    // The callback is called on the worker thread, so it never touches widgets itself. Each report
    // is queued to the window's thread, and percent and etapa are captured by value so the call
    // does not depend on the worker's objects.
    const Backup::Progress progresso = [this](int percent, const QString &etapa) {
        QMetaObject::invokeMethod(
            this,
            [this, percent, etapa] {
                Progresso->setValue(percent);
                LblEtapa->setText(etapa);
            },
            Qt::QueuedConnection);
    };
    // The lambda captures by reference. step, progresso and falha live in this frame, which is
    // held open until thread->wait() returns, so the references stay valid for the thread's whole
    // life.
    QThread *thread = QThread::create([&] {
        try {
            step(progresso);
        } catch (...) {
            // Letting an exception leave the thread function would end the program. It is kept as
            // an exception_ptr and rethrown on this thread after the join.
            falha = std::current_exception();
        }
    });
    // The nested loop handles repaints and the queued progress calls until finished quits it. The
    // connection crosses threads and is queued, so a thread that ends before exec() still quits
    // the loop once it starts.
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // Waiting guarantees the thread function has returned, and falha is no longer written, before
    // falha is read and the thread object is deleted.
    thread->wait();
    delete thread;
    // The last progress reports are still queued.
    QCoreApplication::sendPostedEvents(this);
    setEnabled(true);
    m_executando = false;
    // The enabled state and the flag are restored before a failure is rethrown, so the window can
    // be used and closed after the error. Only the progress bar and the stage are reset.
    if (falha) {
        Progresso->setValue(0);
        LblEtapa->clear();
        std::rethrow_exception(falha);
    }
}

void JanelaCopia::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through reject(), so it is refused during a run just like the close button.
    if (event->key() == Qt::Key_Escape)
        reject();
    else
        JanelaAcao::keyPressEvent(event);
}

void JanelaCopia::reject()
{
    // Refusing to close while running keeps the window, and the frame of executa that the worker
    // refers to, alive until the step ends.
    if (!m_executando)
        JanelaAcao::reject();
}
