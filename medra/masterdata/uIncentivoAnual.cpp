/*
 * Read-only window that runs the annual incentive calculation for a year and lists one state's
 * results. The constructor points the generic frame at the federation-unit table, which here only
 * feeds the state picker. It then defines the listing query over the incentive totals joined to
 * municipality, pactuation and modality, hides the editing buttons, and stacks the picker panel,
 * the grid and the totals panel. Picking a year or a state reruns the listing and sums its three
 * shares into the totals. Calcular runs IncentivoAnual::calcula for the chosen year and then
 * refreshes the listing.
 */
#include "uIncentivoAnual.h"

#include "IncentivoAnual.h"
#include "data/AnosCompetencia.h"
#include "data/DbErrorText.h"
#include "data/UDMPrincipal.h"
#include "framework/CurrencyEdit.h"
#include "framework/DBControls.h"
#include "framework/Mensagem.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Share columns in one fixed order, used by the field definitions, the Total calculation and the
// totals array: index 0 feeds EdtTotFederal, 1 EdtTotEstadual and 2 EdtTotMunicipal.
const QStringList parcelas
    = {QStringLiteral("VL_FEDERAL"), QStringLiteral("VL_ESTADUAL"), QStringLiteral("VL_MUNICIPAL")};

// Returns a raised panel with a horizontal layout already attached; callers fetch that layout back
// through layout() and add their widgets to it.
QFrame *painel(QWidget *parent, const QString &name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 6, 8, 6);
    return panel;
}

} // namespace

// QryConsulta is declared before DsConsulta in the class, so the query already exists when the
// data source is built on it.
TfrmIncentivoAnual::TfrmIncentivoAnual(QWidget *parent)
    : TfrmModeloEdicao(parent),
      QryConsulta(DMPrincipal->IBDatabaseGeral, QStringLiteral("QryConsulta"), this),
      DsConsulta(this, &QryConsulta)
{
    setObjectName(QStringLiteral("frmIncentivoAnual"));
    setWindowTitle(QStringLiteral("Incentivo Anual ao Programa"));
    DsConsulta.setObjectName(QStringLiteral("DsConsulta"));
    // The frame's dataset is the state table: LookUpUF lists its CO_UF values through dtsEdicao.
    dtsEdicao->setDataset(&DMPrincipal->TB_Unidade_Federacao);
    defineConsulta();
    mostraSoBotaoSair();
    ToolButton1 = botao(QStringLiteral("ToolButton1"), QStringLiteral("Calc&ular"),
                        QStringLiteral("Calcula o incentivo anual do ano escolhido"),
                        QStyle::SP_BrowserReload);
    connect(ToolButton1, &QToolButton::clicked, this,
            [this] { executa([this] { ToolButton1Click(); }); });

    // pnlEdicao gets a vertical stack of the picker panel, the grid taking all spare height
    // (stretch 1) and the totals panel; criaSelecao and criaTotais must run before their panels
    // are added.
    auto *layout = new QVBoxLayout(pnlEdicao);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    criaSelecao();
    DBGrid1 = new TDBGrid(pnlEdicao);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&DsConsulta);
    DBGrid1->setMinimumSize(980, 380);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);
    criaTotais();
    layout->addWidget(Panel2);
}

