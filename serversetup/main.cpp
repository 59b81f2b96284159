#include "LinuxPlatform.h"
#include "Mainf.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The whole command line must be exactly one of the two; anything else ends quietly.
    const QString command = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (command != QLatin1String("/install") && command != QLatin1String("/uninstall"))
        return 0;
    const TForm1::Mode mode
        = command == QLatin1String("/install") ? TForm1::Mode::Install : TForm1::Mode::Uninstall;

    QApplication app(argc, argv);
    LinuxPlatform machine;
    TForm1 form(machine.platform(), mode);
    if (!form.FormCreate())
        return 0;
    return app.exec();
}
