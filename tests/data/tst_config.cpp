#include "data/Config.h"

#include <QtTest>

class TestConfig : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createdPrivateWithDefaults()
    {
        QTemporaryDir dir;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        qputenv("HOME", QFile::encodeName(dir.path()));
        const Config config = Config::load();
        QCOMPARE(config.database.database, dir.path() + "/medra/MEDRA.FDB");
        QCOMPARE(config.database.user, QString("SYSDBA"));
        QVERIFY(config.database.password.isEmpty());
        QCOMPARE(config.exportDirectory, dir.path() + "/medra/export");
        QVERIFY(!config.showMaintenance);
        const QFileInfo file(Config::filePath());
        QVERIFY(file.exists());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QVERIFY(file.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(file.permissions() & others, QFile::Permissions());
    }

    void readsWhatTheOfficeConfigured()
    {
        QTemporaryDir dir;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        QDir().mkpath(dir.path() + "/medra");
        QFile file(dir.path() + "/medra/medra.conf");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[database]\npath=servidor:/dados/MEDRA.FDB\npassword=segredo\n"
                   "[menu]\nshowMaintenance=true\n");
        file.close();
        const Config config = Config::load();
        QCOMPARE(config.database.database, QString("servidor:/dados/MEDRA.FDB"));
        QCOMPARE(config.database.password, QString("segredo"));
        QVERIFY(config.showMaintenance);
    }
};

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
