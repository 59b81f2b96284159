#pragma once

#include "URelModelo2.h"

#include "data/Dataset.h"

// What the two acquisition reports share: the proof documents of one municipality in a range
// of months of the installation's year, of one kind (of favoured party, or of document),
// ordered by kind of document and date, with the chosen kind beside the period line.
class TFormRelAquisicao : public TFormRelModelo2 {
    Q_OBJECT

public:
    ~TFormRelAquisicao() override;

    void mostraSelecao(const SelecaoRelatorio &selecao) override;

    Dataset IBQuery1;

protected:
    // coluna: the kind's column, also its parameter; rotulo: the header's "Tipo de ... : ".
    TFormRelAquisicao(TDMPrincipal &dm, const QString &coluna, const QString &rotulo,
                      QObject *parent);
    void abre(const SelecaoRelatorio &selecao);
    // The total under the amounts' column.
    void criaTotal(ReportBand &banda);

    ReportElement *m_tipo; // the chosen kind beside the period line

private:
    void criaColunas();

    QString m_coluna;
    QString m_rotulo;
    DatasetReportSource m_consulta;
};
