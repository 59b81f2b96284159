#pragma once

#include "ReportDataSource.h"

#include <QHash>
#include <QList>
#include <QStringList>

// Rows held in memory: for tests and for reports of computed rows (a pivot grid).
// Field names are matched ignoring case, as the database's are.
class ReportMemoryDataSource : public ReportDataSource {
public:
    explicit ReportMemoryDataSource(const QStringList &fields = {});

    void addRow(const QVariantList &values);
    void setDisplayFormat(const QString &field, const QString &mask);
    qsizetype rowCount() const { return m_rows.size(); }

    void first() override;
    void next() override;
    bool atEnd() const override;
    bool isEmpty() const override;
    QVariant value(const QString &field) const override;
    QString displayText(const QString &field) const override;

private:
    int column(const QString &field) const;

    QHash<QString, int> m_columns;
    QHash<QString, QString> m_masks;
    QList<QVariantList> m_rows;
    qsizetype m_current = 0;
};
