/*
 * Writes a Dataset's records as Windows-1252 text lines, to a file or to the clipboard, in a
 * delimited, SDF or CSV layout. fieldInfos turns the field order entries into names, labels and
 * widths. writeLines emits a header of labels, then one line per record, moving the data set's
 * cursor from first to end. appendValue and its helpers format each value and layOut places it,
 * adding one trailing separator that the line builders chop before the CR LF. Execute takes the
 * decimal point from the current locale and either streams lines into a QSaveFile or gathers them
 * for the clipboard.
 */
#include "txtdbunit.h"

#include "Cp1252.h"
#include "ExchangeError.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include <unistd.h>

namespace {

// Shared by all instances: the file name kept while an instance writes to the clipboard.
QString rememberedFileName;

// From start on, CR LF, a lone CR and a lone LF each become one blank.
void withoutLineBreaks(QByteArray &text, qsizetype start)
{
    const auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
    // A text with no breaks, the usual case, is left alone without the copy loop.
    if (std::none_of(text.cbegin() + start, text.cend(), isBreak))
        return;
    char *data = text.data();
    qsizetype to = start;
    // Compacts in place: to never runs ahead of from, so each byte is read before it can be
    // overwritten. From 0, a CR LF b CR c LF becomes a blank b blank c blank.
    for (qsizetype from = start; from < text.size(); ++from) {
        const bool crlf = data[from] == '\r' && from + 1 < text.size() && data[from + 1] == '\n';
        data[to++] = isBreak(data[from]) ? ' ' : data[from];
        // A CR LF pair moves from one extra byte, so its LF gives no second blank.
        from += crlf;
    }
    text.truncate(to);
}

// 15 significant digits without the zeros that end them, fixed from 1E-5 to 1E15 and
// scientific beyond: "1234,5", "0,00001", "1,2E-6", "1,23456789012346E15".
void appendDecimal(QByteArray &out, double value, char decimalPoint)
{
    if (value == 0) {
        out += '0';
        return;
    }
    // Infinities and NaN are written the way QByteArray::number spells them, with none of the
    // layout below.
    if (!std::isfinite(value)) {
        out += QByteArray::number(value);
        return;
    }
    // d.dddddddddddddde+XX: the first digit, 14 more and the power of ten of the first.
    char buffer[32];
    // With precision 14 the text is the first digit, a point, 14 digits, e, a sign, then the
    // exponent digits. The fixed offsets below rely on that layout.
    const char *end = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, 14)
                          .ptr;
    char digits[15];
    digits[0] = buffer[0];
    std::copy(buffer + 2, buffer + 16, digits + 1);
    int size = 15;
    // Trailing zeros are dropped, keeping at least one digit.
    while (size > 1 && digits[size - 1] == '0')
        --size;
    int exponent = 0;
    // Reads the exponent's digits; the sign at offset 17 is applied next.
    std::from_chars(buffer + 18, end, exponent);
    if (buffer[17] == '-')
        exponent = -exponent;
    if (value < 0)
        out += '-';
    // Trace for 1234.5: the digits are 12345 and the exponent is 3, so integer is 4. The first 4
    // digits, then the decimal point and 5, give 1234,5 when the point is a comma.
    if (exponent < -5 || exponent > 14) {
        out += digits[0];
        if (size > 1) {
            out += decimalPoint;
            out.append(digits + 1, size - 1);
        }
        out += 'E';
        out += QByteArray::number(exponent);
    } else if (exponent < 0) {
        out += '0';
        out += decimalPoint;
        out.append(-exponent - 1, '0');
        out.append(digits, size);
    } else {
        // For 1E14 the exponent is 14, so the output is the digit 1 followed by 14 zeros, with no
        // decimal part.
        const int integer = exponent + 1;
        out.append(digits, std::min(size, integer));
        out.append(std::max(0, integer - size), '0');
        if (size > integer) {
            out += decimalPoint;
            out.append(digits + integer, size - integer);
        }
    }
}

// The digits of value in width places, zeros first.
char *digits(char *out, int value, int width)
{
    // Digits are written from the right, so a value with more than width digits keeps only its
    // last width of them.
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = char('0' + value % 10);
    return out + width;
}

