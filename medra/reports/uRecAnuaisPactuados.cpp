/*
 * A query window that asks for a year and a state, reads the chosen state's rows into QryConsulta,
 * shows the three column totals under the grid and prints the same rows. Choosing either selector
 * runs LookUpUFClick, which does nothing until both have a value. It then moves the state table's
 * current row to the chosen state, reopens the query and refreshes the totals. BbtPesquisarClick
 * builds the report on that same query, names the state from the table's current row and opens the
 * preview, so printing follows a successful LookUpUFClick.
 */
#include "uRecAnuaisPactuados.h"

#include "ReportPreview.h"

#include "data/AnosCompetencia.h"
#include "data/DisplayFormat.h"
#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TfrmRecAnuaisPactuados::TfrmRecAnuaisPactuados(QWidget *parent)
    : TfrmModeloConsulta(parent), QryConsulta(DMPrincipal->IBDatabaseGeral)
{
    setObjectName(QStringLiteral("frmRecAnuaisPactuados"));
    setWindowTitle(QStringLiteral("Recursos Anuais Pactuados"));
    dtsEdicao->setDataset(&QryConsulta);
    criaSelecao();
    criaTotais();
}

void TfrmRecAnuaisPactuados::criaSelecao()
{
    CB_Ano = new QComboBox(pnlTopo);
    CB_Ano->setObjectName(QStringLiteral("CB_Ano"));
    CB_Ano->addItems(AnosCompetencia::oferecidos(DMPrincipal->IBDatabaseGeral));
    // No year is chosen at first, so LookUpUFClick stops at the year until the user picks one.
    CB_Ano->setCurrentIndex(-1);
    // Both selectors lead to the same check, so the query opens once both have a value, in
    // whichever order they are chosen.
    connect(CB_Ano, &QComboBox::activated, this, [this] { executa([this] { CB_AnoClick(); }); });

    LookUpUF = new TDBLookupComboBox(pnlTopo);
    LookUpUF->setObjectName(QStringLiteral("LookUpUF"));
    LookUpUF->setListSource(&DMPrincipal->DsTB_Unidade_Federacao);
    LookUpUF->setKeyField(QStringLiteral("CO_UF"));
    LookUpUF->setListField(QStringLiteral("CO_UF"));
    connect(LookUpUF, &QComboBox::activated, this,
            [this] { executa([this] { LookUpUFClick(); }); });

    auto *form = new QFormLayout(pnlTopo);
    form->setContentsMargins(6, 6, 6, 0);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(QStringLiteral("Ano de Competência"), CB_Ano);
    form->addRow(QStringLiteral("Estado"), LookUpUF);
    setTabOrder(CB_Ano, LookUpUF);
}

void TfrmRecAnuaisPactuados::criaTotais()
{
    auto *painel = new QGroupBox(QStringLiteral("Totais"), pnlEdicao);
    QFont negrito = painel->font();
    negrito.setBold(true);
    painel->setFont(negrito);
    auto *linha = new QHBoxLayout(painel);
    auto total = [&](const QString &nome, const QString &rotulo) {
        auto *edit = new QLineEdit(painel);
        edit->setObjectName(nome);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setAlignment(Qt::AlignRight);
        // Wide enough for a total in the thousands of millions as the mask writes it, plus a small
        // margin.
        edit->setMinimumWidth(
            edit->fontMetrics().horizontalAdvance(QStringLiteral("9.999.999.999,99")) + 12);
        linha->addWidget(new QLabel(rotulo, painel));
        linha->addWidget(edit);
        return edit;
    };
    EdtTotFederal = total(QStringLiteral("EdtTotFederal"), QStringLiteral("Federal"));
    EdtTotEstadual = total(QStringLiteral("EdtTotEstadual"), QStringLiteral("Estadual"));
    EdtTotMunicipal = total(QStringLiteral("EdtTotMunicipal"), QStringLiteral("Municipal"));
    linha->addStretch();
    layoutEdicao()->addWidget(painel);
}

void TfrmRecAnuaisPactuados::FormShow()
{
    TfrmModeloConsulta::FormShow();
    CB_Ano->setEnabled(true);
    LookUpUF->setEnabled(true);
    // Printing stays off until a query has returned rows.
    BbtPesquisar->setEnabled(false);
    DMPrincipal->TB_Unidade_Federacao.open();
    // Before any query the dataset is not active, so the three boxes show zero.
    mostraTotais();
    CB_Ano->setFocus();
}

void TfrmRecAnuaisPactuados::CB_AnoClick()
{
    LookUpUFClick();
}

void TfrmRecAnuaisPactuados::LookUpUFClick()
{
    // The year is checked before the state; focus goes to the first empty selector and the
    // previous query stays as it was.
    if (CB_Ano->currentText().isEmpty()) {
        CB_Ano->setFocus();
        return;
    }
    if (LookUpUF->currentText().isEmpty()) {
        LookUpUF->setFocus();
        return;
    }
    // The report's header names the state list's current row.
    DMPrincipal->TB_Unidade_Federacao.locate(QStringLiteral("CO_UF"), LookUpUF->currentText());
    QryConsulta.abre(CB_Ano->currentText(), LookUpUF->currentText());
    // An empty result keeps printing off, even though the grid and totals now show the new, empty
    // query.
    BbtPesquisar->setEnabled(!QryConsulta.isEmpty());
    mostraTotais();
}

void TfrmRecAnuaisPactuados::mostraTotais()
{
    const QString mascara = QStringLiteral("###,###,##0.00");
    // The totals are read only from an open query; otherwise each box shows 0,00 in the mask's
    // format.
    const bool aberta = QryConsulta.isActive();
    EdtTotFederal->setText(DisplayFormat::number(
        aberta ? QryConsulta.total(QStringLiteral("VL_FEDERAL")) : 0.0, mascara));
    EdtTotEstadual->setText(DisplayFormat::number(
        aberta ? QryConsulta.total(QStringLiteral("VL_ESTADUAL")) : 0.0, mascara));
    EdtTotMunicipal->setText(DisplayFormat::number(
        aberta ? QryConsulta.total(QStringLiteral("VL_MUNICIPAL")) : 0.0, mascara));
    for (QLineEdit *edit : {EdtTotFederal, EdtTotEstadual, EdtTotMunicipal})
        edit->setEnabled(true);
}

void TfrmRecAnuaisPactuados::BbtPesquisarClick()
{
    // The report reads the window's own query, so it prints exactly the rows and order shown in
    // the grid.
    TfrmRelRecAnuaisPactuados relatorio(*DMPrincipal, QryConsulta, this);
    SelecaoRelatorio selecao;
    selecao.nomeUf
        = DMPrincipal->TB_Unidade_Federacao.fieldByName(QStringLiteral("NO_UF"))->asString();
    relatorio.mostraSelecao(selecao);
    Preview(relatorio, this);
}