void TfrmIncentivoAnual::defineConsulta()
{
    // The join keeps only total rows whose municipality has a pactuation of the same year and
    // state, so a total with no matching TB_CIDADE_PACTUACAO row is not listed.
    QryConsulta.setSql(
        {QStringLiteral("select t.*, f.co_forma_pactuacao, c.no_cidade"),
         QStringLiteral(" from TB_TOTAL_INCENTIVO_ANUAL t,"), QStringLiteral("TB_CIDADE c, "),
         QStringLiteral("TB_FORMA_PACTUACAO f,  "), QStringLiteral("TB_CIDADE_PACTUACAO cp"),
         QStringLiteral("where t.nu_ano_compet = :ano_compet and"),
         QStringLiteral("t.co_uf = :co_uf and"),
         QStringLiteral("c.co_seq_cidade = t.co_cidade and"),
         QStringLiteral("cp.nu_ano_compet = t.nu_ano_compet and"),
         QStringLiteral("cp.co_uf = t.co_uf and"), QStringLiteral("cp.co_cidade = t.co_cidade and"),
         QStringLiteral("f.co_forma_pactuacao = cp.co_forma_pactuacao")});
    // The columns taken from the joined tables are declared here so the grid shows them with these
    // labels and widths.
    QryConsulta.addField(QStringLiteral("NO_CIDADE"), FieldType::String, 50)
        .setRequired(true)
        .setDisplayLabel(QStringLiteral("Municipio"))
        .setDisplayWidth(33);
    QryConsulta.addField(QStringLiteral("CO_FORMA_PACTUACAO"), FieldType::String, 3)
        .setRequired(true)
        .setDisplayLabel(QStringLiteral("Pactuação"));
    const QStringList rotulos
        = {QStringLiteral("Incentivo Federal"), QStringLiteral("Incentivo Estadual"),
           QStringLiteral("Incentivo Municipal")};
    // Widths matched to parcelas by index: federal 19, state and municipal 20.
    const int larguras[] = {19, 20, 20};
    for (int i = 0; i < parcelas.size(); ++i)
        QryConsulta.addField(parcelas[i], FieldType::Float)
            .setCurrency(true)
            .setDisplayLabel(rotulos[i])
            .setDisplayWidth(larguras[i]);
    // Total is not read from the database; onCalcFields fills it for each record.
    QryConsulta.addField(QStringLiteral("Total"), FieldType::Float)
        .setCalculated()
        .setDisplayLabel(QStringLiteral("Total"))
        .setCurrency(true)
        .setDisplayWidth(20);
    // A null share counts as 0.
    QryConsulta.onCalcFields = [](Dataset &ds) {
        // Example: federal 1200.50, state 600 and municipal 300 give a Total of 2100.50.
        double total = 0;
        for (const QString &parcela : parcelas)
            total += ds.fieldByName(parcela)->asFloat();
        ds.fieldByName(QStringLiteral("Total"))->setValue(total);
    };
}

// The window edits nothing: of the generic tool bar only Sair stays.
void TfrmIncentivoAnual::mostraSoBotaoSair()
{
    for (QToolButton *b : {BbtInserir, BbtEditar, BbtExcluir, BbtGravar, BbtCancelar, BbtPesquisar})
        b->setVisible(false);
    // The tool bar's separators are vertical-line frames; hiding them keeps stray bars from
    // staying next to Sair.
    for (QFrame *line : ToolBar1->findChildren<QFrame *>())
        if (line->frameShape() == QFrame::VLine)
            line->setVisible(false);
}

void TfrmIncentivoAnual::criaSelecao()
{
    Panel1 = painel(pnlEdicao, QStringLiteral("Panel1"));
    // painel always installs a QHBoxLayout, so this cast holds.
    auto *layout = static_cast<QHBoxLayout *>(Panel1->layout());
    CB_Ano = new QComboBox(Panel1);
    CB_Ano->setObjectName(QStringLiteral("CB_Ano"));
    CB_Ano->addItems(AnosCompetencia::oferecidos(DMPrincipal->IBDatabaseGeral));
    // No year is preselected, so the grid stays empty until the user picks one; LookUpUFClick
    // checks for that empty text.
    CB_Ano->setCurrentIndex(-1);
    CB_Ano->setMinimumContentsLength(6);
    LookUpUF = new TDBLookupComboBox(Panel1);
    LookUpUF->setObjectName(QStringLiteral("LookUpUF"));
    // The state list reads from the frame's own data source, with CO_UF serving as both the key
    // and the shown text.
    LookUpUF->setListSource(dtsEdicao);
    LookUpUF->setKeyField(QStringLiteral("CO_UF"));
    LookUpUF->setListField(QStringLiteral("CO_UF"));
    LookUpUF->setMinimumContentsLength(4);
    auto *ano = new QLabel(QStringLiteral("Ano de Competência"), Panel1);
    ano->setBuddy(CB_Ano);
    auto *estado = new QLabel(QStringLiteral("Estado"), Panel1);
    estado->setBuddy(LookUpUF);
    layout->addWidget(ano);
    layout->addWidget(CB_Ano);
    layout->addSpacing(24);
    layout->addWidget(estado);
    layout->addWidget(LookUpUF);
    layout->addStretch();
    // activated fires only on a user choice, so changing the year in code does not reload the
    // grid.
    connect(CB_Ano, &QComboBox::activated, this, [this] { executa([this] { CB_AnoClick(); }); });
    connect(LookUpUF, &QComboBox::activated, this,
            [this] { executa([this] { LookUpUFClick(); }); });
}

