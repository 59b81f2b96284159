/*
 * The program's entry point. It blocks the end signal before any thread exists, sets the Brazilian
 * Portuguese locale and Qt's translations, and loads the configuration, leaving with code 1 when
 * the configuration cannot be read. It then connects the data module, shows the main window
 * maximised and runs the event loop. The application subclass catches DbError and std::exception
 * thrown from event handlers, shows them and keeps running.
 */
#include "Inicializacao.h"
#include "uPrincipal.h"

#include "data/Backup.h"
#include "data/Config.h"
#include "data/DbErrorText.h"
#include "data/UDMPrincipal.h"
#include "framework/Mensagem.h"

#include <QApplication>
#include <QLocale>
#include <QScreen>
#include <QTimer>

namespace {

// Errors that escape a window's handlers are reported and the program goes on.
class MedraApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const DbError &e) {
            Mensagem::falha(dbErrorText(e));
        } catch (const std::exception &e) {
            Mensagem::falha(QString::fromUtf8(e.what()));
        }
        // Reached only after an error was shown: the event counts as not handled.
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    bloqueiaTermino();
    MedraApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MEDRA"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    carregaTraducoes(app);
    Config config;
    try {
        config = Config::load();
    } catch (const ConfigError &e) {
        Mensagem::falha(e.message());
        return 1;
    }

    Backup::configureSafetyCopies(config.database, config.backup);
    // Parented to the application, so the data module lives as long as the event loop.
    DMPrincipal = new TDMPrincipal(&app);
    // The result is not checked. The main window is built either way, and with no open parameter
    // table it shows the state installation's menu.
    conectaBanco(*DMPrincipal, config.database);
    frmPrincipal = new TfrmPrincipal(config);
    frmPrincipal->setAttribute(Qt::WA_DeleteOnClose);
    // Without a window manager "maximised" alone keeps the size hint.
    frmPrincipal->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    frmPrincipal->showMaximized();
    criaJanelasDeRelatorio(frmPrincipal);
    terminaAoSinal(frmPrincipal);
    // A zero timer runs PrimeiroInicio only once the event loop has started, after the main window
    // has been shown.
    QTimer::singleShot(0, frmPrincipal, &TfrmPrincipal::PrimeiroInicio);
    return app.exec();
}
