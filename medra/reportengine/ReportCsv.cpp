#include "ReportCsv.h"

#include "ReportFile.h"

#include <QIODevice>
#include <QRegularExpression>

namespace {

QString quoted(const QString &field)
{
    static const QRegularExpression special(QStringLiteral("[;\"\\r\\n]"));
    if (!field.contains(special))
        return field;
    return QLatin1Char('"') + QString(field).replace(QLatin1Char('"'), QStringLiteral("\"\""))
        + QLatin1Char('"');
}

void appendLine(QByteArray &out, const QStringList &fields)
{
    QStringList line;
    for (const QString &field : fields)
        line << quoted(field);
    out += line.join(QLatin1Char(';')).toUtf8();
    out += "\r\n";
}

} // namespace

ReportCsv::ReportCsv(const QStringList &header, const QList<QStringList> &rows)
    : m_header(header), m_rows(rows)
{
}

QString ReportCsv::number(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) && text.count(QLatin1Char('0')) == text.size() - 2)
        text.remove(0, 1); // -0,00
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString ReportCsv::cell(const QString &printed)
{
    static const QRegularExpression amount(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*(,\\d+)?$"));
    const QString text = printed.trimmed();
    if (!amount.match(text).hasMatch())
        return text;
    return QString(text).remove(QLatin1Char('.'));
}

QByteArray ReportCsv::content() const
{
    QByteArray out("\xEF\xBB\xBF");
    appendLine(out, m_header);
    for (const QStringList &row : m_rows)
        appendLine(out, row);
    return out;
}

QString ReportCsv::save(const QString &path) const
{
    const QByteArray bytes = content();
    return ReportFile::write(
        path, [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); });
}
