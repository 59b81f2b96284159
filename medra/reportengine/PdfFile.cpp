/*
 * Writes a PDF sequentially to a device. Object numbers come from reserve, and objects are written
 * with writeObject or writeStream; streams are deflated with one reused zlib stream. finish
 * appends the cross-reference table and trailer. Each object's starting byte offset is taken from
 * m_position, which write advances. A failed write or compression, or a reserved object never
 * written, sets m_failed; after that nothing more is written and finish returns false.
 */
#include "PdfFile.h"

#include <QIODevice>
#include <QString>
#include <QStringEncoder>
#include <QUuid>

#include <cmath>

PdfFile::PdfFile(QIODevice &device) : m_device(device), m_id(QUuid::createUuid().toRfc4122())
{
    // zlib's fastest level: the text of a page repeats itself so much that higher levels take
    // several times as long for a sixth less.
    if (deflateInit(&m_zlib, 1) != Z_OK)
        m_failed = true;
    // The binary bytes of the second line tell tools that the file is not plain text.
    write(QByteArrayLiteral("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
}

PdfFile::~PdfFile()
{
    deflateEnd(&m_zlib);
}

int PdfFile::reserve()
{
    // Numbers start at 1, and number n's offset lives at index n - 1. The first call returns 1,
    // and -1 marks an object not yet written.
    m_offsets.append(-1);
    return int(m_offsets.size());
}

void PdfFile::writeObject(int number, const QByteArray &body)
{
    // The offset is taken before writing; the number must come from reserve, or the index is out
    // of range.
    m_offsets[number - 1] = m_position;
    write(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
}

void PdfFile::writeStream(int number, const QByteArray &data, const QByteArray &entries)
{
    // The result refers to the reused buffer m_compressed, so it is written before any further
    // compression.
    const QByteArray &stream = compressed(data);
    m_offsets[number - 1] = m_position;
    write(QByteArray::number(number) + " 0 obj\n<< /Length " + QByteArray::number(stream.size())
          + " /Filter /FlateDecode" + entries + " >>\nstream\n");
    write(stream);
    write(QByteArrayLiteral("\nendstream\nendobj\n"));
}

const QByteArray &PdfFile::compressed(const QByteArray &data)
{
    // deflateBound gives the worst-case size, so a single Z_FINISH call must finish the stream;
    // any other result counts as failure.
    m_compressed.resize(qsizetype(deflateBound(&m_zlib, uLong(data.size()))));
    m_zlib.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    m_zlib.avail_in = uInt(data.size());
    m_zlib.next_out = reinterpret_cast<Bytef *>(m_compressed.data());
    m_zlib.avail_out = uInt(m_compressed.size());
    if (deflate(&m_zlib, Z_FINISH) != Z_STREAM_END)
        m_failed = true;
    m_compressed.resize(qsizetype(m_zlib.total_out));
    // The reset makes every stream independent while keeping the compression level.
    deflateReset(&m_zlib);
    return m_compressed;
}

bool PdfFile::finish(int catalog, int info)
{
    const qint64 table = m_position;
    // Entry 0 heads the free list, and every entry is 20 bytes. For example, offset 15 is written
    // as "0000000015 00000 n " followed by a newline.
    QByteArray xref
        = "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qint64 offset : std::as_const(m_offsets)) {
        if (offset < 0)
            m_failed = true;
        xref += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    // The same random id fills both halves of /ID, and startxref gives the table's own offset.
    write(xref + "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root "
          + Pdf::reference(catalog) + " /Info " + Pdf::reference(info) + " /ID [<" + m_id.toHex()
          + "> <" + m_id.toHex() + ">] >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n");
    return !m_failed;
}

void PdfFile::write(const QByteArray &bytes)
{
    if (m_failed)
        return;
    if (m_device.write(bytes) != bytes.size())
        m_failed = true;
    m_position += bytes.size();
}

namespace Pdf {

QByteArray number(double value, int decimals)
{
    // The value is rounded to the decimals asked for, and a negative zero is written as 0;
    // trailing zeros and a bare point are then dropped. For example, 1.25 with 3 decimals gives
    // "1.25", 2.0 gives "2", and -0.0004 gives "0".
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    QByteArray text = QByteArray::number(rounded == 0.0 ? 0.0 : rounded, 'f', decimals);
    if (decimals > 0) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    return text;
}

QByteArray utf16(const QString &value)
{
    return QStringEncoder(QStringConverter::Utf16BE).encode(value);
}

QByteArray text(const QString &value)
{
    // A hex string prefixed with FE FF, which PDF readers take as UTF-16BE text: "A" becomes
    // <feff0041>.
    return '<' + (QByteArrayLiteral("\xFE\xFF") + utf16(value)).toHex() + '>';
}

QByteArray reference(int number)
{
    // An indirect reference to generation 0, such as "5 0 R".
    return QByteArray::number(number) + " 0 R";
}

} // namespace Pdf
