/*
 * Loads the installation's settings from an INI-style file below the user's generic configuration
 * folder, or creates that file with the defaults when there is none. load() first decides whether
 * a file is there, counting a dangling link as present. A present file must pass unreadable(),
 * which refuses a folder, a file that cannot be opened, content with null bytes, text that is not
 * UTF-8, control characters other than line ends and tabs, and anything QSettings cannot parse.
 * Only then are the keys read, each with its default, and a new file gets every default written
 * back.
 */
#include "Config.h"

#include "ArquivoComum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

// The same path is read by load() and created by it when missing.
QString Config::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1String("/medra/medra.conf");
}

namespace {

// A settings file is a few lines; anything much larger is not one.
constexpr qint64 largestSettingsFile = 64 * 1024;

// Why the settings file cannot be read, or an empty text when it can.
QString unreadable(const QString &path)
{
    // A folder at the path is named before any open, which would fail with a less telling reason.
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("no lugar do arquivo há uma pasta");
    QFile file;
    // Opening is left to abreArquivoComum with the 64 KiB ceiling; any reason it returns becomes
    // the message.
    if (const QString wrong = abreArquivoComum(file, path, largestSettingsFile); !wrong.isEmpty())
        return wrong;
    const QByteArray content = file.readAll();
    // UTF-16 text of plain keys is still valid UTF-8 with a null after each letter, so the decoder
    // would accept it; this check gives the specific reason first.
    if (content.contains('\0'))
        return QStringLiteral("o arquivo não é texto (tem bytes nulos; foi gravado em UTF-16?)");
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(content);
    if (utf8.hasError())
        return QStringLiteral("o arquivo não é texto em UTF-8");
    // Among control characters only line ends and tabs pass; an escape character (U+001B), for
    // example, rejects the file.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control && c != u'\n' && c != u'\r' && c != u'\t')
            return QStringLiteral("o arquivo tem caracteres de controle, não é texto");
    // The text already passed the checks above, so a failing status here means the content is text
    // but not key=value settings.
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return QStringLiteral("o arquivo não está no formato de configuração (chave=valor)");
    // An empty reason tells load() that the file is fit to read.
    return {};
}

} // namespace

Config Config::load()
{
    const QString path = filePath();
    // The default folder under home holds the database, the export folder and the backups unless
    // the file says otherwise.
    const QString home = QDir::homePath() + QLatin1String("/medra");
    // A link that leads nowhere is there too: a new configuration must not replace it.
    const bool existed = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    // A ConfigError here comes before any QSettings write, so a broken file stays byte for byte as
    // it was.
    if (existed) {
        if (const QString wrong = unreadable(path); !wrong.isEmpty())
            throw ConfigError(QStringLiteral("A configuração %1 não pôde ser lida: %2. O "
                                             "arquivo não foi alterado e nenhum banco de dados "
                                             "foi aberto; corrija-o ou apague-o para que seja "
                                             "criado de novo.")
                                  .arg(path, wrong));
    }
    if (!existed) {
        QDir().mkpath(QFileInfo(path).path());
        // Created empty and private before the password key is ever written to it.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    // A file just created is empty, so every value below comes from its default.
    QSettings settings(path, QSettings::IniFormat);
    Config config;
    config.database.database
        = settings.value(QStringLiteral("database/path"), home + QLatin1String("/MEDRA.FDB"))
              .toString();
    config.database.user
        = settings.value(QStringLiteral("database/user"), QStringLiteral("SYSDBA")).toString();
    config.database.password = settings.value(QStringLiteral("database/password")).toString();
    config.exportDirectory
        = settings.value(QStringLiteral("exchange/directory"), home + QLatin1String("/export"))
              .toString();
    config.showMaintenance = settings.value(QStringLiteral("menu/showMaintenance"), false).toBool();
    config.backup.directory
        = settings.value(QStringLiteral("backup/directory"), home + QLatin1String("/copias"))
              .toString();
    // Text that is not a number reads as 0.
    config.backup.keep = settings.value(QStringLiteral("backup/keep"), 10).toInt();
    config.backup.safetyCopies
        = settings.value(QStringLiteral("backup/safetyCopies"), true).toBool();
    config.backup.daily = settings.value(QStringLiteral("backup/daily"), true).toBool();
    // "7:30" reads as 07:30; an empty or malformed value gives an invalid QTime, which the backup
    // settings read as the first start of the day.
    config.backup.dailyAt
        = QTime::fromString(settings.value(QStringLiteral("backup/dailyAt")).toString().trimmed(),
                            QStringLiteral("H:mm"));
    // Defaults are written only into a new file, the password as an empty value; a present file
    // missing a key is read with the default but not filled in.
    if (!existed) {
        settings.setValue(QStringLiteral("database/path"), config.database.database);
        settings.setValue(QStringLiteral("database/user"), config.database.user);
        settings.setValue(QStringLiteral("database/password"), QString());
        settings.setValue(QStringLiteral("exchange/directory"), config.exportDirectory);
        settings.setValue(QStringLiteral("menu/showMaintenance"), false);
        settings.setValue(QStringLiteral("backup/directory"), config.backup.directory);
        settings.setValue(QStringLiteral("backup/keep"), config.backup.keep);
        settings.setValue(QStringLiteral("backup/safetyCopies"), true);
        settings.setValue(QStringLiteral("backup/daily"), true);
        settings.setValue(QStringLiteral("backup/dailyAt"), QString());
        settings.sync();
    }
    return config;
}
