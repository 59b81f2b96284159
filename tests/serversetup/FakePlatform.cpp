/*
 * Stands in for every platform service the set-up program uses, recording each call as one line in
 * calls. platform() assembles a Platform whose six service references all point at this one
 * object, so a test sees every call in the order made. Its lambdas capture this, so the fake must
 * outlive any Platform it returns. The registry map, keyed "key/name", stands in for the system
 * registry, and the public fields answer, runStatus, failingLaunches and registryWritable choose
 * the outcomes. Waits are recorded, never slept.
 */
#include "FakePlatform.h"

Platform FakePlatform::platform()
{
    // The tests' expected lines reuse these strings: "service stop FirebirdGuardian", "open
    // /opt/fb/bin/fbguard -forever", and the guardian and server paths that the process lists are
    // matched against.
    const ServerPrograms server {QStringLiteral("FirebirdGuardian"),
                                 QStringLiteral("FirebirdServer"),
                                 QStringLiteral("/opt/fb/bin/fbguard"),
                                 QStringLiteral("/opt/fb/bin/firebird"),
                                 QStringLiteral("/run/fb/firebird.pid"),
                                 QStringLiteral("/opt/fb/bin/fbguard"),
                                 {QStringLiteral("-forever")}};
    return Platform {*this,
                     *this,
                     *this,
                     *this,
                     *this,
                     *this,
                     [this] { return kind; },
                     server,
                     QStringLiteral("/cd/firebird"),
                     QStringLiteral("/var/lib/medra/firebird"),
                     [this](int ms) { calls << QStringLiteral("wait %1").arg(ms); }};
}

int FakePlatform::addOption(Handle *options, int option)
{
    // Every option set is handle 42, which is why later lines read "install 42" and "release 42".
    calls << QStringLiteral("addOption %1").arg(option);
    *options = 42;
    return 0;
}

int FakePlatform::report(const Callback &status)
{
    // Each progress pair goes to the status callback, and afterReport then lets a test look at the
    // window before the next one. The run's result is runStatus.
    for (const auto &[value, text] : progress) {
        status(value, text);
        if (afterReport)
            afterReport();
    }
    return runStatus;
}

int FakePlatform::install(Handle options, const QString &sourceDir, const QString &destDir,
                          const Callback &status, const Callback &, const QString &logName)
{
    // The first arg fills %1 with the handle; the three-string arg then fills %2 to %4 in order.
    calls << QStringLiteral("install %1 %2 %3 %4").arg(options).arg(sourceDir, destDir, logName);
    return report(status);
}

int FakePlatform::uninstall(const QString &logPath, const Callback &status, const Callback &)
{
    calls << QStringLiteral("uninstall ") + logPath;
    return report(status);
}

QString FakePlatform::statusText(Handle options, int status)
{
    // A status of 7 on handle 42 gives "Falha 7 no conjunto 42", the text the program is expected
    // to show.
    return QStringLiteral("Falha %1 no conjunto %2").arg(status).arg(options);
}

int FakePlatform::release(Handle *options)
{
    // The handle is recorded before it is zeroed, so the line shows the released value.
    calls << QStringLiteral("release %1").arg(*options);
    *options = 0;
    return 0;
}

bool FakePlatform::keyExists(const QString &key)
{
    // A key exists when any stored value lies under it. The added '/' keeps "SOFTWARE/NORB" from
    // matching values under a longer name. A key with no values reads as absent.
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        if (it.key().startsWith(key + QLatin1Char('/')))
            return true;
    }
    return false;
}

std::optional<int> FakePlatform::readInteger(const QString &key, const QString &name)
{
    bool ok = false;
    // A missing value or a non-number such as "sim" fails toInt and reads as no value.
    const int value = registry.value(key + QLatin1Char('/') + name).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool FakePlatform::writeInteger(const QString &key, const QString &name, int value)
{
    // The write is recorded even when refused, so a failed write still shows in the call list.
    calls << QStringLiteral("write %1/%2=%3").arg(key, name).arg(value);
    if (registryWritable)
        registry[key + QLatin1Char('/') + name] = QString::number(value);
    return registryWritable;
}

bool FakePlatform::deleteKey(const QString &key)
{
    calls << QStringLiteral("deleteKey ") + key;
    if (!registryWritable)
        return false;
    // Removes every value under the key, matching on the same "key/" prefix as keyExists.
    registry.removeIf([&](auto it) { return it.key().startsWith(key + QLatin1Char('/')); });
    return true;
}

bool FakePlatform::deleteValue(const QString &key, const QString &name)
{
    calls << QStringLiteral("deleteValue %1/%2").arg(key, name);
    // False when the registry is read-only or the value was not there.
    return registryWritable && registry.remove(key + QLatin1Char('/') + name) == 1;
}

bool FakePlatform::launch(const QString &verb, const QString &service)
{
    calls << QStringLiteral("service %1 %2").arg(verb, service);
    // A launch fails when its "verb service" text, such as "stop FirebirdGuardian", is in
    // failingLaunches.
    return !failingLaunches.contains(verb + QLatin1Char(' ') + service);
}

ProcessList::Termination FakePlatform::terminate(qint64 pid)
{
    calls << QStringLiteral("terminate %1").arg(pid);
    return Terminated;
}

bool FakePlatform::open(const QString &program, const QStringList &arguments, const QString &)
{
    calls << QStringLiteral("open %1 %2").arg(program, arguments.join(QLatin1Char(' ')));
    return true;
}

bool FakePlatform::ask(const QString &title, const QString &text)
{
    calls << QStringLiteral("ask %1: %2").arg(title, text);
    return answer;
}

void FakePlatform::show(const QString &text, const QString &caption)
{
    calls << QStringLiteral("show %1: %2").arg(caption, text);
}
