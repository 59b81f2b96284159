#pragma once

#include "ReportDataSource.h"

class Dataset;
class Field;

// A report reads a dataset of the data layer through this cursor: a null field is null, and
// a field's text is the one its display format gives.
class DatasetReportSource : public ReportDataSource {
public:
    explicit DatasetReportSource(Dataset &dataset) : m_dataset(dataset) { }

    void first() override;
    void next() override;
    bool atEnd() const override;
    bool isEmpty() const override;
    QVariant value(const QString &field) const override;
    QString displayText(const QString &field) const override;

private:
    Field *field(const QString &name) const;

    Dataset &m_dataset;
};
