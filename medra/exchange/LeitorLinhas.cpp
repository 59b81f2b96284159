#include "LeitorLinhas.h"

#include "Cp1252.h"

LeitorLinhas::LeitorLinhas(QByteArray bytes) : m_bytes(std::move(bytes))
{
    m_fim = m_bytes.indexOf('\0');
    if (m_fim < 0)
        m_fim = m_bytes.size();
}

bool LeitorLinhas::proxima(QString &line)
{
    if (m_posicao >= m_fim)
        return false;
    const char *data = m_bytes.constData();
    qsizetype end = m_posicao;
    while (end < m_fim && data[end] != '\r' && data[end] != '\n')
        ++end;
    line = Cp1252::decode(data + m_posicao, end - m_posicao);
    m_posicao = end + (end + 1 < m_fim && data[end] == '\r' && data[end + 1] == '\n' ? 2 : 1);
    ++m_numero;
    return true;
}
