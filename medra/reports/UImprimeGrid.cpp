/*
 * Sets up the hidden print report with a 10-unit margin on every side. It has a single title band,
 * and that band holds the report title, centred, bold and 12-point, across the full page width.
 */
#include "UImprimeGrid.h"

TFormImprimeGrid *FormImprimeGrid = nullptr;

TFormImprimeGrid::TFormImprimeGrid(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FormImprimeGrid"));
    QuickRep1.setMargins({10.0, 10.0, 10.0, 10.0});
    // A grid with no rows still prints its title page.
    QuickRep1.setPrintIfEmpty(true);
    const qreal largura = QuickRep1.pageWidth();
    TitleBand1 = &QuickRep1.addBand(ReportBand::Kind::Title, 10.0);
    QRSysData1 = &TitleBand1->addSystemData(ReportSystemData::Title, {0, 0, largura, 7})
                      .setAlignment(Qt::AlignHCenter | Qt::AlignTop)
                      .setFontSize(12)
                      .setBold(true);
}
