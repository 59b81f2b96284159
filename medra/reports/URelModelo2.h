#pragma once

#include "URelModelo.h"

#include <QStringList>

// "Janeiro" to "Dezembro": a month's number is its position in this list plus one.
const QStringList &NomesDosMeses();

// The report base with the chosen state, municipality and period under the common header.
// The state and the municipality are the current rows of the data module's state and
// municipality lists, where the selection left them.
class TFormRelModelo2 : public TFormRelModelo {
    Q_OBJECT

public:
    explicit TFormRelModelo2(TDMPrincipal &dm,
                             QPageLayout::Orientation orientation = QPageLayout::Portrait,
                             QObject *parent = nullptr);

    // The selection in the header: the period line ("Período : Março à Maio de 2002", the
    // year from the parameter row), and no municipality's name when none was chosen.
    void mostraSelecao(const SelecaoRelatorio &selecao) override;

    ReportElement *QRLabel6;
    ReportElement *QRDBText10;
    ReportElement *QRLabel7;
    ReportElement *QRDBText11;
    ReportElement *QRPeriodo;

private:
    DatasetReportSource m_estado;
    DatasetReportSource m_municipio;
};

// The start-up instance.
extern TFormRelModelo2 *FormRelModelo2;
