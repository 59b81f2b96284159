/*
 * Lists, read-only, the medicines pactuated for the installation's state in the grid inherited
 * through dtsEdicao. FormShow opens the parameters table, adds the state to the title and opens
 * QryConsulta for that state. Imprimir builds the medicines report on the same query, so it prints
 * exactly the rows the grid holds.
 */
#include "UconsultaElencoPactuado.h"

#include "ReportPreview.h"

#include "data/UDMPrincipal.h"

TfrmConsultaElencoPactuado::TfrmConsultaElencoPactuado(QWidget *parent)
    : TfrmModeloConsulta(parent), QryConsulta(DMPrincipal->IBDatabaseGeral)
{
    setObjectName(QStringLiteral("frmConsultaElencoPactuado"));
    setWindowTitle(QStringLiteral("Elencos Pactuados"));
    dtsEdicao->setDataset(&QryConsulta);
    // This window has no filters, so the panel above the grid is not shown.
    pnlTopo->hide();
    // Room for the longest medicine names and a good part of the list.
    DBGrid1->setMinimumSize(DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 72, 420);
}

void TfrmConsultaElencoPactuado::FormShow()
{
    TfrmModeloConsulta::FormShow();
    // The parameters table is opened before the state is read for the title and the query.
    DMPrincipal->TB_Parametro_TOLVE.open();
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + DMPrincipal->uf());
    QryConsulta.abre(DMPrincipal->uf());
}

void TfrmConsultaElencoPactuado::BbtPesquisarClick()
{
    // The report shares QryConsulta instead of reading again. The selection passed to it carries
    // only the state, for its header.
    TfrmRelMedicamentosPactuados relatorio(*DMPrincipal, QryConsulta, this);
    SelecaoRelatorio selecao;
    selecao.uf = DMPrincipal->uf();
    relatorio.mostraSelecao(selecao);
    Preview(relatorio, this);
}
