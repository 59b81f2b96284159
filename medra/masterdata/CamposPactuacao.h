#pragma once

#include "data/AnosCompetencia.h"

#include <QObject>

class TfrmModeloEdicao;
class TDBComboBox;
class TDBLookupComboBox;

// Controls that the pactuation and transfer windows share, on the edit panel of a window.

// "Ano Competência": the competence years from primeiro listed; an offered year can be typed.
TDBComboBox *caixaAno(TfrmModeloEdicao *janela, int primeiro = AnosCompetencia::primeiroAno);

// "Estado": the data module's state list.
TDBLookupComboBox *caixaEstado(TfrmModeloEdicao *janela);

// "Estado" and "Município": choosing a state makes it the state list's current row, so the
// municipality list holds its municipalities; a municipality of another state is then
// cleared. While browsing, the state list follows the record, so that its municipality is
// shown. The data module's state list must be open.
class EstadoMunicipio : public QObject {
    Q_OBJECT

public:
    explicit EstadoMunicipio(TfrmModeloEdicao *janela);

    TDBLookupComboBox *DBBoxEstado;
    TDBLookupComboBox *DBBoxMunicipio;

    // Moves the state list to the current record's state.
    void acompanhaRegistro();

private:
    void estadoEscolhido();
    void municipioEscolhido(int index);

    TfrmModeloEdicao *m_janela;
};
