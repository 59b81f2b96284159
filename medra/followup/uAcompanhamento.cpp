/*
 * The follow-up window of a month, on top of TfrmModeloPage: an identification tab, the month's
 * financial movement, the medicines bought (execução física) and the proof documents. The
 * constructor builds the four tabs; defineExecucaoFisica and defineFonteComprovacao give the two
 * item data sets their SQL and fields; abreDados opens the look-up tables and sets m_cidade;
 * mostraInstalacao or mostraMunicipio then fill the identification. The item data sets are
 * reopened for the month that chave() builds from the identification boxes, and their totals come
 * from the Movimento functions. Tab changes made by the program set m_paginaPeloPrograma, so that
 * only a user's change runs pgEdicaoChange.
 */
#include "uAcompanhamento.h"

#include "data/Codigos.h"
#include "data/UDMPrincipal.h"
#include "framework/DBGrid.h"
#include "framework/Mensagem.h"

#include "framework/CurrencyEdit.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Movimento;

namespace {

// Grey for a box the user cannot type into; its text stays as dark as in an open box, so
// that the amounts shown there read well.
void cinza(QWidget *widget, bool grey)
{
    // The grey is taken from the program's palette, not the widget's, so a box's own colour
    // changes cannot leak into it.
    const QPalette program = QApplication::palette();
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, program.color(grey ? QPalette::Button : QPalette::Base));
    // A disabled box keeps its active text colour, so habilita(false) leaves amounts readable and
    // the spending box stays red.
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     palette.color(QPalette::Active, QPalette::Text));
    widget->setPalette(palette);
}

QLabel *rotulo(const QString &text, QWidget *buddy)
{
    // The label gets the buddy's parent, so it lives in the same page or group box; the buddy must
    // already have its parent.
    auto *label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

} // namespace

TfrmAcompanhamento::TfrmAcompanhamento(const QString &nomeJanela, QWidget *parent)
    : TfrmModeloPage(parent), TB_Cidade(DMPrincipal->IBDatabaseGeral, QStringLiteral("TB_Cidade")),
      TB_Total_Incentivo_Anual(DMPrincipal->IBDatabaseGeral,
                               QStringLiteral("TB_Total_Incentivo_Anual")),
      RL_ElencoMinimo_UF(DMPrincipal->IBDatabaseGeral, QStringLiteral("RL_ElencoMinimo_UF")),
      DsRL_ElencoMinimo_UF(this, &RL_ElencoMinimo_UF),
      Tb_Execucao_Fisica_Municipio(DMPrincipal->IBDatabaseGeral,
                                   QStringLiteral("Tb_Execucao_Fisica_Municipio")),
      DsTb_Execucao_Fisica_Municipio(this, &Tb_Execucao_Fisica_Municipio),
      Tb_Fonte_comprovacao_Municipio(DMPrincipal->IBDatabaseGeral,
                                     QStringLiteral("Tb_Fonte_comprovacao_Municipio")),
      DsTb_Fonte_comprovacao_Municipio(this, &Tb_Fonte_comprovacao_Municipio),
      m_nomeJanela(nomeJanela)
{
    // The other tabs are appended in the order of the calls below, so their indexes follow that
    // order.
    pgEdicao->setTabText(0, QStringLiteral("Identificação"));
    criaIdentificacao();
    criaMovimentacao();
    criaExecucaoFisica();
    criaFonteComprovacao();
    connect(pgEdicao, &QTabWidget::currentChanged, this, [this](int pagina) {
        // Programmatic changes made through mostraPagina are ignored; a user's change runs
        // pgEdicaoChange under executa.
        if (m_paginaPeloPrograma)
            return;
        executa([this, pagina] { pgEdicaoChange(pagina); });
    });
}

// ---------------------------------------------------------------------------------------------
// Layout

TCurrencyEdit *TfrmAcompanhamento::caixaValor(QWidget *parent, const QString &name, bool digitavel)
{
    auto *box = new TCurrencyEdit(parent);
    box->setObjectName(name);
    // A read-only box also loses the focus, so Tab skips it.
    if (!digitavel) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        cinza(box, true);
    }
    return box;
}

QList<TCurrencyEdit *> TfrmAcompanhamento::caixasDigitaveis() const
{
    // The seven amounts the user types; totals, balances and monthly incentives are never in this
    // list.
    return {EdtSaldoAnterior,    EdtRecAlocFederal, EdtRecAlocEstadual, EdtRecAlocMunicipal,
            EdtRecAlocRendAplic, EdtRecMedAloc,     EdtRecGastos};
}

void TfrmAcompanhamento::habilita(QWidget *widget, bool enabled)
{
    widget->setEnabled(enabled);
    // Greying follows the enabled state, so the two never disagree.
    cinza(widget, !enabled);
}

