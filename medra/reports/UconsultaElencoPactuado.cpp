#include "UconsultaElencoPactuado.h"

#include "data/UDMPrincipal.h"

TfrmConsultaElencoPactuado::TfrmConsultaElencoPactuado(QWidget *parent)
    : TfrmModeloConsulta(parent), QryConsulta(DMPrincipal->IBDatabaseGeral)
{
    setObjectName(QStringLiteral("frmConsultaElencoPactuado"));
    setWindowTitle(QStringLiteral("Elencos Pactuados"));
    dtsEdicao->setDataset(&QryConsulta);
    pnlTopo->hide();
}

void TfrmConsultaElencoPactuado::FormShow()
{
    TfrmModeloConsulta::FormShow();
    DMPrincipal->TB_Parametro_TOLVE.open();
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + DMPrincipal->uf());
    QryConsulta.abre(DMPrincipal->uf());
}

void TfrmConsultaElencoPactuado::BbtPesquisarClick()
{
    TfrmRelMedicamentosPactuados relatorio(QryConsulta, this);
    SelecaoRelatorio selecao;
    selecao.uf = DMPrincipal->uf();
    relatorio.mostraSelecao(selecao);
    relatorio.Preview(this);
}
