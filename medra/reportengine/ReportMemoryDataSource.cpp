/*
 * Serves rows held in a list through the data source interface, with a cursor index walking them.
 * Field names are uppercased both when columns and masks are stored and when they are looked up,
 * so case never matters.
 */
#include "ReportMemoryDataSource.h"

#include <QDebug>

ReportMemoryDataSource::ReportMemoryDataSource(const QStringList &fields)
{
    for (int i = 0; i < fields.size(); ++i)
        m_columns.insert(fields.at(i).toUpper(), i);
}

void ReportMemoryDataSource::addRow(const QVariantList &values)
{
    Q_ASSERT(values.size() == m_columns.size());
    m_rows.append(values);
}

void ReportMemoryDataSource::setDisplayFormat(const QString &field, const QString &mask)
{
    m_masks.insert(field.toUpper(), mask);
}

void ReportMemoryDataSource::first()
{
    m_current = 0;
}

void ReportMemoryDataSource::next()
{
    // The cursor stops at the row count, one past the last row, which atEnd() reports.
    if (m_current < m_rows.size())
        ++m_current;
}

bool ReportMemoryDataSource::atEnd() const
{
    return m_current >= m_rows.size();
}

bool ReportMemoryDataSource::isEmpty() const
{
    return m_rows.isEmpty();
}

QVariant ReportMemoryDataSource::value(const QString &field) const
{
    const int index = column(field);
    // An unknown field or a finished cursor gives a null variant, which prints as nothing.
    if (index < 0 || atEnd())
        return {};
    return m_rows.at(m_current).at(index);
}

QString ReportMemoryDataSource::displayText(const QString &field) const
{
    // The mask is looked up uppercased like the columns; a field with no mask gets an empty one,
    // so its value prints plain.
    return ReportFormat::value(value(field), m_masks.value(field.toUpper()));
}

int ReportMemoryDataSource::column(const QString &field) const
{
    const auto found = m_columns.constFind(field.toUpper());
    if (found != m_columns.constEnd())
        return found.value();
    qWarning() << "ReportMemoryDataSource: no field" << field;
    return -1;
}