// dd/mm/yyyy, and hh:mm:ss after a blank when the time is not midnight.
void appendMoment(QByteArray &out, QDate date, QTime time)
{
    // 19 bytes hold the longest form, dd/mm/yyyy hh:mm:ss.
    char text[19];
    char *end = digits(text, date.day(), 2);
    *end++ = '/';
    end = digits(end, date.month(), 2);
    *end++ = '/';
    end = digits(end, date.year(), 4);
    // A midnight time is left out, so a DateTime at midnight reads like a Date.
    if (time != QTime(0, 0)) {
        *end++ = ' ';
        end = digits(end, time.hour(), 2);
        *end++ = ':';
        end = digits(end, time.minute(), 2);
        *end++ = ':';
        end = digits(end, time.second(), 2);
    }
    out.append(text, end - text);
}

// The current record's value in Windows-1252; throws ExchangeError for a character the code
// page lacks.
void appendValue(QByteArray &out, const Field &field, char decimalPoint)
{
    // A null adds nothing, so the field is empty within its layout.
    if (field.isNull())
        return;
    switch (field.type()) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        char buffer[16];
        out.append(buffer,
                   std::to_chars(buffer, buffer + sizeof buffer, field.asInteger()).ptr - buffer);
        return;
    }
    case FieldType::Float:
        appendDecimal(out, field.asFloat(), decimalPoint);
        return;
    case FieldType::Date:
        appendMoment(out, field.asDate(), QTime(0, 0));
        return;
    case FieldType::DateTime:
        appendMoment(out, field.asDate(), field.asTime());
        return;
    case FieldType::String:
        Cp1252::appendUtf8(out, field.asUtf8());
        return;
    }
}

} // namespace

TDBtxtcopy::TDBtxtcopy(QObject *owner) : QObject(owner) { }

void TDBtxtcopy::setDataSet(Dataset *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    // Entries set before the first data set survive its assignment.
    if (m_dataSet) {
        // Once a data set has been set, a new one replaces the order with all of its fields, each
        // labelled by its display label. Setting none leaves the order empty.
        m_fieldsOrder.clear();
        if (dataSet)
            for (const auto &f : dataSet->fields())
                m_fieldsOrder << f->fieldName() + QLatin1Char('=') + f->displayLabel();
    }
    m_dataSet = dataSet;
}

void TDBtxtcopy::setFieldsOrder(const QStringList &entries)
{
    if (!m_dataSet)
        throw EInvalidTransformation(QStringLiteral("No data set assigned"));
    QString names;
    for (const auto &f : m_dataSet->fields())
        names += f->fieldName() + QLatin1Char(' ');
    m_fieldsOrder.clear();
    for (const QString &entry : entries) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? entry : entry.left(equals);
        const QString label = equals < 0 ? QString() : entry.mid(equals + 1);
        if (!names.contains(name))
            throw EInvalidTransformation(
                QStringLiteral("Invalid field selected for transformation:\r\n") + name);
        // An entry without = is stored with an empty label.
        m_fieldsOrder << name + QLatin1Char('=') + label;
    }
}

void TDBtxtcopy::setSaveType(TSaveTypes saveType)
{
    if (saveType == stSaveToClipBoard) {
        // Switching to the clipboard puts the file name aside in the shared variable, and any
        // other type takes it back. A second instance switching to the clipboard therefore
        // replaces the name the first one gets back.
        rememberedFileName = m_fileName;
        m_fileName.clear();
    } else {
        m_fileName = rememberedFileName;
    }
    m_saveType = saveType;
}

std::vector<TDBtxtcopy::RecFieldInfo> TDBtxtcopy::fieldInfos() const
{
    QStringList entries = m_fieldsOrder;
    // With no order set, every field of the data set goes out under its own name.
    if (entries.isEmpty())
        for (const auto &f : m_dataSet->fields())
            entries << f->fieldName() + QLatin1Char('=') + f->fieldName();
    if (entries.isEmpty())
        throw ExchangeError(
            QStringLiteral("%1: não há campos para gravar").arg(m_dataSet->objectName()));
    std::vector<RecFieldInfo> infos;
    for (const QString &entry : entries) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? entry : entry.left(equals);
        const Field *field = m_dataSet->fieldByName(name);
        // Widths matter only to SDF: a string takes its size plus one, SmallInt 2, Integer 4 and
        // every other type 8.
        quint16 width = 8;
        switch (field->type()) {
        case FieldType::String:
            width = quint16(field->size() + 1);
            break;
        case FieldType::SmallInt:
            width = 2;
            break;
        case FieldType::Integer:
            width = 4;
            break;
        default:
            break;
        }
        infos.push_back({name, equals < 0 ? QString() : entry.mid(equals + 1), width, field});
    }
    return infos;
}

