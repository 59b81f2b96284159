#pragma once

#include "ReportDataSource.h"

#include <QHash>
#include <QStringList>

// The last printed row, kept for the bands that print after it (group footers, summary, page
// footer), when the cursor has already moved on to the next row or past the end.
class ReportRowSnapshot : public ReportDataSource {
public:
    void capture(const ReportDataSource &row, const QStringList &fields);

    void first() override { }
    void next() override { }
    bool atEnd() const override { return m_values.isEmpty(); }
    bool isEmpty() const override { return m_values.isEmpty(); }
    QVariant value(const QString &field) const override;
    QString displayText(const QString &field) const override;

private:
    QHash<QString, QVariant> m_values;
    QHash<QString, QString> m_texts;
};
