#pragma once

#include <QByteArray>
#include <QString>

// Reads an exchange file's text line by line: CR LF, a lone CR and a lone LF each end a line,
// a break at the very end adds no empty line, a NUL byte ends the text. Bytes are
// Windows-1252. Lines are decoded one at a time, so a large file of garbage costs no more
// than its bytes.
class LeitorLinhas {
public:
    explicit LeitorLinhas(QByteArray bytes);

    // The next line into line; false at the end of the text.
    bool proxima(QString &line);
    // 1-based number of the line last read.
    qsizetype numeroLinha() const { return m_numero; }

private:
    QByteArray m_bytes;
    qsizetype m_fim;
    qsizetype m_posicao = 0;
    qsizetype m_numero = 0;
};