void TfrmAcompanhamento::criaIdentificacao()
{
    EdtAnoCompetencia = new QLineEdit(tbsprincipal);
    EdtAnoCompetencia->setObjectName(QStringLiteral("EdtAnoCompetencia"));
    EditUF = new QLineEdit(tbsprincipal);
    EditUF->setObjectName(QStringLiteral("EditUF"));
    CBMes = new QComboBox(tbsprincipal);
    CBMes->setObjectName(QStringLiteral("CBMes"));
    CBMes->setMinimumWidth(160);
    // Hidden, with the twelve month names in order; chave() finds CBMes's text in it to get the
    // month number.
    CBMesExtenso = new QComboBox(tbsprincipal);
    CBMesExtenso->setObjectName(QStringLiteral("CBMesExtenso"));
    CBMesExtenso->addItems(nomesMeses());
    CBMesExtenso->hide();
    EdtMunicipio = new QLineEdit(tbsprincipal);
    EdtMunicipio->setObjectName(QStringLiteral("EdtMunicipio"));
    EdtMunicipio->setMinimumWidth(360);
    // These three are filled by the program only.
    for (QLineEdit *e : {EdtAnoCompetencia, EditUF, EdtMunicipio}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        cinza(e, true);
    }
    EdtAnoCompetencia->setMaximumWidth(80);
    EditUF->setMaximumWidth(50);

    auto *form = new QFormLayout(tbsprincipal);
    form->setContentsMargins(24, 24, 24, 24);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(rotulo(QStringLiteral("Ano Competência"), EdtAnoCompetencia), EdtAnoCompetencia);
    form->addRow(rotulo(QStringLiteral("UF"), EditUF), EditUF);
    LblMunicipio = rotulo(QStringLiteral("Município"), EdtMunicipio);
    LblMunicipio->setObjectName(QStringLiteral("LblMunicipio"));
    form->addRow(LblMunicipio, EdtMunicipio);
    form->addRow(rotulo(QStringLiteral("Mês"), CBMes), CBMes);
}

void TfrmAcompanhamento::criaMovimentacao()
{
    tbsMovimentacaoFinanceira = new QWidget(pgEdicao);
    tbsMovimentacaoFinanceira->setObjectName(QStringLiteral("tbsMovimentacaoFinanceira"));
    pgEdicao->addTab(tbsMovimentacaoFinanceira, QStringLiteral("Movimentação Financeira"));
    QWidget *page = tbsMovimentacaoFinanceira;

    EdtSaldoAnterior = caixaValor(page, QStringLiteral("EdtSaldoAnterior"), true);
    auto *alocados = new QGroupBox(QStringLiteral("Recursos Financeiros Alocados"), page);
    EdtRecAlocFederal = caixaValor(alocados, QStringLiteral("EdtRecAlocFederal"), true);
    EdtRecAlocEstadual = caixaValor(alocados, QStringLiteral("EdtRecAlocEstadual"), true);
    EdtRecAlocMunicipal = caixaValor(alocados, QStringLiteral("EdtRecAlocMunicipal"), true);
    EdtRecAlocRendAplic = caixaValor(alocados, QStringLiteral("EdtRecAlocRendAplic"), true);
    auto *formAlocados = new QFormLayout(alocados);
    formAlocados->addRow(rotulo(QStringLiteral("Federal"), EdtRecAlocFederal), EdtRecAlocFederal);
    formAlocados->addRow(rotulo(QStringLiteral("Estadual"), EdtRecAlocEstadual),
                         EdtRecAlocEstadual);
    formAlocados->addRow(rotulo(QStringLiteral("Tesouro Municipal"), EdtRecAlocMunicipal),
                         EdtRecAlocMunicipal);
    formAlocados->addRow(rotulo(QStringLiteral("Rendimentos Aplicados"), EdtRecAlocRendAplic),
                         EdtRecAlocRendAplic);
    EdtRecMedAloc = caixaValor(page, QStringLiteral("EdtRecMedAloc"), true);
    EdtTotal = caixaValor(page, QStringLiteral("EdtTotal"), false);
    EdtRecGastos = caixaValor(page, QStringLiteral("EdtRecGastos"), true);
    // The red text survives later habilita calls, because cinza starts from the widget's own
    // palette and changes only the base colour and the disabled text.
    QPalette vermelho = EdtRecGastos->palette();
    vermelho.setColor(QPalette::Text, Qt::red);
    EdtRecGastos->setPalette(vermelho);
    EdtSaldoAtual = caixaValor(page, QStringLiteral("EdtSaldoAtual"), false);

    // Filled by abreIncentivoMensal with the year's incentives divided by 12.
    GrpMensal = new QGroupBox(QStringLiteral("Total Mensal dos Incentivos"), page);
    GrpMensal->setObjectName(QStringLiteral("GrpMensal"));
    EdtMensalFederal = caixaValor(GrpMensal, QStringLiteral("EdtMensalFederal"), false);
    EdtMensalEstadual = caixaValor(GrpMensal, QStringLiteral("EdtMensalEstadual"), false);
    EdtMensalMunicipal = caixaValor(GrpMensal, QStringLiteral("EdtMensalMunicipal"), false);
    auto *formMensal = new QFormLayout(GrpMensal);
    formMensal->addRow(rotulo(QStringLiteral("Federal"), EdtMensalFederal), EdtMensalFederal);
    formMensal->addRow(rotulo(QStringLiteral("Estadual"), EdtMensalEstadual), EdtMensalEstadual);
    formMensal->addRow(rotulo(QStringLiteral("Tesouro Municipal"), EdtMensalMunicipal),
                       EdtMensalMunicipal);

    auto *esquerda = new QFormLayout;
    esquerda->addRow(rotulo(QStringLiteral("Saldo Anterior (+)"), EdtSaldoAnterior),
                     EdtSaldoAnterior);
    esquerda->addRow(alocados);
    esquerda->addRow(rotulo(QStringLiteral("Recursos em Medicamentos Alocados ( Guia de Remessa )"),
                            EdtRecMedAloc),
                     EdtRecMedAloc);
    esquerda->addRow(rotulo(QStringLiteral("Total (+)"), EdtTotal), EdtTotal);
    esquerda->addRow(rotulo(QStringLiteral("Recursos Gastos (-)"), EdtRecGastos), EdtRecGastos);
    esquerda->addRow(rotulo(QStringLiteral("Saldo Atual (=)"), EdtSaldoAtual), EdtSaldoAtual);

    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(24);
    layout->addLayout(esquerda);
    auto *direita = new QVBoxLayout;
    direita->addWidget(GrpMensal);
    direita->addStretch();
    layout->addLayout(direita);
    layout->addStretch();
}

