// Start-up: from process start to the main window shown, on an existing embedded database,
// offscreen; and the creation of a new database with all reference data. Medians of runs.
#include "data/Schema.h"
#include "data/UDMPrincipal.h"
#include "shell/Inicializacao.h"
#include "shell/uPrincipal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Sorts its own copy and takes the element at index size/2, which for an even count is the upper
// of the two middle values: with 5 creation runs it is index 2, with 7 start-ups index 3.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The child: what the program does at start, then exits once the window is shown.
int startOnce(int argc, char **argv, const QString &path)
{
    // Receives argc as 1, so QApplication sees only the program's name and never the --start
    // option or the path.
    QApplication app(argc, argv);
    ConnectionSettings settings;
    settings.database = path;
    DMPrincipal = new TDMPrincipal(&app);
    conectaBanco(*DMPrincipal, settings);
    frmPrincipal = new TfrmPrincipal;
    frmPrincipal->show();
    // The zero-delay timer fires only once the event loop runs, after show() has been processed.
    // The parent waits for the "shown" line, and the flush sends it at once, since stdout is a
    // pipe there.
    QTimer::singleShot(0, &app, [] {
        std::puts("shown");
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    // Exactly three arguments with --start make this run the child that is timed, not the
    // measuring parent.
    if (argc == 3 && QByteArray(argv[1]) == "--start")
        return startOnce(1, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QList<double> creation;
    for (int i = 0; i < 5; ++i) {
        ConnectionSettings settings;
        settings.database = dir.filePath(QStringLiteral("CREATE%1.FDB").arg(i));
        QElapsedTimer timer;
        timer.start();
        Schema::createDatabase(settings);
        creation << timer.nsecsElapsed() / 1e9;
    }
    // The first database created above is reused as the existing database for every start-up run.
    const QString existing = dir.filePath(QStringLiteral("CREATE0.FDB"));
    QList<double> startup;
    for (int i = 0; i < 7; ++i) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        // The child is this same executable, started in the child mode with the offscreen platform
        // set in its environment.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start"), existing});
        // Returns at the child's first output, "shown", waiting at most 30 s; the time is taken
        // there, so the child's exit is not counted.
        child.waitForReadyRead(30000);
        startup << timer.nsecsElapsed() / 1e9;
        // Waits for the child to end before the next run starts, so no two runs overlap.
        child.waitForFinished();
    }
    std::printf("create-db with all reference data: median %.3f s of %lld\n", median(creation),
                qint64(creation.size()));
    std::printf("start-up to main window shown:     median %.3f s of %lld\n", median(startup),
                qint64(startup.size()));
    return 0;
}
