#pragma once

#include "Database.h"

#include <QStringList>
#include <QVector>

namespace ReferenceData {

// Loads states, municipalities, medicines, the medicines of each state, pactuation
// modalities and census items, in one transaction.
void load(Database &db);

// A CSV file of the program's resources, header line first.
QVector<QStringList> readCsv(const QString &resource);

} // namespace ReferenceData