void TfrmAcompanhamento::criaExecucaoFisica()
{
    tbsExecucaoFisica = new QWidget(pgEdicao);
    tbsExecucaoFisica->setObjectName(QStringLiteral("tbsExecucaoFisica"));
    pgEdicao->addTab(tbsExecucaoFisica, QStringLiteral("Execução Física"));
    QWidget *page = tbsExecucaoFisica;
    DataSource *ds = &DsTb_Execucao_Fisica_Municipio;

    DBLookupComboBox2 = new TDBLookupComboBox(page);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setDataSource(ds);
    DBLookupComboBox2->setDataField(QStringLiteral("CO_SEQ_MEDICAMENTO"));
    DBLookupComboBox2->setListSource(&DsRL_ElencoMinimo_UF);
    DBLookupComboBox2->setKeyField(QStringLiteral("CO_MEDICAMENTO"));
    DBLookupComboBox2->setListField(QStringLiteral("DS_MEDICAMENTO"));
    DBLookupComboBox2->setMinimumWidth(420);
    // Captures page and ds by reference; used only while this function runs.
    auto dbEdit = [&](const QString &name, const QString &field) {
        auto *edit = new TDBEdit(page);
        edit->setObjectName(name);
        edit->setDataSource(ds);
        edit->setDataField(field);
        edit->setAlignment(Qt::AlignRight);
        return edit;
    };
    DBEdit2 = dbEdit(QStringLiteral("DBEdit2"), QStringLiteral("QT_MEDICAMENTO"));
    // At most nine digits of quantity.
    DBEdit2->setMaxLength(9);
    DBEdit1 = dbEdit(QStringLiteral("DBEdit1"), QStringLiteral("VL_UNITARIO"));
    DBEdit3 = dbEdit(QStringLiteral("DBEdit3"), QStringLiteral("VL_TOTAL"));
    // Wide enough for a unit price with its eight decimals and a total in the millions.
    const QFontMetrics metrics = DBEdit1->fontMetrics();
    DBEdit1->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("00.000,00000000")) + 16);
    DBEdit3->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("000.000.000,00")) + 16);
    // The total is never typed, so the box is disabled and greyed.
    DBEdit3->setEnabled(false);
    cinza(DBEdit3, true);
    DBStOrigem = new TDBRadioGroup(page);
    DBStOrigem->setObjectName(QStringLiteral("DBStOrigem"));
    DBStOrigem->setTitle(QStringLiteral("Origem"));
    DBStOrigem->setDataSource(ds);
    DBStOrigem->setDataField(QStringLiteral("ST_ORIGEM"));
    DBStOrigem->setItems({QStringLiteral("Estado"), QStringLiteral("Município")},
                         {comoTexto(OrigemCompra::Estado), comoTexto(OrigemCompra::Municipio)}, 2);
    // Focusing the group goes to the first QRadioButton that findChild finds.
    DBStOrigem->setFocusProxy(DBStOrigem->findChild<QRadioButton *>());

    DBGrid1 = new TDBGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(ds);
    DBGrid1->setMinimumHeight(220);

    EdtTotalElencoMinimo = caixaValor(page, QStringLiteral("EdtTotalElencoMinimo"), false);
    EdtPactuada = caixaValor(page, QStringLiteral("EdtPactuada"), false);
    EdtTotalGeralExecFis = caixaValor(page, QStringLiteral("EdtTotalGeralExecFis"), false);

    auto *topo = new QGridLayout;
    topo->addWidget(rotulo(QStringLiteral("Medicamento"), DBLookupComboBox2), 0, 0);
    topo->addWidget(DBLookupComboBox2, 1, 0);
    topo->addWidget(rotulo(QStringLiteral("Quantidade"), DBEdit2), 0, 1);
    topo->addWidget(DBEdit2, 1, 1);
    topo->addWidget(rotulo(QStringLiteral("Valor Unitário"), DBEdit1), 0, 2);
    topo->addWidget(DBEdit1, 1, 2);
    topo->addWidget(rotulo(QStringLiteral("Valor Total"), DBEdit3), 0, 3);
    topo->addWidget(DBEdit3, 1, 3);
    topo->addWidget(DBStOrigem, 0, 4, 2, 1);
    topo->setColumnStretch(0, 1);

    auto *totais = new QFormLayout;
    totais->addRow(
        rotulo(QStringLiteral("Total de Medicamentos do Elenco Mínimo"), EdtTotalElencoMinimo),
        EdtTotalElencoMinimo);
    totais->addRow(
        rotulo(QStringLiteral("Total dos Outros Medicamentos da Relação Pactuada"), EdtPactuada),
        EdtPactuada);
    totais->addRow(rotulo(QStringLiteral("Total Geral"), EdtTotalGeralExecFis),
                   EdtTotalGeralExecFis);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addLayout(totais);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(topo);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(rodape);
}

