#pragma once

#include "data/Database.h"

#include <QStringList>
#include <QTextStream>

#include <functional>

// A subcommand of medra-cli. Each registers itself from its own file, so adding one
// touches no list. run() prints what it did and returns the exit code.
struct Command {
    using Run = std::function<int(const QStringList &args, QTextStream &out, QTextStream &err)>;

    Command() = default;
    Command(QString name, QString usage, Run run, bool draws = true)
        : name(std::move(name)), usage(std::move(usage)), run(std::move(run)), draws(draws)
    {
    }

    QString name;
    QString usage;
    Run run;
    // Lays out text or draws (reports, charts): runs under a GUI application without a screen.
    bool draws = true;
};

bool registerCommand(const Command &command);

// Options the command cannot run with: told with the command's usage, exit code 2.
struct UsageError {
    QString message;
};

// "--name value" from args, or fallback; throws UsageError for "--name" without a value.
QString optionValue(const QStringList &args, const QString &name, const QString &fallback = {});
// args without options and their values; flags lists options that take no value.
QStringList positionalArgs(const QStringList &args, const QStringList &flags = {});
// --db PATH, or the configured database.
ConnectionSettings databaseOption(const QStringList &args);
