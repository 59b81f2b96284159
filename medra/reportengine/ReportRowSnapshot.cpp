#include "ReportRowSnapshot.h"

void ReportRowSnapshot::setFields(const QStringList &values, const QStringList &texts)
{
    m_valueFields = namesOf(values);
    m_textFields = namesOf(texts);
}

ReportRowSnapshot::Names ReportRowSnapshot::namesOf(const QStringList &fields)
{
    Names names;
    for (const QString &field : fields)
        names.emplace_back(field, field.toUpper());
    return names;
}

void ReportRowSnapshot::capture(const ReportDataSource &row)
{
    for (const auto &[field, key] : m_valueFields)
        m_values.insert(key, row.value(field));
    for (const auto &[field, key] : m_textFields)
        m_texts.insert(key, row.displayText(field));
}

QVariant ReportRowSnapshot::value(const QString &field) const
{
    return m_values.value(field.toUpper());
}

QString ReportRowSnapshot::displayText(const QString &field) const
{
    const auto text = m_texts.constFind(field.toUpper());
    return text != m_texts.constEnd() ? *text : ReportFormat::plain(value(field));
}
