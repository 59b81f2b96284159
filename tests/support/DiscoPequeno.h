#pragma once

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

#include <unistd.h>

// A small disk of the test's own to fill up: a tmpfs mounted on a temporary folder while this
// lives. Mounting needs root and mount; where it fails the test skips.
class DiscoPequeno {
public:
    explicit DiscoPequeno(const QString &tamanho)
        : m_montado(
            ::geteuid() == 0
            && QProcess::execute("mount",
                                 {"-t", "tmpfs", "-o", "size=" + tamanho, "tmpfs", m_pasta.path()})
                == 0)
    {
    }
    ~DiscoPequeno()
    {
        if (m_montado)
            QProcess::execute("umount", {m_pasta.path()});
    }
    DiscoPequeno(const DiscoPequeno &) = delete;
    DiscoPequeno &operator=(const DiscoPequeno &) = delete;

    bool montado() const { return m_montado; }
    QString path() const { return m_pasta.path(); }

    // Fills the disk with the file "cheio", leaving that many free blocks of 4096 bytes.
    bool enche(qint64 blocosLivres) const
    {
        QFile cheio(path() + "/cheio");
        if (!cheio.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray bloco(4096, 'x');
        while (cheio.write(bloco) == bloco.size()) { }
        return cheio.resize(std::max<qint64>(0, cheio.size() - 4096 * blocosLivres));
    }

private:
    QTemporaryDir m_pasta;
    bool m_montado;
};
