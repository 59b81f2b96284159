#pragma once

#include "ReportDataSource.h"

#include <QHash>
#include <QStringList>

#include <utility>
#include <vector>

// The last printed row, kept for the bands that print after it (group footers, summary, page
// footer), when the cursor has already moved on to the next row or past the end.
class ReportRowSnapshot : public ReportDataSource {
public:
    // The fields whose values the bands read, and those whose texts they print as the source
    // shows them: formatting a text costs more than keeping a value.
    void setFields(const QStringList &values, const QStringList &texts);
    void capture(const ReportDataSource &row);

    void first() override { }
    void next() override { }
    bool atEnd() const override { return m_values.isEmpty(); }
    bool isEmpty() const override { return m_values.isEmpty(); }
    QVariant value(const QString &field) const override;
    QString displayText(const QString &field) const override;

private:
    using Names = std::vector<std::pair<QString, QString>>; // as the bands name it, upper case
    static Names namesOf(const QStringList &fields);

    Names m_valueFields;
    Names m_textFields;
    QHash<QString, QVariant> m_values;
    QHash<QString, QString> m_texts;
};
