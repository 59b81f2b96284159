#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QString>

// Reads an exchange file's text line by line: CR LF, a lone CR and a lone LF each end a line,
// a break at the very end adds no empty line. Bytes are Windows-1252. The file is read in
// blocks as the lines are asked for, so a file of any size costs one block of memory; a line
// longer than the longest one allowed is refused as soon as it passes that length, and a
// line holding any other control byte (a NUL, say) as soon as it is read (ExchangeError):
// such a file was damaged, and what follows the byte would otherwise be lost or misread.
class LeitorLinhas {
public:
    LeitorLinhas(QIODevice &device, qsizetype maiorLinha);
    explicit LeitorLinhas(QByteArray bytes);
    LeitorLinhas(const LeitorLinhas &) = delete;
    LeitorLinhas &operator=(const LeitorLinhas &) = delete;

    // The next line's bytes, as the file holds them, into line; false at the end of the text.
    bool proxima(QByteArray &line);
    // The line last read is UTF-8 text rather than Windows-1252: read as the file's code
    // page, it would be stored garbled ("São" as "SÃ£o").
    bool ultimaEmUtf8() const { return m_utf8; }
    // 1-based number of the line last read.
    qsizetype numeroLinha() const { return m_numero; }

private:
    void le();

    QBuffer m_memoria;
    QIODevice &m_device;
    qsizetype m_maiorLinha = 0; // 0: any length
    QByteArray m_bloco;
    qsizetype m_posicao = 0;
    qsizetype m_numero = 0;
    bool m_fim = false; // no more bytes after m_bloco
    bool m_utf8 = false;
};
