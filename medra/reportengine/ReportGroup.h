#pragma once

#include "ReportBand.h"

#include <QStringList>
#include <QVariantList>

class ReportDataSource;

// Rows with equal values of the group expression's fields ("IBQuery1.ST_TIPO_DOC", or several
// joined by '+') form a group: its header prints before the group's first row, its footer
// after the last one.
class ReportGroup {
public:
    explicit ReportGroup(const QString &expression);

    QString expression() const { return m_expression; }
    QStringList fields() const { return m_fields; }
    QVariantList key(const ReportDataSource &row) const;

    ReportBand &header() { return m_header; }
    ReportBand &footer() { return m_footer; }

private:
    QString m_expression;
    QStringList m_fields;
    ReportBand m_header {ReportBand::Kind::GroupHeader, 0.0};
    ReportBand m_footer {ReportBand::Kind::GroupFooter, 0.0};
};
