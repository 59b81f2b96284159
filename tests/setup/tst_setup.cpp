#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the launcher in the given directory; it must end at once, quietly, with exit 0.
void runSetupIn(const QString &directory)
{
    QProcess setup;
    setup.setWorkingDirectory(directory);
    setup.start(QStringLiteral(SETUP_PROGRAM), QStringList());
    QVERIFY(setup.waitForFinished(5000));
    QCOMPARE(setup.exitStatus(), QProcess::NormalExit);
    QCOMPARE(setup.exitCode(), 0);
    QCOMPARE(setup.readAllStandardOutput(), QByteArray());
    QCOMPARE(setup.readAllStandardError(), QByteArray());
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSetup : public QObject {
    Q_OBJECT
private slots:
    void startsTheInstallerEachTime();
    void withoutInstallerEndsQuietly();
};

// The installer below the current directory is started, once per run, and the launcher does
// not wait for it.
void TestSetup::startsTheInstallerEachTime()
{
    QTemporaryDir cd;
    QVERIFY(cd.isValid());
    QVERIFY(QDir(cd.path()).mkdir("INSTALL"));
    QFile installer(cd.filePath("INSTALL/setup"));
    QVERIFY(installer.open(QIODevice::WriteOnly));
    // It waits for a sign from the test, so a launcher that waited for it would hang.
    installer.write(
        "#!/bin/sh\nexec >/dev/null 2>&1\nwhile [ ! -e INSTALL/go ]; do sleep 0.05; done\n"
        "echo \"started in $(pwd)\" >> INSTALL/ran\n");
    installer.close();
    installer.setPermissions(installer.permissions() | QFile::ExeOwner);

    runSetupIn(cd.path());
    runSetupIn(cd.path());
    QVERIFY(QFile(cd.filePath("INSTALL/go")).open(QIODevice::WriteOnly));
    const QByteArray twice = "started in " + cd.path().toUtf8() + "\n";
    QTRY_COMPARE_WITH_TIMEOUT(contents(cd.filePath("INSTALL/ran")), twice + twice, 5000);
}

void TestSetup::withoutInstallerEndsQuietly()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    runSetupIn(empty.path());
    QCOMPARE(QDir(empty.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

QTEST_GUILESS_MAIN(TestSetup)
#include "tst_setup.moc"
