#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The program itself, started as a user starts it on a fresh machine.
class TestPrograma : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A desktop log-out asks the program to end: it closes and detaches, whatever thread the
    // request reaches. It used to hang in the detach, the engine's wait broken by the signal.
    void endsAtALogOut()
    {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess programa;
        programa.setProcessEnvironment(env);
        programa.setProcessChannelMode(QProcess::ForwardedChannels);
        programa.start(MEDRA_PROGRAMA, QStringList());
        QVERIFY(programa.waitForStarted());
        // The database is made at the first start, then the main window opens.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.filePath("medra/MEDRA.FDB")), 60000);
        QTest::qWait(2000);
        ::kill(pid_t(programa.processId()), SIGTERM);
        const bool ended = programa.waitForFinished(30000);
        if (!ended)
            programa.kill();
        QVERIFY2(ended, "the program did not end within 30 s");
        QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
        QCOMPARE(programa.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPrograma)
#include "tst_programa.moc"
