/*
 * Builds a PDF font from the glyphs that a report's texts used. Each glyph index of the QRawFont
 * gets a PDF number in the order it is first used, and its advance is stored with it. The
 * characters a glyph stands for are learnt from the unshaped text. At write time each glyph's
 * outline is turned into quadratic TrueType contours and packed, with head, hhea, hmtx, loca, maxp
 * and name tables, into a font of just those glyphs. That font is embedded as a CIDFontType2 under
 * a Type0 font with Identity-H encoding, a ToUnicode map and a tag derived from the file id. use()
 * may be called any number of times before write(); write() reserves four objects beside the one
 * numbered number().
 */
#include "PdfFont.h"

#include "PdfFile.h"

#include <QCryptographicHash>
#include <QPainterPath>
#include <QRect>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// The em at which outlines and advances are taken: at this pixel size, path coordinates are font
// units as they stand, and PDF thousandths follow by scaling, so an advance of 1024 becomes 500.
constexpr int unitsPerEm = 2048;

// Appends the low 16 bits big-endian; a negative value goes in as two's complement, so -5 gives FF
// FB, which TrueType's signed fields read back as -5.
void append16(QByteArray &out, int value)
{
    out.append(char(value >> 8 & 0xFF));
    out.append(char(value & 0xFF));
}

void append32(QByteArray &out, quint32 value)
{
    append16(out, int(value >> 16));
    append16(out, int(value & 0xFFFF));
}

// Overwrites four bytes already present at `at`, big-endian.
void put32(QByteArray &out, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char(value >> (24 - 8 * i) & 0xFF);
}

// Pads with zero bytes to a multiple of four, so the next table or glyph starts on a four-byte
// boundary.
void padTo4(QByteArray &out)
{
    while (out.size() % 4)
        out.append('\0');
}

// Sums the data as big-endian 32-bit words with wrap-around; a short tail is padded with zeros, so
// the bytes 01 02 03 count as 0x01020300.
quint32 checksum(const QByteArray &data)
{
    quint32 sum = 0;
    for (qsizetype at = 0; at < data.size(); at += 4) {
        quint32 word = 0;
        for (int i = 0; i < 4; ++i)
            word = word << 8 | (at + i < data.size() ? uchar(data[at + i]) : 0u);
        sum += word;
    }
    return sum;
}

using Table = std::pair<QByteArray, QByteArray>; // tag, contents

// A TrueType file of the given tables, in the order of their tags.
QByteArray sfnt(const QList<Table> &tables)
{
    // Header search fields: power is the largest power of two not above count and log is its
    // exponent; for 7 tables, power is 4, log is 2, the search range is 64 and the range shift is
    // 112 - 64 = 48.
    const int count = int(tables.size());
    int power = 1;
    int log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray file;
    append32(file, 0x00010000);
    append16(file, count);
    append16(file, power * 16);
    append16(file, log);
    append16(file, count * 16 - power * 16);
    QByteArray body;
    qsizetype headAt = -1;
    // Data starts after the 12-byte header and a 16-byte record per table; each record's offset is
    // this plus the padded data already placed.
    const qsizetype start = 12 + 16 * qsizetype(count);
    // Records are written in the order given, so the caller must pass the tables already sorted by
    // tag.
    for (const auto &[tag, data] : tables) {
        if (tag == "head")
            headAt = start + body.size();
        file.append(tag);
        append32(file, checksum(data));
        append32(file, quint32(start + body.size()));
        append32(file, quint32(data.size()));
        body.append(data);
        padTo4(body);
    }
    file.append(body);
    // The head table's third word was 0 when its checksum and the file's were taken; it is now set
    // so that the whole file sums to the format's fixed value.
    put32(file, headAt + 8, 0xB1B0AFBA - checksum(file));
    return file;
}

// A TrueType outline point in whole font units with y pointing up; onCurve false marks a quadratic
// control point.
struct Point {
    int x;
    int y;
    bool onCurve;
};

