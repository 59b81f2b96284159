#pragma once

#include <QByteArray>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>

class PdfFile;
class QRect;

// A font of a PDF's texts: the glyphs its texts used, numbered in the order they came, the
// characters each stands for (so that the text reads back and is found), and at the end a
// TrueType program of just those glyphs, made from their outlines whatever the kind of the
// font's own file.
class PdfFont {
public:
    PdfFont(const QRawFont &font, int number);

    // Whether the font's licence lets a document carry it (its OS/2 table says).
    static bool mayEmbed(const QRawFont &font);
    // Whether a text asked for at `weight` is drawn bold from a face that is not: a family
    // without a bold face.
    static bool emboldened(const QRawFont &font, int weight);

    int number() const { return m_number; }
    // The PDF's numbers of the run's glyphs; `text` is what the run was shaped from.
    QList<quint16> use(const QGlyphRun &run, const QString &text);
    // A glyph's advance in thousandths of the font's size, as the PDF's reader places it.
    qreal advance(quint16 glyph) const { return m_advances.at(glyph); }
    // The font's objects, the one numbered `number()` first.
    void write(PdfFile &file) const;

private:
    quint16 add(quint32 index);
    void learnCharacters(const QString &text);
    QByteArray program(const QByteArray &name, QRect &bounds) const;
    QByteArray widths() const;
    QByteArray toUnicode() const;
    QByteArray descriptor(const QByteArray &name, int program, const QRect &bounds) const;
    QByteArray baseName() const;
    QByteArray subsetTag(const QByteArray &fileId) const;

    QRawFont m_outlines; // at a size of one em in font units
    int m_number;
    QHash<quint32, quint16> m_glyphs; // the font's own index to the PDF's number
    QList<quint32> m_indexes; // the other way round
    QList<qreal> m_advances;
    QHash<quint32, QString> m_characters; // by the font's own index; empty where none is known
};
