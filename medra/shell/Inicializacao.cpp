#include "Inicializacao.h"

#include "data/DbErrorText.h"
#include "data/EmbeddedEngine.h"
#include "data/Schema.h"
#include "data/UDMPrincipal.h"
#include "framework/Mensagem.h"
#include "reports/UFormSelecaoModelo.h"
#include "reports/UImprimeGrid.h"
#include "reports/URelModelo.h"
#include "reports/URelModelo2.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <csignal>
#include <thread>

#include <pthread.h>

bool conectaBanco(TDMPrincipal &dm, const ConnectionSettings &settings)
{
    try {
        const bool local = !EmbeddedEngine::isRemote(settings.database);
        if (local && !QFileInfo::exists(settings.database)) {
            QDir().mkpath(QFileInfo(settings.database).path());
            Schema::createDatabase(settings);
        }
        dm.DataModuleCreate(settings);
        return true;
    } catch (const DbError &e) {
        Mensagem::falha(dbErrorText(e));
        return false;
    }
}

void criaJanelasDeRelatorio(QWidget *owner)
{
    try {
        FormRelModelo = new TFormRelModelo(*DMPrincipal, QPageLayout::Portrait, owner);
        FormSelecaoModelo = new TFormSelecaoModelo(owner);
        FormRelModelo2 = new TFormRelModelo2(*DMPrincipal, QPageLayout::Portrait, owner);
    } catch (const DbError &) {
        // Without a database the bases have no header to read; the failed connection was
        // already reported and every report then reports its own error.
    }
    // Needs no database; the chart windows print their grids into it.
    FormImprimeGrid = new TFormImprimeGrid(owner);
}

void carregaTraducoes(QCoreApplication &app)
{
    auto *qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
}

namespace {

// The window open over the main one closes first, as its own Sair does, and its handler
// finishes; then the main window closes, which ends the program.
void fechaJanelas(QWidget *principal)
{
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != principal) {
        if (modal->close())
            QTimer::singleShot(0, principal, [principal] { fechaJanelas(principal); });
        return;
    }
    principal->close();
}

sigset_t sinalDeTermino()
{
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    return sinais;
}

} // namespace

void bloqueiaTermino()
{
    const sigset_t sinais = sinalDeTermino();
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
}

void terminaAoSinal(QWidget *principal)
{
    // Runs on the main thread, where the window lives, if it still does.
    const auto fecha = [janela = QPointer<QWidget>(principal)] {
        if (janela)
            fechaJanelas(janela);
    };
    std::thread([fecha] {
        const sigset_t sinais = sinalDeTermino();
        int sinal = 0;
        if (sigwait(&sinais, &sinal) == 0)
            QMetaObject::invokeMethod(qApp, fecha, Qt::QueuedConnection);
    }).detach();
}
