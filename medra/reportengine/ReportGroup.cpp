/*
 * Keeps a group's expression and the field names parsed from it, and builds a row's key from those
 * fields' values, in order.
 */
#include "ReportGroup.h"

#include "ReportDataSource.h"
#include "ReportExpression.h"

ReportGroup::ReportGroup(const QString &expression)
    : m_expression(expression), m_fields(ReportExpression(expression).fields())
{
}

QVariantList ReportGroup::key(const ReportDataSource &row) const
{
    QVariantList values;
    for (const QString &field : m_fields)
        values.append(row.value(field));
    return values;
}
