/*
 * Parses the expression once, at construction, into '+'-joined terms, then evaluates it row by
 * row. accumulate() adds each SUM term's field into that term's running total, and value() adds
 * those totals to the plain terms read from the given row. reset() zeroes the totals so that a SUM
 * starts again from nothing.
 */
#include "ReportExpression.h"

#include "ReportDataSource.h"

#include <QDebug>

ReportExpression::ReportExpression(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    for (QString term : text.split(QLatin1Char('+'))) {
        term = term.trimmed();
        Term parsed;
        if (term.startsWith(QLatin1String("SUM("), Qt::CaseInsensitive)
            && term.endsWith(QLatin1Char(')'))) {
            parsed.sum = true;
            // Strips "SUM(" and the closing parenthesis: "SUM( VL_DOC )" has size 13, so mid(4, 8)
            // gives " VL_DOC ", which trims to "VL_DOC".
            term = term.mid(4, term.size() - 5).trimmed();
        }
        parsed.field = fieldName(term);
        if (parsed.field.isEmpty())
            qWarning() << "ReportExpression: empty term in" << text;
        m_terms.push_back(parsed);
    }
}

QString ReportExpression::fieldName(const QString &reference)
{
    // With no dot, lastIndexOf gives -1 and mid(0) keeps the whole name; "IBQuery1.VL_DOC" keeps
    // "VL_DOC".
    return reference.mid(reference.lastIndexOf(QLatin1Char('.')) + 1).trimmed();
}

QStringList ReportExpression::fields() const
{
    QStringList names;
    for (const Term &term : m_terms)
        names.append(term.field);
    return names;
}

bool ReportExpression::hasSum() const
{
    for (const Term &term : m_terms) {
        if (term.sum)
            return true;
    }
    return false;
}

void ReportExpression::reset()
{
    for (Term &term : m_terms)
        term.total = 0.0;
}

void ReportExpression::accumulate(const ReportDataSource &row)
{
    for (Term &term : m_terms) {
        if (term.sum)
            term.total += row.value(term.field).toDouble();
    }
}

double ReportExpression::value(const ReportDataSource &row) const
{
    double result = 0.0;
    for (const Term &term : m_terms)
        result += term.sum ? term.total : row.value(term.field).toDouble();
    return result;
}