using Contour = QList<Point>;

// Rounded because the glyf table stores integer coordinates.
Point point(QPointF p, bool onCurve)
{
    return {qRound(p.x()), -qRound(p.y()), onCurve}; // TrueType's y goes up
}

// A cubic curve as quadratic ones, split until each is within a font unit of it.
void addQuadratics(Contour &contour, QPointF p0, QPointF c1, QPointF c2, QPointF p3, int depth = 0)
{
    // d is the cubic's third difference; sqrt(3)/36 of its length bounds how far the single
    // quadratic below strays. Above one unit, the cubic is halved by de Casteljau, at most 6
    // levels deep, so one cubic yields at most 64 quadratics.
    const QPointF d = p3 - 3 * c2 + 3 * c1 - p0;
    if (depth < 6 && std::hypot(d.x(), d.y()) * std::sqrt(3.0) / 36.0 > 1.0) {
        const QPointF a = (p0 + c1) / 2;
        const QPointF b = (c1 + c2) / 2;
        const QPointF c = (c2 + p3) / 2;
        const QPointF ab = (a + b) / 2;
        const QPointF bc = (b + c) / 2;
        const QPointF middle = (ab + bc) / 2;
        addQuadratics(contour, p0, a, ab, middle, depth + 1);
        addQuadratics(contour, middle, bc, c, p3, depth + 1);
        return;
    }
    // The control point (3(c1+c2) - p0 - p3)/4: for p0 (0,0), c1 (0,4), c2 (4,4) and p3 (4,0), it
    // is (2,6), and both curves peak at y 3. Here d is (-8,0) and the bound is 0.385, so there is
    // no split.
    contour.append(point((3 * (c1 + c2) - p0 - p3) / 4, false));
    contour.append(point(p3, true));
}

QList<Contour> contoursOf(const QPainterPath &path)
{
    QList<Contour> contours;
    QPointF current;
    // current is the end of the previous element, which is the start point a curve needs.
    for (int e = 0; e < path.elementCount(); ++e) {
        const QPainterPath::Element element = path.elementAt(e);
        // A moveTo starts a contour; line or curve elements before any moveTo are dropped, and so
        // is a curve that lacks its two data elements.
        if (element.isMoveTo()) {
            contours.append({point(element, true)});
        } else if (element.isLineTo() && !contours.isEmpty()) {
            contours.last().append(point(element, true));
        } else if (element.isCurveTo() && !contours.isEmpty() && e + 2 < path.elementCount()) {
            addQuadratics(contours.last(), current, element, path.elementAt(e + 1),
                          path.elementAt(e + 2));
            // Skips the curve's two data elements; elementAt(e) below is then the curve's end
            // point.
            e += 2;
        }
        current = path.elementAt(e);
    }
    // Every contour holds at least its moveTo point, so first() and last() are valid here.
    for (Contour &contour : contours) {
        const Point &first = contour.first();
        const Point &last = contour.last();
        if (contour.size() > 1 && last.onCurve && last.x == first.x && last.y == first.y)
            contour.removeLast(); // a contour closes itself
    }
    // A contour left with fewer than two points, such as a lone moveTo, encloses nothing; if all
    // are dropped, the glyph is empty.
    contours.removeIf([](const Contour &contour) { return contour.size() < 2; });
    return contours;
}

