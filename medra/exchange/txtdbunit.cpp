#include "txtdbunit.h"

#include "Cp1252.h"
#include "ExchangeError.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace {

// Shared by all instances: the file name kept while an instance writes to the clipboard.
QString rememberedFileName;

// CR LF, a lone CR and a lone LF each become one blank.
void withoutLineBreaks(QString &text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
}

} // namespace

TDBtxtcopy::TDBtxtcopy(QObject *owner) : QObject(owner) { }

void TDBtxtcopy::setDataSet(Dataset *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    // Entries set before the first data set survive its assignment.
    if (m_dataSet) {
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
        m_fieldsOrder << name + QLatin1Char('=') + label;
    }
}

void TDBtxtcopy::setSaveType(TSaveTypes saveType)
{
    if (saveType == stSaveToClipBoard) {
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

QString TDBtxtcopy::fitted(const QString &text, int width) const
{
    if (width == 0)
        return text + QLatin1Char(' ');
    return text.leftJustified(width, QLatin1Char(' '), true);
}

void TDBtxtcopy::append(QString &line, const QString &text, const RecFieldInfo &info) const
{
    switch (m_saveFormat) {
    case sfDelimited:
        line += text;
        line += QChar(m_separator);
        break;
    case sfSDF:
        line += fitted(text, info.width);
        line += QLatin1Char(' ');
        break;
    case sfCSV:
        line += QLatin1Char('"');
        line += text;
        line += QStringLiteral("\",");
        break;
    }
}

QString TDBtxtcopy::headerLine(const std::vector<RecFieldInfo> &infos) const
{
    QString line;
    for (const RecFieldInfo &info : infos)
        append(line, info.label, info);
    line.chop(1);
    return line + QLatin1String("\r\n");
}

QString TDBtxtcopy::recordLine(const std::vector<RecFieldInfo> &infos, int row,
                               QChar decimalPoint) const
{
    QString line;
    for (const RecFieldInfo &info : infos) {
        QString text
            = textOf(*info.field, m_dataSet->value(row, info.field->index()), decimalPoint);
        if (m_lineBreaksAsBlanks)
            withoutLineBreaks(text);
        append(line, text, info);
    }
    line.chop(1);
    return line + QLatin1String("\r\n");
}

// The record's line in Windows-1252; a value the code page cannot hold names its field.
QByteArray TDBtxtcopy::encoded(const std::vector<RecFieldInfo> &infos, int row,
                               QChar decimalPoint) const
{
    try {
        return Cp1252::encode(recordLine(infos, row, decimalPoint));
    } catch (const ExchangeError &e) {
        for (const RecFieldInfo &info : infos) {
            try {
                Cp1252::encode(
                    textOf(*info.field, m_dataSet->value(row, info.field->index()), decimalPoint));
            } catch (const ExchangeError &) {
                throw ECaractereInvalido(row + 1, info.name, e.message());
            }
        }
        throw;
    }
}

void TDBtxtcopy::Execute()
{
    if (!m_dataSet)
        throw ExchangeError(QStringLiteral("Nenhum conjunto de dados para gravar"));
    const std::vector<RecFieldInfo> infos = fieldInfos();
    const QChar decimalPoint = QLocale().decimalPoint().front();
    if (m_saveType == stSaveToFile) {
        saveToFile(infos, decimalPoint);
        return;
    }
    QString text = headerLine(infos);
    for (int row = 0; row < m_dataSet->recordCount(); ++row)
        text += recordLine(infos, row, decimalPoint);
    QGuiApplication::clipboard()->setText(text);
}

// Line by line, beside the target and renamed over it, so a failure never leaves half a file.
void TDBtxtcopy::saveToFile(const std::vector<RecFieldInfo> &infos, QChar decimalPoint) const
{
    QSaveFile file(m_fileName);
    auto fail = [&] {
        throw ExchangeError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                .arg(m_fileName, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    const QByteArray header = Cp1252::encode(headerLine(infos));
    if (file.write(header) != header.size())
        fail();
    for (int row = 0; row < m_dataSet->recordCount(); ++row) {
        const QByteArray line = encoded(infos, row, decimalPoint);
        if (file.write(line) != line.size())
            fail();
    }
    if (!file.commit())
        fail();
}

QString TDBtxtcopy::valueText(const Field &field, const QVariant &value)
{
    return textOf(field, value, QLocale().decimalPoint().front());
}

QString TDBtxtcopy::textOf(const Field &field, const QVariant &value, QChar decimalPoint)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (field.type()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        return QString::number(value.toLongLong());
    case FieldType::Float:
        return decimalText(value.toDouble(), decimalPoint);
    case FieldType::Date:
        return value.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::DateTime: {
        const QDateTime moment = value.toDateTime();
        QString text = moment.date().toString(QStringLiteral("dd/MM/yyyy"));
        if (moment.time() != QTime(0, 0))
            text += moment.time().toString(QStringLiteral(" hh:mm:ss"));
        return text;
    }
    case FieldType::String:
        break;
    }
    return value.toString();
}

QString TDBtxtcopy::decimalText(double value, QChar decimalPoint)
{
    if (value == 0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return QString::number(value);
    // 15 significant digits and the power of ten of the first one.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    QString digits = QString::fromLatin1(buffer, 1) + QString::fromLatin1(buffer + 2, 14);
    const int exponent = std::atoi(buffer + 17);
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString text = value < 0 ? QStringLiteral("-") : QString();
    if (exponent < -5 || exponent > 14) {
        text += digits.left(1);
        if (digits.size() > 1)
            text += decimalPoint + digits.mid(1);
        return text + QLatin1Char('E') + QString::number(exponent);
    }
    if (exponent < 0)
        return text + QLatin1Char('0') + decimalPoint + QString(-exponent - 1, QLatin1Char('0'))
            + digits;
    const QString integer = digits.left(exponent + 1).leftJustified(exponent + 1, u'0');
    const QString fraction = digits.mid(exponent + 1);
    return text + integer + (fraction.isEmpty() ? QString() : decimalPoint + fraction);
}