void TfrmIncentivoAnual::criaTotais()
{
    Panel2 = painel(pnlEdicao, QStringLiteral("Panel2"));
    auto *layout = static_cast<QHBoxLayout *>(Panel2->layout());
    layout->addStretch();
    layout->addWidget(new QLabel(QStringLiteral("Totais"), Panel2));
    // Each pair links a member pointer to its object name, so the three read-only totals are
    // created in one loop, in federal, state and municipal order.
    for (auto [edit, name] : {std::pair {&EdtTotFederal, "EdtTotFederal"},
                              std::pair {&EdtTotEstadual, "EdtTotEstadual"},
                              std::pair {&EdtTotMunicipal, "EdtTotMunicipal"}}) {
        *edit = new TCurrencyEdit(Panel2);
        (*edit)->setObjectName(QLatin1String(name));
        (*edit)->setReadOnly(true);
        (*edit)->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(*edit);
    }
}

void TfrmIncentivoAnual::FormShow()
{
    TfrmModeloEdicao::FormShow();
    // Runs after the base FormShow, so these settings come last: the pickers must be usable
    // without any edit mode.
    for (QWidget *w : std::initializer_list<QWidget *> {CB_Ano, LookUpUF}) {
        w->setEnabled(true);
        pinta(w, true);
    }
    // The totals are read, not typed: locked colour, but legible.
    for (TCurrencyEdit *e : {EdtTotFederal, EdtTotEstadual, EdtTotMunicipal})
        e->setEnabled(true);
}

void TfrmIncentivoAnual::FormClose()
{
    TfrmModeloEdicao::FormClose();
    // Closing drops the listed rows; after the next show the grid stays empty until a year and
    // state are picked again.
    QryConsulta.close();
}

// Nothing to search: the window lists by year and state.
void TfrmIncentivoAnual::BbtPesquisarClick() { }

bool TfrmIncentivoAnual::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
        return false; // their buttons are not part of this window
    default:
        return TfrmModeloEdicao::FormKeyDown(event);
    }
}

// Cleared before each reload, so if the reload stops partway, the previous state's totals are not
// left on screen.
void TfrmIncentivoAnual::zeraTotais()
{
    for (TCurrencyEdit *e : {EdtTotFederal, EdtTotEstadual, EdtTotMunicipal})
        e->setValue(0);
}

void TfrmIncentivoAnual::CB_AnoClick()
{
    // Choosing a year reruns the same listing; LookUpUFClick still requires both pickers to be
    // set.
    LookUpUFClick();
}

// The incentives of the chosen state and year, with their totals.
void TfrmIncentivoAnual::LookUpUFClick()
{
    // When either picker is unset, focus moves to it and the grid keeps what it showed before.
    if (CB_Ano->currentText().isEmpty()) {
        CB_Ano->setFocus();
        return;
    }
    if (LookUpUF->currentIndex() < 0) {
        LookUpUF->setFocus();
        return;
    }
    zeraTotais();
    // The query is closed before its parameters change and reopened with the new year and state.
    QryConsulta.close();
    QryConsulta.setParam(QStringLiteral("ano_compet"), CB_Ano->currentText());
    QryConsulta.setParam(QStringLiteral("co_uf"), LookUpUF->keyValue());
    QryConsulta.open();
    double totais[3] = {0, 0, 0};
    for (int row = 0; row < QryConsulta.recordCount(); ++row)
        for (int i = 0; i < parcelas.size(); ++i)
            totais[i]
                += QryConsulta.value(row, QryConsulta.fieldByName(parcelas[i])->index()).toDouble();
    EdtTotFederal->setValue(totais[0]);
    EdtTotEstadual->setValue(totais[1]);
    EdtTotMunicipal->setValue(totais[2]);
    // Leaves the grid on its first row.
    QryConsulta.first();
}

// Every state's incentives of the year are replaced at once, or, on a failure, none.
void TfrmIncentivoAnual::ToolButton1Click()
{
    // Only the year is needed, because the calculation covers every state; the state picker is not
    // checked here.
    const QString ano = CB_Ano->currentText();
    if (ano.isEmpty()) {
        Mensagem::informa(QStringLiteral("Informe o Ano para cálculo"));
        CB_Ano->setFocus();
        return;
    }
    try {
        // A DbError is reported and ends the handler; any other exception passes on to executa,
        // which runs this handler.
        IncentivoAnual::calcula(DMPrincipal->IBDatabaseGeral, ano);
    } catch (const DbError &e) {
        Mensagem::falha(QStringLiteral("O incentivo anual de %1 não foi calculado; os valores "
                                       "gravados antes continuam.\n\n%2")
                            .arg(ano, dbErrorText(e)));
        return;
    }
    Mensagem::informa(QStringLiteral("Calculo efetuado"));
    // The listing shown would otherwise be the old amounts.
    if (LookUpUF->currentIndex() >= 0)
        LookUpUFClick();
}