void TfrmAcompanhamento::criaFonteComprovacao()
{
    tbsFonteComprovacao = new QWidget(pgEdicao);
    tbsFonteComprovacao->setObjectName(QStringLiteral("tbsFonteComprovacao"));
    pgEdicao->addTab(tbsFonteComprovacao, QStringLiteral("Fonte de Comprovação"));
    QWidget *page = tbsFonteComprovacao;
    DataSource *ds = &DsTb_Fonte_comprovacao_Municipio;

    auto dbEdit = [&](const QString &name, const QString &field) {
        auto *edit = new TDBEdit(page);
        edit->setObjectName(name);
        edit->setDataSource(ds);
        edit->setDataField(field);
        return edit;
    };
    DBEdit4 = dbEdit(QStringLiteral("DBEdit4"), QStringLiteral("NU_FAVORECIDO"));
    DBEdit5 = dbEdit(QStringLiteral("DBEdit5"), QStringLiteral("NR_NUMERO_DOC"));
    DBEdit6 = dbEdit(QStringLiteral("DBEdit6"), QStringLiteral("VL_DOC"));
    DBEdit6->setAlignment(Qt::AlignRight);
    DBEdit7 = dbEdit(QStringLiteral("DBEdit7"), QStringLiteral("DT_DOC"));
    // The hint shows the expected day, month and year order.
    DBEdit7->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    DBTipoDocumento = new TDBRadioGroup(page);
    DBTipoDocumento->setObjectName(QStringLiteral("DBTipoDocumento"));
    DBTipoDocumento->setTitle(QStringLiteral("Tipo Documento"));
    DBTipoDocumento->setDataSource(ds);
    DBTipoDocumento->setDataField(QStringLiteral("ST_TIPO_DOC"));
    DBTipoFavorecido = new TDBRadioGroup(page);
    DBTipoFavorecido->setObjectName(QStringLiteral("DBTipoFavorecido"));
    DBTipoFavorecido->setTitle(QStringLiteral("Tipo Favorecido"));
    DBTipoFavorecido->setDataSource(ds);
    DBTipoFavorecido->setDataField(QStringLiteral("ST_TIPO_FAVORECIDO"));
    // Hidden for a deposit without the form moving under the user's eyes.
    QSizePolicy lugarGuardado = DBTipoFavorecido->sizePolicy();
    lugarGuardado.setRetainSizeWhenHidden(true);
    DBTipoFavorecido->setSizePolicy(lugarGuardado);

    DBGrid2 = new TDBGrid(page);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(ds);
    DBGrid2->setMinimumHeight(200);

    EdtTotalNF = caixaValor(page, QStringLiteral("EdtTotalNF"), false);
    EdtTotalEmpenho = caixaValor(page, QStringLiteral("EdtTotalEmpenho"), false);
    EdtTotalDeposito = caixaValor(page, QStringLiteral("EdtTotalDeposito"), false);
    EdtTotalGuiaRemessa = caixaValor(page, QStringLiteral("EdtTotalGuiaRemessa"), false);

    auto *campos = new QFormLayout;
    campos->addRow(rotulo(QStringLiteral("Identificação do Favorecido"), DBEdit4), DBEdit4);
    lblDocumento = rotulo(QStringLiteral("Identificação do Documento"), DBEdit5);
    campos->addRow(lblDocumento, DBEdit5);
    campos->addRow(rotulo(QStringLiteral("Valor"), DBEdit6), DBEdit6);
    campos->addRow(rotulo(QStringLiteral("Data"), DBEdit7), DBEdit7);
    auto *topo = new QHBoxLayout;
    topo->addLayout(campos);
    topo->addWidget(DBTipoDocumento);
    topo->addWidget(DBTipoFavorecido);
    topo->addStretch();

    auto *totais = new QGridLayout;
    // The four boxes side by side, each label in row 0 above its box in row 1.
    const QList<QPair<QString, TCurrencyEdit *>> caixas {
        {QStringLiteral("Total N. Fiscal"), EdtTotalNF},
        {QStringLiteral("Total Empenho"), EdtTotalEmpenho},
        {QStringLiteral("Total Depósito"), EdtTotalDeposito},
        {QStringLiteral("Total Guia Remessa"), EdtTotalGuiaRemessa}};
    for (int i = 0; i < caixas.size(); ++i) {
        totais->addWidget(rotulo(caixas[i].first, caixas[i].second), 0, i);
        totais->addWidget(caixas[i].second, 1, i);
    }

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(topo);
    layout->addWidget(DBGrid2, 1);
    layout->addLayout(totais);
}