void TDBtxtcopy::layOut(QByteArray &line, qsizetype start, const RecFieldInfo &info) const
{
    switch (m_saveFormat) {
    case sfDelimited:
        // Each format leaves one trailing character, the separator, a blank or a comma, which the
        // line builders chop at the end.
        line += char(m_separator);
        break;
    case sfSDF:
        // SDF cuts or pads the value to width. With width 2, the value 12345 becomes 12, and 7
        // becomes 7 and one pad blank, each followed by the separating blank.
        if (info.width == 0)
            line += ' ';
        else if (line.size() - start > info.width)
            line.truncate(start + info.width);
        else
            line.append(start + info.width - line.size(), ' ');
        line += ' ';
        break;
    case sfCSV:
        // CSV puts a quote where this field began and closes it with a quote and a comma.
        line.insert(start, '"');
        line += "\",";
        break;
    }
}

QByteArray TDBtxtcopy::headerLine(const std::vector<RecFieldInfo> &infos) const
{
    QByteArray line;
    for (const RecFieldInfo &info : infos) {
        const qsizetype start = line.size();
        Cp1252::append(line, info.label);
        layOut(line, start, info);
    }
    // Removes the last field's trailing character, so a CSV header keeps its closing quote.
    line.chop(1);
    return line + "\r\n";
}

// The current record's line in Windows-1252; a value the code page cannot hold names its
// record and field.
QByteArray TDBtxtcopy::recordLine(const std::vector<RecFieldInfo> &infos, int record,
                                  char decimalPoint) const
{
    QByteArray line;
    line.reserve(256);
    for (const RecFieldInfo &info : infos) {
        const qsizetype start = line.size();
        try {
            appendValue(line, *info.field, decimalPoint);
        } catch (const ExchangeError &e) {
            // The record number and the field name are added to the code page error, so the
            // message points at the value.
            throw ECaractereInvalido(record, info.name, e.message());
        }
        if (m_lineBreaksAsBlanks)
            withoutLineBreaks(line, start);
        layOut(line, start, info);
    }
    line.chop(1);
    line += "\r\n";
    return line;
}

void TDBtxtcopy::writeLines(const std::vector<RecFieldInfo> &infos, char decimalPoint,
                            const std::function<void(const QByteArray &)> &write) const
{
    write(headerLine(infos));
    int record = 0;
    // Records are numbered from 1 for error messages. The loop leaves the data set at its end.
    for (m_dataSet->first(); !m_dataSet->eof(); m_dataSet->next())
        write(recordLine(infos, ++record, decimalPoint));
}

void TDBtxtcopy::Execute()
{
    if (!m_dataSet)
        throw ExchangeError(QStringLiteral("Nenhum conjunto de dados para gravar"));
    const std::vector<RecFieldInfo> infos = fieldInfos();
    // A comma under a Brazilian Portuguese locale, a point under an English one.
    const char decimalPoint = QLocale().decimalPoint().front().toLatin1();
    if (m_saveType == stSaveToFile) {
        saveToFile(infos, decimalPoint);
        return;
    }
    QByteArray text;
    writeLines(infos, decimalPoint, [&](const QByteArray &line) { text += line; });
    // The clipboard takes a QString, so the Windows-1252 bytes are decoded back.
    QGuiApplication::clipboard()->setText(Cp1252::decode(text.constData(), text.size()));
}

// Line by line, beside the target and renamed over it, so a failure never leaves half a file.
void TDBtxtcopy::saveToFile(const std::vector<RecFieldInfo> &infos, char decimalPoint) const
{
    // QSaveFile writes to a temporary file and replaces m_fileName only on commit. When fail
    // throws before that, the destructor discards the temporary file.
    QSaveFile file(m_fileName);
    auto fail = [&](const QString &reason) {
        throw ExchangeError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(m_fileName, reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    writeLines(infos, decimalPoint, [&](const QByteArray &line) {
        // A short write counts as a failure, and the throw also stops writeLines.
        if (file.write(line) != line.size())
            fail(file.errorString());
    });
    // A full disk may only show when the last bytes are flushed, and commit() does not tell
    // a failed flush: the file is flushed and synced first.
    if (!file.flush())
        fail(file.errorString());
    if (::fsync(file.handle()) != 0)
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit())
        fail(file.errorString());
}