// A simple glyph of the 'glyf' table; empty for a glyph that draws nothing.
QByteArray glyphProgram(const QList<Contour> &contours, QRect &bounds, int &points)
{
    // For an empty glyph, bounds keep the caller's value (a null QRect in program()) and points
    // stays 0, so its loca entry spans no bytes.
    points = 0;
    if (contours.isEmpty())
        return {};
    int xMin = INT_MAX, yMin = INT_MAX, xMax = INT_MIN, yMax = INT_MIN;
    for (const Contour &contour : contours) {
        for (const Point &p : contour) {
            xMin = std::min(xMin, p.x);
            yMin = std::min(yMin, p.y);
            xMax = std::max(xMax, p.x);
            yMax = std::max(yMax, p.y);
        }
    }
    // Because y is already flipped, top() is the lowest y and bottom() is the highest.
    bounds = QRect(QPoint(xMin, yMin), QPoint(xMax, yMax));
    QByteArray glyph;
    append16(glyph, int(contours.size()));
    for (const int v : {xMin, yMin, xMax, yMax})
        append16(glyph, v);
    // The end-point indexes are cumulative: contours of 4 and 3 points give 3 and 6.
    for (const Contour &contour : contours) {
        points += int(contour.size());
        append16(glyph, points - 1);
    }
    append16(glyph, 0); // no instructions
    for (const Contour &contour : contours)
        for (const Point &p : contour)
            glyph.append(char(p.onCurve ? 1 : 0)); // coordinates as 16-bit differences
    // Each x is written relative to the previous point's across all contours, the first relative
    // to 0; the y's then follow in a second run the same way.
    int x = 0;
    for (const Contour &contour : contours)
        for (const Point &p : contour) {
            append16(glyph, p.x - x);
            x = p.x;
        }
    int y = 0;
    for (const Contour &contour : contours)
        for (const Point &p : contour) {
            append16(glyph, p.y - y);
            y = p.y;
        }
    return glyph;
}

// A 'name' table of the names a reader may show, in UTF-16 for Windows.
QByteArray nameTable(const QString &family, const QString &style, const QByteArray &postScript)
{
    // Name IDs 1, 2, 4 and 6 are family, subfamily, full name and PostScript name.
    const QList<std::pair<int, QString>> names = {{1, family},
                                                  {2, style},
                                                  {4, family + QLatin1Char(' ') + style},
                                                  {6, QString::fromLatin1(postScript)}};
    QByteArray table;
    QByteArray strings;
    append16(table, 0);
    append16(table, int(names.size()));
    // String storage starts after the 6-byte header and one 12-byte record per name: 54 for four
    // names.
    append16(table, 6 + 12 * int(names.size()));
    for (const auto &[id, text] : names) {
        const QByteArray utf16 = Pdf::utf16(text);
        // Platform 3, encoding 1 and language 0x409 are Windows, Unicode BMP and US English; the
        // offset is into the string storage.
        for (const int v : {3, 1, 0x409, id, int(utf16.size()), int(strings.size())})
            append16(table, v);
        strings.append(utf16);
    }
    return table + strings;
}

// Turns a length in font units into PDF glyph-space thousandths, written with no decimals: 1024
// gives 500.
QByteArray fontUnits(qreal pixels)
{
    return Pdf::number(pixels * 1000.0 / unitsPerEm, 0);
}

// A 16-bit field of the font's OS/2 table; -1 without one (a Type 1 font).
int os2Field(const QRawFont &font, int offset)
{
    const QByteArray os2 = font.fontTable("OS/2");
    // Also -1 when the table is too short to hold the field.
    if (os2.size() < offset + 2)
        return -1;
    return uchar(os2[offset]) << 8 | uchar(os2[offset + 1]);
}

} // namespace

bool PdfFont::mayEmbed(const QRawFont &font)
{
    // Offset 8 is fsType. A value of 0x0002 alone refuses, 0x0006 allows, anything with 0x0200
    // refuses, and a font without the table is allowed.
    const int fsType = os2Field(font, 8);
    if (fsType < 0)
        return true;
    // "Restricted licence" unless a more permissive bit is set too; "bitmap only" leaves no
    // outlines to carry.
    constexpr int restricted = 0x0002;
    constexpr int permissive = 0x0004 | 0x0008;
    constexpr int bitmapOnly = 0x0200;
    return !((fsType & restricted) && !(fsType & permissive)) && !(fsType & bitmapOnly);
}