void TfrmAcompanhamento::preencheTiposDocumento()
{
    QStringList documentos {QStringLiteral("Nota Fiscal"), QStringLiteral("Empenho"),
                            QStringLiteral("Depósito")};
    QStringList codigos {comoTexto(TipoDocumento::NotaFiscal), comoTexto(TipoDocumento::Empenho),
                         comoTexto(TipoDocumento::Deposito)};
    QStringList favorecidos {QStringLiteral("Distribuidora"), QStringLiteral("Drogaria/Farmácia"),
                             QStringLiteral("Industria Privada"),
                             QStringLiteral("Industria Pública")};
    // A municipal installation adds the remittance guide and the state health secretariat as party
    // type; a state one offers neither.
    if (municipal()) {
        documentos << QStringLiteral("Guia Remessa");
        codigos << comoTexto(TipoDocumento::GuiaRemessa);
        favorecidos << QStringLiteral("Sec. Est. de Saúde");
    }
    // The party kinds' codes are in the order of their names.
    QStringList tipos;
    for (qsizetype i = 0; i < favorecidos.size(); ++i)
        tipos << comoTexto(TipoFavorecido::todos[size_t(i)]);
    DBTipoDocumento->setItems(documentos, codigos);
    DBTipoFavorecido->setItems(favorecidos, tipos);
    // Set after setItems, so each proxy points at one of the current buttons.
    DBTipoDocumento->setFocusProxy(DBTipoDocumento->findChild<QRadioButton *>());
    DBTipoFavorecido->setFocusProxy(DBTipoFavorecido->findChild<QRadioButton *>());
}

QString TfrmAcompanhamento::titulo(bool comMes) const
{
    const QString espaco = QStringLiteral("   ");
    QString texto = m_nomeJanela
        + (municipal() ? QStringLiteral(" Municipal       Ano : ")
                       : QStringLiteral(" Estadual        Ano : "));
    // Then year and state, and with comMes the month as shown in CBMes.
    texto += EdtAnoCompetencia->text() + espaco + QStringLiteral("Estado : ") + EditUF->text();
    if (comMes)
        texto += espaco + QStringLiteral("Mes : ") + CBMes->currentText();
    if (municipal())
        texto += espaco + QStringLiteral("Município : ") + EdtMunicipio->text().left(30) + espaco
            + QStringLiteral("Pactuação : ")
            + TB_Cidade.findField(QStringLiteral("CO_FORMA_PACTUACAO"))->asString();
    return texto;
}

void TfrmAcompanhamento::FormClose()
{
    // The base FormClose runs only when the window closes on an item tab; on the identification
    // and movement tabs nothing is done here.
    if (paginaDeItens(pgEdicao->currentIndex()))
        TfrmModeloPage::FormClose();
}

// ---------------------------------------------------------------------------------------------
// Identification

ChaveMes TfrmAcompanhamento::chave() const
{
    // Month number is the position in CBMesExtenso plus one: "Março" at index 2 gives 3; an empty
    // choice gives 0, and a text not in the list gives -1 + 1 = 0 as well.
    return {EdtAnoCompetencia->text(), EditUF->text(), m_cidade,
            CBMes->currentText().isEmpty() ? 0
                                           : int(CBMesExtenso->findText(CBMes->currentText())) + 1};
}

