#pragma once

// Sets of installed fonts for a child process, through a fontconfig configuration of its own:
// what the reports print must not depend on which other fonts a machine has (an older
// Liberation, Arimo, which fontconfig prefers for "Arial", or only the fonts of a fresh system).

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace fixture {

inline const QString liberation2 = QStringLiteral("/usr/share/fonts/truetype/liberation2");

// One row of fonts for each kind of machine: the reports' own family and DejaVu, which every
// system has (fontconfig's own fonts), and what other machines add.
inline void fontSets_data()
{
    const QStringList own {liberation2, QStringLiteral("/usr/share/fonts/truetype/dejavu")};
    QTest::addColumn<QStringList>("pastas");
    QTest::newRow("a fresh system") << own;
    QTest::newRow("with Liberation 1")
        << own + QStringList {QStringLiteral("/usr/share/fonts/truetype/liberation")};
    QTest::newRow("with Arimo") << own
            + QStringList {QStringLiteral("/usr/share/fonts/truetype/croscore")};
    QTest::newRow("with Nimbus") << own
            + QStringList {QStringLiteral("/usr/share/fonts/opentype/urw-base35"),
                           QStringLiteral("/usr/share/fonts/type1/urw-base35")};
}

struct FontRun {
    bool installed = true;
    bool passed = false;
    QString output;
};

// Runs a test function of this program again in a child process that sees only the fonts of
// `pastas` (and the system's rules of substitution), as do the processes it starts.
inline FontRun runWithFonts(const QTemporaryDir &dir, const QStringList &pastas,
                            const QString &function)
{
    QString config = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
                                    "\"fonts.dtd\">\n<fontconfig>\n<include "
                                    "ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n");
    for (const QString &pasta : pastas) {
        if (!QDir(pasta).exists() && pasta != liberation2)
            return {false, false, pasta + QStringLiteral(" is not installed")};
        config += QStringLiteral("<dir>%1</dir>\n").arg(pasta);
    }
    config += QStringLiteral("<cachedir>%1</cachedir>\n</fontconfig>\n")
                  .arg(dir.filePath(QStringLiteral("cache-fontes")));
    const QString path = dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".conf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), path);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {function});
    if (!child.waitForFinished(300000))
        qFatal("the test run with other fonts did not finish");
    return {true, child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
            QString::fromUtf8(child.readAll())};
}

} // namespace fixture
