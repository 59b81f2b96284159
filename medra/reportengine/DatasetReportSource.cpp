/*
 * Adapts a data-layer Dataset to the report engine's cursor. The navigation calls go straight to
 * the referenced dataset, so moving this cursor moves that dataset's own current record. value and
 * displayText look a field up by name on the current record through field.
 */
#include "DatasetReportSource.h"

#include "data/Dataset.h"

#include <QDebug>

void DatasetReportSource::first()
{
    m_dataset.first();
}

void DatasetReportSource::next()
{
    m_dataset.next();
}

bool DatasetReportSource::atEnd() const
{
    return m_dataset.eof();
}

bool DatasetReportSource::isEmpty() const
{
    return m_dataset.isEmpty();
}

QVariant DatasetReportSource::value(const QString &name) const
{
    const Field *f = field(name);
    // A missing field and a null one both give an invalid QVariant.
    return !f || f->isNull() ? QVariant() : f->value();
}

QString DatasetReportSource::displayText(const QString &name) const
{
    const Field *f = field(name);
    return f ? f->displayText() : QString();
}

Field *DatasetReportSource::field(const QString &name) const
{
    // A missing field prints nothing rather than stopping a generation under way.
    Field *f = m_dataset.findField(name);
    // Only a warning is logged; callers get null and turn it into an empty result.
    if (!f)
        qWarning() << "DatasetReportSource:" << m_dataset.objectName() << "has no field" << name;
    return f;
}