bool PdfFont::emboldened(const QRawFont &font, int weight)
{
    // Offset 4 is the weight class, on the same 100–900 scale as QFont's weights. A request at 700
    // for a face of class 400 is emboldened; a font without an OS/2 table never is.
    const int weightClass = os2Field(font, 4);
    return weight >= QFont::DemiBold && weightClass >= 0 && weightClass < QFont::DemiBold;
}

PdfFont::PdfFont(const QRawFont &font, int number) : m_outlines(font), m_number(number)
{
    // Set to one em in pixels, so that paths and advances come out in font units.
    m_outlines.setPixelSize(unitsPerEm);
    // This makes the font's index 0 PDF number 0, which toUnicode() skips.
    add(0); // the glyph a reader draws for a code the font lacks
}

quint16 PdfFont::add(quint32 index)
{
    // A repeated index keeps its first number; a new one gets the count so far.
    const auto found = m_glyphs.constFind(index);
    if (found != m_glyphs.cend())
        return *found;
    const auto glyph = quint16(m_indexes.size());
    m_glyphs.insert(index, glyph);
    m_indexes.append(index);
    const QList<QPointF> advance = m_outlines.advancesForGlyphIndexes({index});
    // The advance is kept in thousandths of the em: 1126 units become 549.8.
    m_advances.append(advance.value(0).x() * 1000.0 / unitsPerEm);
    return glyph;
}

QList<quint16> PdfFont::use(const QGlyphRun &run, const QString &text)
{
    const QList<quint32> indexes = run.glyphIndexes();
    QList<quint16> glyphs;
    glyphs.reserve(indexes.size());
    // Character lookup runs only when some glyph of the run has no entry yet, so runs of known
    // glyphs cost no lookups.
    bool known = true;
    for (const quint32 index : indexes) {
        glyphs.append(add(index));
        known = known && m_characters.contains(index);
    }
    if (!known) {
        learnCharacters(text);
        for (const quint32 index : indexes)
            if (!m_characters.contains(index))
                m_characters.insert(index, {}); // none of its characters: not looked for again
    }
    return glyphs;
}

// Which of the font's glyphs the text's characters are: the glyphs of an unshaped text are
// its characters one by one.
void PdfFont::learnCharacters(const QString &text)
{
    // Each code point is shaped alone and kept only when it gives one glyph other than 0 that has
    // no entry yet, so the first character learnt for a glyph stays.
    for (const char32_t c : text.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        const QList<quint32> glyphs = m_outlines.glyphIndexesForString(character);
        if (glyphs.size() == 1 && glyphs[0] != 0 && !m_characters.contains(glyphs[0]))
            m_characters.insert(glyphs[0], character);
    }
}

void PdfFont::write(PdfFile &file) const
{
    // The name hashes the glyph list, so it is taken only once every use() has been made.
    const QByteArray name = subsetTag(file.id()) + '+' + baseName();
    // All four numbers are taken before any object is written, so the Type0 and CID dictionaries
    // can refer forward to them.
    const int descendant = file.reserve();
    const int fontDescriptor = file.reserve();
    const int fontFile = file.reserve();
    const int unicode = file.reserve();
    file.writeObject(m_number,
                     "<< /Type /Font /Subtype /Type0 /BaseFont /" + name
                         + " /Encoding /Identity-H /DescendantFonts [" + Pdf::reference(descendant)
                         + "] /ToUnicode " + Pdf::reference(unicode) + " >>");
    file.writeObject(
        descendant,
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name
            + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
            + " /FontDescriptor " + Pdf::reference(fontDescriptor) + " /W " + widths()
            + " /CIDToGIDMap /Identity >>");
    QRect bounds;
    const QByteArray trueType = program(name, bounds);
    file.writeObject(fontDescriptor, descriptor(name, fontFile, bounds));
    // Length1 is the program's length before writeStream compresses it.
    file.writeStream(fontFile, trueType, " /Length1 " + QByteArray::number(trueType.size()));
    file.writeStream(unicode, toUnicode());
}