void TfrmAcompanhamento::mostraValores(const ValoresMovimento &v)
{
    EdtSaldoAnterior->setValue(v.saldoAnterior);
    EdtRecAlocFederal->setValue(v.federal);
    EdtRecAlocEstadual->setValue(v.estadual);
    EdtRecAlocMunicipal->setValue(v.municipal);
    EdtRecAlocRendAplic->setValue(v.rendimentos);
    EdtRecMedAloc->setValue(v.medicamentos);
    EdtRecGastos->setValue(v.gastos);
    // EdtPactuada shows the stored totalOutros; EdtTotal and EdtSaldoAtual are not set here.
    EdtPactuada->setValue(v.totalOutros);
}

void TfrmAcompanhamento::zeraValores()
{
    // A default ValoresMovimento clears every amount; the two derived boxes are cleared
    // separately.
    mostraValores({});
    EdtTotal->setValue(0);
    EdtSaldoAtual->setValue(0);
}

void TfrmAcompanhamento::mostraPagina(int pagina)
{
    // The flag is on only while setCurrentIndex runs, so the currentChanged handler returns at
    // once; m_paginaAtual is updated afterwards.
    m_paginaPeloPrograma = true;
    pgEdicao->setCurrentIndex(pagina);
    m_paginaPeloPrograma = false;
    m_paginaAtual = pagina;
}

bool TfrmAcompanhamento::paginaDeItens(int pagina) const
{
    return pagina == ExecucaoFisica || pagina == FonteComprovacao;
}

Dataset *TfrmAcompanhamento::dadosDaPagina(int pagina)
{
    // Any page other than ExecucaoFisica gives the document data set; callers pass item pages
    // only.
    return pagina == ExecucaoFisica ? &Tb_Execucao_Fisica_Municipio
                                    : &Tb_Fonte_comprovacao_Municipio;
}

void TfrmAcompanhamento::preencheChave(Dataset &ds)
{
    const ChaveMes c = chave();
    ds.fieldByName(QStringLiteral("NU_ANO_COMPET"))->setValue(c.ano);
    ds.fieldByName(QStringLiteral("CO_UF"))->setValue(c.uf);
    ds.fieldByName(QStringLiteral("CO_CIDADE"))->setValue(c.cidade);
    // The month is written without a leading zero: month 3 is stored as "3".
    ds.fieldByName(QStringLiteral("NU_MES_COMPET"))->setValue(QString::number(c.mes));
}

void TfrmAcompanhamento::abreDoMes(Dataset &ds)
{
    const ChaveMes c = chave();
    // Closed first so the new parameters take effect when it opens again.
    ds.close();
    ds.setParam(QStringLiteral("NU_ANO_COMPET"), c.ano);
    ds.setParam(QStringLiteral("CO_UF"), c.uf);
    ds.setParam(QStringLiteral("CO_CIDADE"), c.cidade);
    ds.setParam(QStringLiteral("NU_MES_COMPET"), QString::number(c.mes));
    ds.open();
}

void TfrmAcompanhamento::Acumula_Execucao_Fisica()
{
    // Grid painting is off while the data set reopens and the totals are summed, then the cursor
    // returns to the first row.
    DBGrid1->setUpdatesEnabled(false);
    DMPrincipal->Tb_Elenco_Minimo.open();
    abreDoMes(Tb_Execucao_Fisica_Municipio);
    const TotaisExecucao t = totaisDaExecucao();
    EdtTotalElencoMinimo->setValue(t.elencoMinimo);
    EdtPactuada->setValue(t.outros);
    EdtTotalGeralExecFis->setValue(t.geral());
    DBGrid1->setUpdatesEnabled(true);
    Tb_Execucao_Fisica_Municipio.first();
}

void TfrmAcompanhamento::Acumula_Fonte_Comprovacao()
{
    DBGrid2->setUpdatesEnabled(false);
    abreDoMes(Tb_Fonte_comprovacao_Municipio);
    // Qualified because the member of the same name hides the namespace function; the result stays
    // in the member for later use.
    totaisComprovacao = Movimento::totaisComprovacao(DMPrincipal->IBDatabaseGeral, chave());
    EdtTotalNF->setValue(totaisComprovacao.notaFiscal);
    EdtTotalEmpenho->setValue(totaisComprovacao.empenho);
    EdtTotalDeposito->setValue(totaisComprovacao.deposito);
    EdtTotalGuiaRemessa->setValue(totaisComprovacao.guiaRemessa);
    DBGrid2->setUpdatesEnabled(true);
    Tb_Fonte_comprovacao_Municipio.first();
}

