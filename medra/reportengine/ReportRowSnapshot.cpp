/*
 * Stores each named field's value and display text under its upper-cased name, so that later
 * lookups match however the field's name is cased.
 */
#include "ReportRowSnapshot.h"

// Only the fields passed in are kept; asking for any other field gives an empty value and empty
// text.
void ReportRowSnapshot::capture(const ReportDataSource &row, const QStringList &fields)
{
    for (const QString &field : fields) {
        m_values.insert(field.toUpper(), row.value(field));
        m_texts.insert(field.toUpper(), row.displayText(field));
    }
}

QVariant ReportRowSnapshot::value(const QString &field) const
{
    return m_values.value(field.toUpper());
}

QString ReportRowSnapshot::displayText(const QString &field) const
{
    return m_texts.value(field.toUpper());
}