// The glyphs used, in the PDF's numbering, as a TrueType font of their outlines.
QByteArray PdfFont::program(const QByteArray &name, QRect &fontBounds) const
{
    QByteArray glyf;
    QByteArray loca;
    QByteArray hmtx;
    fontBounds = {};
    int maxPoints = 0;
    int maxContours = 0;
    int maxAdvance = 0;
    // loca gets each glyph's start and, after the loop, one end offset: count + 1 long entries, as
    // the head's offset format 1 says.
    for (qsizetype glyph = 0; glyph < m_indexes.size(); ++glyph) {
        const QList<Contour> contours = contoursOf(m_outlines.pathForGlyph(m_indexes[glyph]));
        QRect bounds;
        int points = 0;
        append32(loca, quint32(glyf.size()));
        glyf.append(glyphProgram(contours, bounds, points));
        padTo4(glyf);
        // Uniting with the null QRect of an empty glyph leaves fontBounds unchanged.
        fontBounds |= bounds;
        maxPoints = std::max(maxPoints, points);
        maxContours = std::max(maxContours, int(contours.size()));
        // The advance is taken back to font units, 549.8 becoming 1126. An empty glyph's left side
        // bearing is the null rect's left, 0.
        const int advance = qRound(m_advances[glyph] * unitsPerEm / 1000.0);
        maxAdvance = std::max(maxAdvance, advance);
        append16(hmtx, advance);
        append16(hmtx, bounds.left());
    }
    append32(loca, quint32(glyf.size()));
    const int count = int(m_indexes.size());

    QByteArray head;
    for (const quint32 v : {0x00010000u, 0x00010000u, 0u, 0x5F0F3CF5u})
        append32(head, v); // version, revision, checksum (set with the file's), magic
    append16(head, 0x000B); // baseline and left side bearing at 0, integer sizes
    append16(head, unitsPerEm);
    head.append(16, '\0'); // created, modified
    // These are the lowest x, lowest y, highest x and highest y, in that order.
    for (const int v :
         {fontBounds.left(), fontBounds.top(), fontBounds.right(), fontBounds.bottom()})
        append16(head, v);
    for (const int v : {0, 8, 2, 1, 0}) // style, smallest size, direction, long offsets, format
        append16(head, v);

    QByteArray hhea;
    append32(hhea, 0x00010000);
    // Every glyph has its own hmtx entry, so the last field, the number of metrics, is the glyph
    // count.
    for (const int v : {qRound(m_outlines.ascent()), -qRound(m_outlines.descent()), 0, maxAdvance,
                        0, 0, fontBounds.right(), 1, 0, 0, 0, 0, 0, 0, 0, count})
        append16(hhea, v);

    QByteArray maxp;
    append32(maxp, 0x00010000);
    // No composite glyphs or instructions are written, so their maxima stay 0, beside 2 zones.
    for (const int v : {count, maxPoints, maxContours, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0})
        append16(maxp, v);

    // The tags are listed in byte order, because sfnt() writes its directory in the order given.
    return sfnt({{"glyf", glyf},
                 {"head", head},
                 {"hhea", hhea},
                 {"hmtx", hmtx},
                 {"loca", loca},
                 {"maxp", maxp},
                 {"name", nameTable(m_outlines.familyName(), m_outlines.styleName(), name)}});
}

// The advances of the glyphs, which are numbered from 0 on.
QByteArray PdfFont::widths() const
{
    // One run from CID 0, since CIDs are the PDF glyph numbers: advances 500 and 549.8 give [0
    // [500 549.8]].
    QByteArray w = "[0 [";
    for (qsizetype glyph = 0; glyph < m_advances.size(); ++glyph)
        w += (glyph ? " " : "") + Pdf::number(m_advances[glyph], 1);
    return w + "]]";
}

