#pragma once

#include "reportengine/Report.h"

#include <QObject>

// The report the pivot grids print into: A4 portrait, the title once on the first page. It
// is never shown; the caller sets the title before printing.
class TFormImprimeGrid : public QObject {
    Q_OBJECT

public:
    explicit TFormImprimeGrid(QObject *parent = nullptr);

    Report QuickRep1;
    ReportBand *TitleBand1;
    ReportElement *QRSysData1;
};

// The start-up instance; it must exist before a chart window is created.
extern TFormImprimeGrid *FormImprimeGrid;
