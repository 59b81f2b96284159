// The import window opened on a folder of exchange files (10,000 by default, three years of a
// large state's municipalities), against a tenth of them: its file list must fill in time
// proportional to the files. Prints the time to open each and their ratio.
#include "data/Database.h"
#include "data/SampleData.h"
#include "data/Schema.h"
#include "exchange/UImportaDados.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Names of the installation's state (Sergipe, in the sample data); their content is not read
// until they are imported.
void writeFiles(const QString &dir, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("SE%1%2TB_MOVIMENTO.TXT")
                                 .arg(2000 + i / 1000)
                                 .arg(280000 + i % 1000, 6, 10, QLatin1Char('0'));
        QFile file(QDir(dir).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file.fileName()));
    }
}

double open(Database &db, const QString &dir, int expected)
{
    QElapsedTimer timer;
    timer.start();
    TFrmImportaDados window(db, dir);
    window.show();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (window.CheckArquivos->count() != expected)
        qFatal("%lld files listed, %d expected", qlonglong(window.CheckArquivos->count()),
               expected);
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype option = args.indexOf(QStringLiteral("--arquivos"));
    const int count = option > 0 ? args.value(option + 1).toInt() : 10000;
    QTemporaryDir dir;
    ConnectionSettings settings;
    settings.database = dir.filePath(QStringLiteral("BENCH.FDB"));
    Schema::createDatabase(settings);
    Database db;
    db.attach(settings);
    SampleData::load(db, SampleData::Instalacao::Estadual);
    const QString all = dir.filePath(QStringLiteral("todos"));
    const QString tenth = dir.filePath(QStringLiteral("decimo"));
    QDir().mkpath(all);
    QDir().mkpath(tenth);
    writeFiles(all, count);
    writeFiles(tenth, count / 10);
    open(db, tenth, count / 10); // warms the file system's cache and the fonts
    const double small = open(db, tenth, count / 10);
    const double large = open(db, all, count);
    std::printf("import window opened on %5d files: %8.1f ms\n", count / 10, small * 1000);
    std::printf("import window opened on %5d files: %8.1f ms (%.1f times the tenth)\n", count,
                large * 1000, large / small);
    return 0;
}
