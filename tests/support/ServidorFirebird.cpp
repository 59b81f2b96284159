/*
 * Runs a private Firebird server for tests. inicia picks a free loopback port and builds a root
 * folder in a temporary directory, with links to the system's engine files and its own
 * firebird.conf. It then creates the security database with isql-fb and starts the server with
 * FIREBIRD variables pointing at that root. Finally it polls until the server accepts connections.
 * para stops the server, and settings builds connection strings addressed to its port.
 */
#include "ServidorFirebird.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString programa()
{
    // An empty MEDRA_FIREBIRD_SERVER counts as unset.
    const QString escolhido = qEnvironmentVariable("MEDRA_FIREBIRD_SERVER");
    return escolhido.isEmpty() ? QStringLiteral("/usr/sbin/firebird") : escolhido;
}

sockaddr_in loopback(quint16 porta)
{
    sockaddr_in endereco = {};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    endereco.sin_port = htons(porta);
    return endereco;
}

// Binds to port 0 on loopback so the kernel assigns a port, then reads that port back. Returns 0
// when bind or getsockname fails.
quint16 portaLivre()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco = loopback(0);
    socklen_t tamanho = sizeof endereco;
    quint16 porta = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&endereco), sizeof endereco) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&endereco), &tamanho) == 0)
        porta = ntohs(endereco.sin_port);
    ::close(s);
    return porta;
}

} // namespace

QString ServidorFirebird::ausente()
{
    if (!QFileInfo(programa()).isExecutable())
        return QStringLiteral("No Firebird server at /usr/sbin/firebird (package "
                              "firebird3.0-server); MEDRA_FIREBIRD_SERVER may name another.");
    if (QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty())
        return QStringLiteral("isql-fb (package firebird3.0-utils) is needed to make the "
                              "server's security database.");
    return {};
}

// True when a TCP connect to m_porta on loopback succeeds. inicia polls this to learn when the
// server listens.
bool ServidorFirebird::atende() const
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in endereco = loopback(m_porta);
    const bool ok
        = ::connect(s, reinterpret_cast<const sockaddr *>(&endereco), sizeof endereco) == 0;
    ::close(s);
    return ok;
}

// The engine's files from the system, our own configuration beside them.
QString ServidorFirebird::criaRaiz()
{
    const QString sistema = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
    // Each entry becomes a symlink into the system install. The first link that cannot be made,
    // for instance because it already exists, ends the setup with its name.
    for (const char *entrada : {"firebird.msg", "plugins", "intl", "lib", "UDF", "plugins.conf"})
        if (!QFile::link(sistema + QLatin1Char('/') + QLatin1String(entrada),
                         m_raiz.filePath(QLatin1String(entrada))))
            return QStringLiteral("cannot link %1").arg(QLatin1String(entrada));
    QFile conf(m_raiz.filePath(QStringLiteral("firebird.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return conf.errorString();
    // The config binds the server to loopback on m_porta and places the security database in the
    // root, so m_porta must be set before this runs.
    conf.write(QStringLiteral("ServerMode = SuperClassic\nRemoteBindAddress = 127.0.0.1\n"
                              "RemoteServicePort = %1\nSecurityDatabase = %2\n")
                   .arg(m_porta)
                   .arg(m_raiz.filePath(QStringLiteral("security3.fdb")))
                   .toUtf8());
    if (!QDir().mkpath(m_raiz.filePath(QStringLiteral("lock"))))
        return QStringLiteral("cannot make the lock folder");
    return {};
}

QProcessEnvironment ServidorFirebird::ambiente() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD makes the engine read the root's firebird.conf. isql-fb and the server both get
    // this environment, so they agree on the security database and the lock folder.
    env.insert(QStringLiteral("FIREBIRD"), m_raiz.path());
    env.insert(QStringLiteral("FIREBIRD_LOCK"), m_raiz.filePath(QStringLiteral("lock")));
    env.insert(QStringLiteral("FIREBIRD_TMP"), m_raiz.path());
    return env;
}

// The security database, made through the embedded engine with the server's settings.
QString ServidorFirebird::criaBancoDeSeguranca()
{
    QProcess isql;
    isql.setProcessEnvironment(ambiente());
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    if (!isql.waitForStarted())
        return QStringLiteral("isql-fb did not start");
    isql.write(QStringLiteral("create database '%1';\n"
                              "create user SYSDBA password '%2' using plugin Srp;\n"
                              "commit;\n")
                   .arg(m_raiz.filePath(QStringLiteral("security3.fdb")), m_senha)
                   .toUtf8());
    // Closing the input ends the script so isql exits. A run that does not finish within 60 s or
    // exits nonzero returns its stderr as the error.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || isql.exitCode() != 0)
        return QString::fromUtf8(isql.readAllStandardError());
    return {};
}

QString ServidorFirebird::inicia()
{
    // The order matters: the port is written into firebird.conf, and the security database is made
    // under that configuration.
    m_porta = portaLivre();
    if (!m_porta)
        return QStringLiteral("no free port");
    if (QString erro = criaRaiz(); !erro.isEmpty())
        return erro;
    if (QString erro = criaBancoDeSeguranca(); !erro.isEmpty())
        return erro;
    m_servidor.setProcessEnvironment(ambiente());
    m_servidor.setProcessChannelMode(QProcess::ForwardedChannels);
    m_servidor.start(programa(), {});
    if (!m_servidor.waitForStarted())
        return QStringLiteral("the server did not start");
    // It listens once its configuration is read.
    const QDeadlineTimer prazo(30000);
    // Polls every 50 ms for up to 30 s, then checks once more, so a server that starts listening
    // right at the deadline still counts.
    while (!atende() && !prazo.hasExpired())
        QThread::msleep(50);
    return atende() ? QString() : QStringLiteral("the server does not listen");
}

void ServidorFirebird::para()
{
    // Does nothing when the server is not running, so the destructor can call this after an
    // explicit para. Otherwise it kills the server if it has not ended within 30 s of terminate.
    if (m_servidor.state() == QProcess::NotRunning)
        return;
    m_servidor.terminate();
    if (!m_servidor.waitForFinished(30000))
        m_servidor.kill();
}

ConnectionSettings ServidorFirebird::settings(const QString &caminho) const
{
    ConnectionSettings s;
    s.database = QStringLiteral("127.0.0.1/%1:%2")
                     .arg(m_porta)
                     .arg(QFileInfo(caminho).isAbsolute() ? caminho : arquivo(caminho));
    s.password = m_senha;
    return s;
}
