/*
 * Builds the year, state and municipality controls on a window's edit panel through its campo
 * factory. EstadoMunicipio listens to both lookups and to the edit source's record changes. It
 * keeps the state list in step with the record and the municipality fields consistent with the
 * chosen state.
 */
#include "CamposPactuacao.h"

#include "data/AnosCompetencia.h"
#include "data/UDMPrincipal.h"
#include "framework/CaixaAno.h"
#include "framework/DBControls.h"
#include "framework/Modelo.h"

#include <QLineEdit>

namespace {

const QString cidade = QStringLiteral("CO_CIDADE");
const QString nomeCidade = QStringLiteral("NO_CIDADE");

} // namespace

TDBComboBox *caixaAno(TfrmModeloEdicao *janela, int primeiro)
{
    // Bound to NU_ANO_COMPET; the offered years come from the general database, starting at
    // primeiro.
    auto *box
        = janela->campo<CaixaAno>(QStringLiteral("DBBoxAno"), QStringLiteral("Ano Competência"),
                                  QStringLiteral("NU_ANO_COMPET"));
    box->setEditable(true);
    box->defineAnos(AnosCompetencia::oferecidos(DMPrincipal->IBDatabaseGeral, primeiro));
    box->setToolTip(QStringLiteral("Informe o ano de competência da pactuação"));
    return box;
}

TDBLookupComboBox *caixaEstado(TfrmModeloEdicao *janela)
{
    auto *box = janela->campo<TDBLookupComboBox>(QStringLiteral("DBBoxEstado"),
                                                 QStringLiteral("Estado"), QStringLiteral("CO_UF"));
    box->setListSource(&DMPrincipal->DsTB_Unidade_Federacao);
    // The key and the list field are both CO_UF, so the sigla is both shown and written.
    box->setKeyField(QStringLiteral("CO_UF"));
    box->setListField(QStringLiteral("CO_UF"));
    box->setToolTip(QStringLiteral("Informe a sigla da unidade da federação da pactuação"));
    return box;
}

// Parented to the window, so it lives and dies with it.
EstadoMunicipio::EstadoMunicipio(TfrmModeloEdicao *janela) : QObject(janela), m_janela(janela)
{
    DBBoxEstado = caixaEstado(janela);
    DBBoxMunicipio = janela->campo<TDBLookupComboBox>(QStringLiteral("DBBoxMunicipio"),
                                                      QStringLiteral("Município"), cidade);
    DBBoxMunicipio->setListSource(&DMPrincipal->DsTB_Cidade);
    // The list is keyed by CO_SEQ_CIDADE, and that key is written to the record's CO_CIDADE field.
    DBBoxMunicipio->setKeyField(QStringLiteral("CO_SEQ_CIDADE"));
    DBBoxMunicipio->setListField(nomeCidade);
    DBBoxMunicipio->setMinimumContentsLength(30);
    DBBoxMunicipio->setToolTip(QStringLiteral("Informe o município da pactuação"));
    // After the lookups' own handlers, which write the record and move the lists.
    connect(DBBoxEstado, &QComboBox::activated, this, &EstadoMunicipio::estadoEscolhido);
    connect(DBBoxMunicipio, &QComboBox::activated, this, &EstadoMunicipio::municipioEscolhido);
    connect(janela->dtsEdicao, &DataSource::recordChanged, this,
            &EstadoMunicipio::acompanhaRegistro);
}

void EstadoMunicipio::acompanhaRegistro()
{
    const Dataset *registro = m_janela->dtsEdicao->dataset();
    Dataset &estados = DMPrincipal->TB_Unidade_Federacao;
    // Skips while the record is being edited, so the user's state choice is not overridden; also
    // skips with no current record or a closed state list.
    if (!registro || !registro->isActive() || registro->isEditing() || registro->recNo() < 0
        || !estados.isActive())
        return;
    const QString uf = registro->fieldByName(QStringLiteral("CO_UF"))->asString();
    // Locates only when the list is not already on the record's state, which avoids needless moves
    // of the list.
    if (estados.recNo() < 0 || estados.fieldByName(QStringLiteral("CO_UF"))->asString() != uf)
        estados.locate(QStringLiteral("CO_UF"), uf);
}

void EstadoMunicipio::estadoEscolhido()
{
    Dataset *registro = m_janela->dtsEdicao->dataset();
    // A municipality still found in the list after the state change is kept; only one with no
    // current index is cleared.
    if (!registro->isEditing() || DBBoxMunicipio->currentIndex() >= 0)
        return;
    registro->fieldByName(cidade)->clear();
    // NO_CIDADE is cleared only where the dataset has that field.
    if (Field *nome = registro->findField(nomeCidade))
        nome->clear();
}

// The name is shown in the search grid and is a required field of the record.
void EstadoMunicipio::municipioEscolhido(int index)
{
    Dataset *registro = m_janela->dtsEdicao->dataset();
    Field *nome = registro->findField(nomeCidade);
    // Writes the shown item text only while editing, with a valid index and a NO_CIDADE field.
    if (registro->isEditing() && nome && index >= 0)
        nome->setValue(DBBoxMunicipio->itemText(index));
}
