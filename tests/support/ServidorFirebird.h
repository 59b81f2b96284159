#pragma once

#include "data/Database.h"

#include <QProcess>
#include <QTemporaryDir>

// A real Firebird server for a test, started on a free loopback port of 127.0.0.1 with its
// own configuration and security database, in the mode where engines share files
// (SuperClassic). The server program is /usr/sbin/firebird (package firebird3.0-server) or
// MEDRA_FIREBIRD_SERVER.
class ServidorFirebird {
public:
    ServidorFirebird() = default;
    ~ServidorFirebird() { para(); }
    ServidorFirebird(const ServidorFirebird &) = delete;
    ServidorFirebird &operator=(const ServidorFirebird &) = delete;

    // Why this machine cannot start one (for QSKIP); empty when it can.
    static QString ausente();
    // Starts it; the reason when it did not start.
    QString inicia();
    void para();
    bool atende() const;

    // A database through the server; a name is a file of the server's own folder.
    ConnectionSettings settings(const QString &caminho) const;
    QString arquivo(const QString &nome) const { return m_raiz.filePath(nome); }
    qint64 processo() const { return m_servidor.processId(); }

private:
    QString criaRaiz();
    QString criaBancoDeSeguranca();
    QProcessEnvironment ambiente() const;

    QTemporaryDir m_raiz;
    QProcess m_servidor;
    quint16 m_porta = 0;
    const QString m_senha = QStringLiteral("s3nh4-teste");
};
