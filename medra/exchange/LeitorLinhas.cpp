#include "LeitorLinhas.h"

#include "ExchangeError.h"

#include <cstring>

namespace {

constexpr qint64 tamanhoBloco = 256 * 1024;

// True when the bytes hold at least one multi-byte sequence and every sequence is well
// formed: Windows-1252 text almost never does ("ã" is one byte there, two in UTF-8).
bool utf8(const char *data, qsizetype size)
{
    bool multibyte = false;
    for (qsizetype i = 0; i < size;) {
        const auto b = static_cast<unsigned char>(data[i]);
        const int extra = b < 0x80  ? 0
            : b >= 0xC2 && b < 0xE0 ? 1
            : b >= 0xE0 && b < 0xF0 ? 2
            : b >= 0xF0 && b < 0xF5 ? 3
                                    : -1;
        if (extra < 0 || i + extra >= size)
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(data[i + k]) & 0xC0) != 0x80)
                return false;
        multibyte = multibyte || extra > 0;
        i += extra + 1;
    }
    return multibyte;
}

} // namespace

LeitorLinhas::LeitorLinhas(QIODevice &device, qsizetype maiorLinha)
    : m_device(device), m_maiorLinha(maiorLinha)
{
}

LeitorLinhas::LeitorLinhas(QByteArray bytes) : m_device(m_memoria)
{
    m_memoria.setData(bytes);
    m_memoria.open(QIODevice::ReadOnly);
}

// Appends the next block to what is left of the current one.
void LeitorLinhas::le()
{
    m_bloco.remove(0, m_posicao);
    m_posicao = 0;
    const QByteArray more = m_device.read(tamanhoBloco);
    m_bloco += more;
    m_fim = more.isEmpty();
}

bool LeitorLinhas::proxima(QByteArray &line)
{
    qsizetype end = m_posicao;
    unsigned char bytesOr = 0; // a byte of 0x80 or more may start a UTF-8 sequence
    for (;;) {
        const char *data = m_bloco.constData();
        const qsizetype size = m_bloco.size();
        for (; end < size; ++end) {
            const auto b = static_cast<unsigned char>(data[end]);
            if (b < 0x20 || b == 0x7f) {
                if (b == '\r' || b == '\n')
                    break;
                throw ExchangeError(QStringLiteral("a linha %1 tem um caractere de controle "
                                                   "(código %2), que um arquivo de texto não "
                                                   "tem: o arquivo está danificado")
                                        .arg(m_numero + 1)
                                        .arg(int(b)));
            }
            bytesOr |= b;
        }
        if (m_maiorLinha > 0 && end - m_posicao > m_maiorLinha)
            throw ExchangeError(QStringLiteral("a linha %1 passa de %2 caracteres, mais do que "
                                               "qualquer valor do arquivo pode ter")
                                    .arg(m_numero + 1)
                                    .arg(m_maiorLinha));
        // A CR at the block's end may be followed by the LF of the same break.
        const bool whole = end < m_bloco.size() && (data[end] == '\n' || end + 1 < m_bloco.size());
        if (whole || m_fim)
            break;
        const qsizetype offset = end - m_posicao;
        le();
        end = offset;
    }
    if (m_posicao >= m_bloco.size())
        return false;
    const char *data = m_bloco.constData();
    const qsizetype size = end - m_posicao;
    ++m_numero;
    m_utf8 = (bytesOr & 0x80) && utf8(data + m_posicao, size);
    // Into the bytes line already holds, so that a run reads without allocating per value.
    line.resize(size);
    std::memcpy(line.data(), data + m_posicao, size_t(size));
    const bool crlf = end + 1 < m_bloco.size() && data[end] == '\r' && data[end + 1] == '\n';
    m_posicao = end + (crlf ? 2 : 1);
    return true;
}
