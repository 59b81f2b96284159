#pragma once

#include "ReportFormat.h"

#include <QString>
#include <QVariant>

// The cursor a report reads its rows through, so that the engine links without the database.
// Handlers read the row being printed from the same cursor.
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool atEnd() const = 0;
    virtual bool isEmpty() const = 0;
    virtual QVariant value(const QString &field) const = 0;

    // The field's text as its source shows it (its own display format, if it has one).
    virtual QString displayText(const QString &field) const
    {
        return ReportFormat::plain(value(field));
    }
};
