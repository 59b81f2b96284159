#include "Commands.h"

#include "data/Backup.h"
#include "data/Config.h"
#include "data/DbErrorText.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>

#include <map>
#include <memory>

namespace {

std::map<QString, Command> &commands()
{
    static std::map<QString, Command> registry;
    return registry;
}

int usage(QTextStream &err)
{
    err << "uso: medra-cli COMANDO [opções]\n";
    for (const auto &[name, command] : commands())
        err << "  " << command.usage << "\n";
    return 2;
}

// Given twice, an option would take one of its values without a word about the other.
void refuseRepeatedOptions(const QStringList &args)
{
    for (int i = 0; i < args.size(); ++i)
        if (args[i].startsWith(u"--") && args.indexOf(args[i], i + 1) > i)
            throw UsageError(QStringLiteral("a opção %1 foi dada mais de uma vez").arg(args[i]));
}

} // namespace

bool registerCommand(const Command &command)
{
    commands()[command.name] = command;
    return true;
}

QString optionValue(const QStringList &args, const QString &name, const QString &fallback)
{
    const int i = args.indexOf(name);
    if (i < 0)
        return fallback;
    // An empty value must not quietly stand for the configured one.
    if (i + 1 >= args.size() || args[i + 1].isEmpty() || args[i + 1].startsWith(u"--"))
        throw UsageError(QStringLiteral("a opção %1 precisa de um valor").arg(name));
    return args[i + 1];
}

QStringList positionalArgs(const QStringList &args, const QStringList &flags)
{
    QStringList result;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i].startsWith(QLatin1String("--"))) {
            if (!flags.contains(args[i]))
                ++i;
            continue;
        }
        result << args[i];
    }
    return result;
}

ConnectionSettings databaseOption(const QStringList &args)
{
    const QString path = optionValue(args, QStringLiteral("--db"));
    // A database named here leaves the user's configuration as it is: read for the user and
    // password when there is one, never created.
    const bool configured = path.isEmpty() || QFileInfo::exists(Config::filePath());
    const Config config = configured ? Config::load() : Config {};
    ConnectionSettings settings = configured ? config.database : ConnectionSettings {};
    if (!path.isEmpty())
        settings.database = path;
    if (configured)
        Backup::configureSafetyCopies(settings, config.backup);
    return settings;
}

int main(int argc, char **argv)
{
    // Reports lay out text with fonts and charts are drawn as widgets, which needs an
    // application with a screen, here offscreen; the other commands start faster without one.
    const auto named
        = argc > 1 ? commands().find(QString::fromLocal8Bit(argv[1])) : commands().end();
    std::unique_ptr<QCoreApplication> app;
    if (named == commands().end() || named->second.draws) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty() || !commands().count(args.first()))
        return usage(err);
    const Command &command = commands().at(args.takeFirst());
    try {
        refuseRepeatedOptions(args);
        return command.run(args, out, err);
    } catch (const UsageError &e) {
        err << "erro: " << e.message << "\nuso: medra-cli " << command.usage << "\n";
        return 2;
    } catch (const DbError &e) {
        err << "erro: " << dbErrorText(e) << "\n";
        return 1;
    } catch (const ConfigError &e) {
        err << "erro: " << e.message() << "\n";
        return 1;
    }
}
