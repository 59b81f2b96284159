/*
 * Edit window over the municipal transfer exception table. The constructor points the generic edit
 * frame at that table and adds the year, the state and municipality pair built by EstadoMunicipio,
 * and the value field. Showing the window opens the federation-unit and city tables, then calls
 * acompanhaRegistro; closing the window closes both tables.
 */
#include "uExcessaoMunicipal.h"

#include "CamposPactuacao.h"
#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"

TfrmExcessaoMunicipal::TfrmExcessaoMunicipal(QWidget *parent) : TfrmModeloEdicao(parent)
{
    setObjectName(QStringLiteral("frmExcessaoMunicipal"));
    setWindowTitle(QStringLiteral("Exceção de Repasse Padrão Municipal"));
    dtsEdicao->setDataset(&DMPrincipal->TB_Repasse_Municipal_Excessao);
    DBBoxAno = caixaAno(this);
    // The state and municipality combos are created by the shared helper, and the form only keeps
    // pointers to them.
    m_estadoMunicipio = new EstadoMunicipio(this);
    DBBoxEstado = m_estadoMunicipio->DBBoxEstado;
    DBBoxMunicipio = m_estadoMunicipio->DBBoxMunicipio;
    DBEdit1 = campo<TDBEdit>(QStringLiteral("DBEdit1"), QStringLiteral("Valor Repasse"),
                             QStringLiteral("VL_REPASSE_MUNICIPAL_EXCESSAO"));
}

void TfrmExcessaoMunicipal::FormShow()
{
    TfrmModeloEdicao::FormShow();
    DMPrincipal->TB_Unidade_Federacao.open();
    DMPrincipal->TB_Cidade.open();
    // Called last, once both tables it may read from are open.
    m_estadoMunicipio->acompanhaRegistro();
}

void TfrmExcessaoMunicipal::FormClose()
{
    TfrmModeloEdicao::FormClose();
    DMPrincipal->TB_Unidade_Federacao.close();
    DMPrincipal->TB_Cidade.close();
}