QByteArray PdfFont::toUnicode() const
{
    QList<std::pair<quint16, QString>> characters;
    // Starts at 1 to skip glyph 0. Glyphs without a known character are left out, so they read
    // back as nothing.
    for (qsizetype glyph = 1; glyph < m_indexes.size(); ++glyph) {
        const QString character = m_characters.value(m_indexes[glyph]);
        if (!character.isEmpty())
            characters.append({quint16(glyph), character});
    }
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // With 250 mappings, the blocks hold 100, 100 and 50.
    constexpr qsizetype perBlock = 100; // the most a block may hold
    for (qsizetype first = 0; first < characters.size(); first += perBlock) {
        const qsizetype last = std::min(characters.size(), first + perBlock);
        cmap += QByteArray::number(last - first) + " beginbfchar\n";
        for (qsizetype i = first; i < last; ++i) {
            QByteArray code;
            // The code is the glyph's two-byte number, as Identity-H encodes it, so glyph 5 is
            // <0005>.
            append16(code, characters[i].first);
            cmap += '<' + code.toHex().toUpper() + "> <"
                + Pdf::utf16(characters[i].second).toHex().toUpper() + ">\n";
        }
        cmap += "endbfchar\n";
    }
    return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

QByteArray PdfFont::descriptor(const QByteArray &name, int program, const QRect &bounds) const
{
    // Any style other than normal, oblique as well as italic, sets the italic flag and angle.
    const bool italic = m_outlines.style() != QFont::StyleNormal;
    // The box is converted from font units to thousandths, like the metrics; ItalicAngle and StemV
    // are fixed values, not measured.
    const auto units = [](int v) { return Pdf::number(v * 1000.0 / unitsPerEm, 0); };
    return "<< /Type /FontDescriptor /FontName /" + name + " /Flags "
        + QByteArray::number(32 | (italic ? 64 : 0)) // nonsymbolic, italic
        + " /FontBBox [" + units(bounds.left()) + ' ' + units(bounds.top()) + ' '
        + units(bounds.right()) + ' ' + units(bounds.bottom()) + "] /ItalicAngle "
        + (italic ? "-12" : "0") + " /Ascent " + fontUnits(m_outlines.ascent()) + " /Descent "
        + fontUnits(-m_outlines.descent()) + " /CapHeight " + fontUnits(m_outlines.capHeight())
        + " /StemV 80 /FontFile2 " + Pdf::reference(program) + " >>";
}

// "Nimbus Sans" in "Bold" is "NimbusSans-Bold", as PostScript names go.
QByteArray PdfFont::baseName() const
{
    // Removes everything but ASCII letters and digits from family and style; if nothing is left,
    // the name is "Font".
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9]"));
    QString name = m_outlines.familyName().remove(other);
    const QString style = m_outlines.styleName().remove(other);
    if (!style.isEmpty())
        name += QLatin1Char('-') + style;
    return name.isEmpty() ? QByteArrayLiteral("Font") : name.toLatin1();
}

// Six capital letters that name this cut of the font, drawn from the file, the font and its
// glyphs: two cuts of one font, in one file or in two a reader has open, must not be taken
// for each other.
QByteArray PdfFont::subsetTag(const QByteArray &fileId) const
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(fileId);
    hash.addData(baseName());
    // Each index is hashed as four big-endian bytes in PDF order, so the same glyphs added in
    // another order give another tag.
    for (const quint32 index : m_indexes) {
        QByteArray bytes;
        append32(bytes, index);
        hash.addData(bytes);
    }
    const QByteArray digest = hash.result();
    QByteArray tag(6, 'A');
    // The first six digest bytes, each taken modulo 26, become the letters.
    for (int i = 0; i < 6; ++i)
        tag[i] = char('A' + uchar(digest[i]) % 26);
    return tag;
}
