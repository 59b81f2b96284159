#include <QCoreApplication>
#include <QDir>
#include <QProcess>

// The launcher of the installation medium: starts INSTALL/setup below the current directory
// and ends. Nothing is shown when it is missing.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QProcess::startDetached(QDir::current().absoluteFilePath(QStringLiteral("INSTALL/setup")), {});
    return 0;
}
