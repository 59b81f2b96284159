#pragma once

#include <QByteArray>
#include <QList>

#include <zlib.h>

class QIODevice;

// The objects of a PDF written one after the other to a device as they are made, and at the
// end the table of where each starts. An object's number may be taken before it is written,
// so that others can refer to it.
class PdfFile {
public:
    explicit PdfFile(QIODevice &device);
    PdfFile(const PdfFile &) = delete;
    PdfFile &operator=(const PdfFile &) = delete;
    ~PdfFile();

    int reserve();
    void writeObject(int number, const QByteArray &body);
    // A stream compressed with its dictionary's other entries ("/Length1 10", say).
    void writeStream(int number, const QByteArray &data, const QByteArray &entries = {});
    // The table and the trailer; false when any write failed or an object was left unwritten.
    bool finish(int catalog, int info);
    bool written() const { return !m_failed; }
    // Sixteen bytes drawn for this file: the trailer's identifier, which readers and printers
    // use to tell files apart.
    const QByteArray &id() const { return m_id; }

private:
    void write(const QByteArray &bytes);
    const QByteArray &compressed(const QByteArray &data);

    QIODevice &m_device;
    qint64 m_position = 0;
    QList<qint64> m_offsets; // of object n at n - 1; -1 while unwritten
    bool m_failed = false;
    QByteArray m_id;
    // One compressor and its output for every stream: made anew for each page, their buffers
    // grew and shrank the heap several times a page.
    z_stream m_zlib {};
    QByteArray m_compressed;
};

namespace Pdf {
// A number as PDF writes it: at most `decimals` decimals, no trailing zeros.
QByteArray number(double value, int decimals = 2);
// Big-endian UTF-16, as PDF and TrueType store text.
QByteArray utf16(const QString &value);
// A text string in UTF-16 with its byte-order mark, as hex.
QByteArray text(const QString &value);
QByteArray reference(int number);
} // namespace Pdf