void TfrmAcompanhamento::abreIncentivoMensal()
{
    // Reopened each time with the year and state; a municipal installation also passes the city
    // key of TB_Cidade's current row.
    TB_Total_Incentivo_Anual.close();
    TB_Total_Incentivo_Anual.setParam(QStringLiteral("NU_ANO_COMPET"), EdtAnoCompetencia->text());
    TB_Total_Incentivo_Anual.setParam(QStringLiteral("co_uf"), EditUF->text());
    if (municipal())
        TB_Total_Incentivo_Anual.setParam(
            QStringLiteral("CO_SEQ_CIDADE"),
            TB_Cidade.findField(QStringLiteral("CO_SEQ_CIDADE"))->value());
    TB_Total_Incentivo_Anual.open();
    auto mensal = [this](const QString &coluna) {
        // No row gives 0; otherwise a twelfth of the year's amount, as 120000 gives 10000.
        return TB_Total_Incentivo_Anual.isEmpty()
            ? 0.0
            : TB_Total_Incentivo_Anual.findField(coluna)->asFloat() / 12;
    };
    EdtMensalFederal->setValue(mensal(QStringLiteral("VL_FEDERAL")));
    EdtMensalEstadual->setValue(mensal(QStringLiteral("VL_ESTADUAL")));
    EdtMensalMunicipal->setValue(mensal(QStringLiteral("VL_MUNICIPAL")));
}

// ---------------------------------------------------------------------------------------------
// Data sets

namespace {

void camposChave(Dataset &ds)
{
    // The four key columns of every item table: required and hidden from the grids.
    ds.addField(QStringLiteral("NU_ANO_COMPET"), FieldType::String, 4)
        .setRequired(true)
        .setVisible(false);
    ds.addField(QStringLiteral("CO_UF"), FieldType::String, 2).setRequired(true).setVisible(false);
    ds.addField(QStringLiteral("CO_CIDADE"), FieldType::Integer)
        .setRequired(true)
        .setVisible(false);
    ds.addField(QStringLiteral("NU_MES_COMPET"), FieldType::String, 2)
        .setRequired(true)
        .setVisible(false);
}

} // namespace

void TfrmAcompanhamento::defineExecucaoFisica(
    const QStringList &sql, const std::function<void(Dataset &)> &camposDoMedicamento)
{
    Dataset &ds = Tb_Execucao_Fisica_Municipio;
    ds.setSql(sql);
    camposChave(ds);
    // Fields are added in this order, with the caller's medicine fields between the medicine key
    // and the origin.
    ds.addField(QStringLiteral("CO_SEQ_MED"), FieldType::SmallInt).setVisible(false);
    ds.addField(QStringLiteral("CO_SEQ_MEDICAMENTO"), FieldType::SmallInt)
        .setRequired(true)
        .setVisible(false)
        .setDisplayLabel(QStringLiteral("Medicamento"));
    camposDoMedicamento(ds);
    ds.addField(QStringLiteral("ST_ORIGEM"), FieldType::String, 1)
        .setDisplayLabel(QStringLiteral("Origem"));
    ds.addField(QStringLiteral("VL_UNITARIO"), FieldType::Float)
        .setDisplayFormat(QStringLiteral("###,###,##0.00000000"))
        .setDisplayLabel(QStringLiteral("Valor Unitário"));
    ds.addField(QStringLiteral("QT_MEDICAMENTO"), FieldType::Integer)
        .setDisplayFormat(QStringLiteral("#,###,###,##0"))
        .setDisplayLabel(QStringLiteral("Qtde"));
    ds.addField(QStringLiteral("VL_TOTAL"), FieldType::Float)
        .setDisplayFormat(QStringLiteral("###,###,##0.00"))
        .setDisplayLabel(QStringLiteral("Valor Total"));
}

void TfrmAcompanhamento::defineFonteComprovacao()
{
    Dataset &ds = Tb_Fonte_comprovacao_Municipio;
    // The month's documents, ordered by document type, then by date.
    ds.setSql({QStringLiteral("select * from TB_FONTE_COMPROVACAO_MUNICIPIO"),
               QStringLiteral("where NU_ANO_COMPET = :NU_ANO_COMPET and"),
               QStringLiteral("CO_UF = :CO_UF and"), QStringLiteral("CO_CIDADE = :CO_CIDADE and"),
               QStringLiteral("NU_MES_COMPET = :NU_MES_COMPET"),
               QStringLiteral("order by st_tipo_doc, dt_doc")});
    camposChave(ds);
    ds.addField(QStringLiteral("CO_SEQ_DOC"), FieldType::SmallInt).setVisible(false);
    ds.addField(QStringLiteral("ST_TIPO_DOC"), FieldType::String, 1)
        .setDisplayLabel(QStringLiteral("Tipo"));
    // Fourteen characters: the digits of a CNPJ once favorecidoDigitado has stripped its mask.
    ds.addField(QStringLiteral("NU_FAVORECIDO"), FieldType::String, 14)
        .setDisplayLabel(QStringLiteral("Identificação Favorecido"));
    ds.addField(QStringLiteral("NR_NUMERO_DOC"), FieldType::String, 20)
        .setDisplayLabel(QStringLiteral("Número do Documento"));
    ds.addField(QStringLiteral("ST_TIPO_FAVORECIDO"), FieldType::String, 1).setVisible(false);
    ds.addField(QStringLiteral("DT_DOC"), FieldType::Date).setDisplayLabel(QStringLiteral("Data"));
    ds.addField(QStringLiteral("VL_DOC"), FieldType::Float)
        .setDisplayFormat(QStringLiteral(",##0.00"))
        .setDisplayLabel(QStringLiteral("Valor"));
}

