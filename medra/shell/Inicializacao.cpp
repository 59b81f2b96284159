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
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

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
        FormRelModelo = new TFormRelModelo(QPageLayout::Portrait, owner);
        FormSelecaoModelo = new TFormSelecaoModelo(owner);
        FormRelModelo2 = new TFormRelModelo2(QPageLayout::Portrait, owner);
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

int sinalRecebido[2] = {-1, -1};

// Only a write is safe inside a signal handler: the event loop reads it and closes.
void aoSinal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(sinalRecebido[0], &byte, 1);
}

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

} // namespace

void terminaAoSinal(QWidget *principal)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sinalRecebido) != 0)
        return;
    auto *aviso = new QSocketNotifier(sinalRecebido[1], QSocketNotifier::Read, principal);
    QObject::connect(aviso, &QSocketNotifier::activated, principal, [principal, aviso] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(sinalRecebido[1], &byte, 1);
        aviso->setEnabled(false);
        fechaJanelas(principal);
    });
    struct sigaction acao = {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &acao, nullptr);
}