// ---------------------------------------------------------------------------------------------
// Opening

void TfrmAcompanhamento::abreDados()
{
    pnAjuda->hide();
    cbEsconde->hide();
    DMPrincipal->TB_Parametro_TOLVE.open();
    DMPrincipal->Tb_Elenco_Minimo.open();
    // Both look-ups take their parameters from DsParametro_MEDRA as master source.
    RL_ElencoMinimo_UF.setMasterSource(&DMPrincipal->DsParametro_MEDRA);
    RL_ElencoMinimo_UF.open();
    // One row: the city of the given state and key with its pactuation form, sorted by name.
    TB_Cidade.setSql(
        {QStringLiteral("SELECT TB_CIDADE_PACTUACAO.CO_UF,"),
         QStringLiteral("TB_CIDADE.CO_SEQ_CIDADE,"), QStringLiteral("TB_CIDADE.NO_CIDADE,"),
         QStringLiteral("tb_cidade_pactuacao.co_forma_pactuacao"), QStringLiteral("FROM TB_CIDADE"),
         QStringLiteral("RIGHT OUTER JOIN TB_CIDADE_PACTUACAO ON (TB_CIDADE.CO_SEQ_CIDADE "
                        "= TB_CIDADE_PACTUACAO.CO_CIDADE)"),
         QStringLiteral("WHERE "), QStringLiteral("TB_CIDADE.CO_UF = :CO_UF and"),
         QStringLiteral("TB_CIDADE.CO_SEQ_CIDADE = :CO_CIDADE"),
         QStringLiteral("order by no_cidade")});
    TB_Cidade.setMasterSource(&DMPrincipal->DsParametro_MEDRA);
    TB_Cidade.open();
    // The installation's city; the key and the title depend on it.
    m_cidade = DMPrincipal->cidade();
}

void TfrmAcompanhamento::mostraMunicipio(const QString &ano, int cidade)
{
    TB_Cidade.close();
    // Detached from the master, so the state and the chosen city can be set by hand.
    TB_Cidade.setMasterSource(nullptr);
    TB_Cidade.setParam(QStringLiteral("CO_UF"), DMPrincipal->uf());
    TB_Cidade.setParam(QStringLiteral("CO_CIDADE"), cidade);
    TB_Cidade.open();
    m_cidade = cidade;
    mostraInstalacao();
    // Set after mostraInstalacao, which writes the competence year of DMPrincipal and would
    // otherwise replace this year.
    EdtAnoCompetencia->setText(ano);
}

void TfrmAcompanhamento::mostraInstalacao()
{
    EdtMunicipio->setText(TB_Cidade.findField(QStringLiteral("NO_CIDADE"))->asString());
    // The municipality is shown only for a municipal installation.
    LblMunicipio->setVisible(municipal());
    EdtMunicipio->setVisible(municipal());

    QStringList total {
        QStringLiteral("select sum(vl_federal) vl_federal,"),
        QStringLiteral("sum(vl_estadual) vl_estadual,"),
        QStringLiteral("sum(vl_municipal) vl_municipal from TB_TOTAL_INCENTIVO_ANUAL"),
        QStringLiteral("where NU_ANO_COMPET = :NU_ANO_COMPET"),
        QStringLiteral("and CO_UF = :co_uf")};
    // A municipal installation sums its own city's rows; a state one sums every row of the state
    // for the year.
    if (municipal())
        total << QStringLiteral("and CO_CIDADE = :CO_SEQ_CIDADE")
              << QStringLiteral("group by nu_ano_compet, co_uf, co_cidade");
    else
        total << QStringLiteral("group by nu_ano_compet, co_uf");
    TB_Total_Incentivo_Anual.setSql(total);

    // Through mostraPagina, so showing the identification does not run pgEdicaoChange.
    mostraPagina(Identificacao);
    EditUF->setText(DMPrincipal->uf());
    EdtAnoCompetencia->setText(DMPrincipal->anoCompetencia());
    // Rebuilt each time, because municipal() decides whether the remittance guide and the
    // secretariat are offered.
    preencheTiposDocumento();
}
