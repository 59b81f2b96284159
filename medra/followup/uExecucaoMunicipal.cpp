#include "uExecucaoMunicipal.h"

#include "data/UDMPrincipal.h"
#include "framework/DBGrid.h"
#include "framework/Mensagem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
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

const QString msgGravacao = QStringLiteral("Problema na Gravação !! ... operação cancelada");
const QString msgRegravacao
    = QStringLiteral("Problema na ReGravação - Movimentação!! ... operação cancelada");
const QString msgConfirma = QStringLiteral("Confirma a gravação do registro ?");
const QString zeros = QStringLiteral("00000000000000");

// Grey for a box the user cannot type into.
void cinza(QWidget *widget, bool grey)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base,
                     QApplication::palette().color(grey ? QPalette::Button : QPalette::Base));
    widget->setPalette(palette);
}

void habilita(QWidget *widget, bool enabled)
{
    widget->setEnabled(enabled);
    cinza(widget, !enabled);
}

QLabel *rotulo(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

qint64 centavos(double valor)
{
    return std::llround(valor * 100.0);
}

} // namespace

TfrmExecucaoMunicipal::TfrmExecucaoMunicipal(QWidget *parent)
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
      DsTb_Fonte_comprovacao_Municipio(this, &Tb_Fonte_comprovacao_Municipio)
{
    setObjectName(QStringLiteral("frmExecucaoMunicipal"));
    setWindowTitle(QStringLiteral("Acompanhamento Municipal"));
    CheckDoc1 = new TCheckDoc(this);
    CheckDoc1->setObjectName(QStringLiteral("CheckDoc1"));
    CheckDoc1->setMode(TCheckDoc::moCGC);

    ToolButton1 = new QToolButton(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("&Fecha Movimento"));
    ToolButton1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ToolButton1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolButton1->setAutoRaise(true);
    ToolButton1->setFocusPolicy(Qt::NoFocus);
    auto *bar = static_cast<QBoxLayout *>(ToolBar1->layout());
    bar->insertWidget(bar->count() - 1, ToolButton1);
    for (QToolButton *b : ToolBar1->findChildren<QToolButton *>())
        b->setMinimumWidth(98);
    BbtExcluir->show();
    connect(ToolButton1, &QToolButton::clicked, this,
            [this] { executa([this] { ToolButton1Click(); }); });

    pgEdicao->setTabText(0, QStringLiteral("Identificação"));
    criaIdentificacao();
    criaMovimentacao();
    criaExecucaoFisica();
    criaFonteComprovacao();
    defineExecucaoFisica();
    defineFonteComprovacao();
    connect(pgEdicao, &QTabWidget::currentChanged, this, [this](int pagina) {
        if (m_paginaPeloPrograma)
            return;
        executa([this, pagina] { pgEdicaoChange(pagina); });
    });
    executa([this] { FormCreate(); });
}

// ---------------------------------------------------------------------------------------------
// Layout

QDoubleSpinBox *TfrmExecucaoMunicipal::caixaValor(QWidget *parent, const QString &name,
                                                  bool digitavel)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(2);
    // Negative amounts can be typed so that they are refused with a message.
    box->setRange(-999999999999.99, 999999999999.99);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setGroupSeparatorShown(true);
    box->setMinimumWidth(150);
    if (digitavel) {
        connect(box, &QDoubleSpinBox::valueChanged, this,
                [this, box] { executa([this, box] { EdtSaldoAnteriorChange(box); }); });
    } else {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        cinza(box, true);
    }
    return box;
}

void TfrmExecucaoMunicipal::criaIdentificacao()
{
    EdtAnoCompetencia = new QLineEdit(tbsprincipal);
    EdtAnoCompetencia->setObjectName(QStringLiteral("EdtAnoCompetencia"));
    EditUF = new QLineEdit(tbsprincipal);
    EditUF->setObjectName(QStringLiteral("EditUF"));
    CBMes = new QComboBox(tbsprincipal);
    CBMes->setObjectName(QStringLiteral("CBMes"));
    CBMes->setMinimumWidth(160);
    CBMesExtenso = new QComboBox(tbsprincipal);
    CBMesExtenso->setObjectName(QStringLiteral("CBMesExtenso"));
    CBMesExtenso->addItems(nomesMeses());
    CBMesExtenso->hide();
    EdtMunicipio = new QLineEdit(tbsprincipal);
    EdtMunicipio->setObjectName(QStringLiteral("EdtMunicipio"));
    EdtMunicipio->setMinimumWidth(360);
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

void TfrmExecucaoMunicipal::criaMovimentacao()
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
    QPalette vermelho = EdtRecGastos->palette();
    vermelho.setColor(QPalette::Text, Qt::red);
    EdtRecGastos->setPalette(vermelho);
    EdtSaldoAtual = caixaValor(page, QStringLiteral("EdtSaldoAtual"), false);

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

void TfrmExecucaoMunicipal::criaExecucaoFisica()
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
    auto dbEdit = [&](const QString &name, const QString &field) {
        auto *edit = new TDBEdit(page);
        edit->setObjectName(name);
        edit->setDataSource(ds);
        edit->setDataField(field);
        edit->setAlignment(Qt::AlignRight);
        edit->installEventFilter(this);
        return edit;
    };
    DBEdit2 = dbEdit(QStringLiteral("DBEdit2"), QStringLiteral("QT_MEDICAMENTO"));
    DBEdit2->setMaxLength(9);
    DBEdit1 = dbEdit(QStringLiteral("DBEdit1"), QStringLiteral("VL_UNITARIO"));
    DBEdit3 = dbEdit(QStringLiteral("DBEdit3"), QStringLiteral("VL_TOTAL"));
    DBEdit3->setEnabled(false);
    cinza(DBEdit3, true);
    DBStOrigem = new TDBRadioGroup(page);
    DBStOrigem->setObjectName(QStringLiteral("DBStOrigem"));
    DBStOrigem->setTitle(QStringLiteral("Origem"));
    DBStOrigem->setDataSource(ds);
    DBStOrigem->setDataField(QStringLiteral("ST_ORIGEM"));
    DBStOrigem->setItems({QStringLiteral("Estado"), QStringLiteral("Município")},
                         {QStringLiteral("E"), QStringLiteral("M")}, 2);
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

void TfrmExecucaoMunicipal::criaFonteComprovacao()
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
        edit->installEventFilter(this);
        return edit;
    };
    DBEdit4 = dbEdit(QStringLiteral("DBEdit4"), QStringLiteral("NU_FAVORECIDO"));
    DBEdit5 = dbEdit(QStringLiteral("DBEdit5"), QStringLiteral("NR_NUMERO_DOC"));
    DBEdit6 = dbEdit(QStringLiteral("DBEdit6"), QStringLiteral("VL_DOC"));
    DBEdit6->setAlignment(Qt::AlignRight);
    DBEdit7 = dbEdit(QStringLiteral("DBEdit7"), QStringLiteral("DT_DOC"));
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
    campos->addRow(rotulo(QStringLiteral("Identificação do Documento"), DBEdit5), DBEdit5);
    campos->addRow(rotulo(QStringLiteral("Valor"), DBEdit6), DBEdit6);
    campos->addRow(rotulo(QStringLiteral("Data"), DBEdit7), DBEdit7);
    auto *topo = new QHBoxLayout;
    topo->addLayout(campos);
    topo->addWidget(DBTipoDocumento);
    topo->addWidget(DBTipoFavorecido);
    topo->addStretch();

    auto *totais = new QGridLayout;
    const QList<QPair<QString, QDoubleSpinBox *>> caixas {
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

// ---------------------------------------------------------------------------------------------
// Data sets

void TfrmExecucaoMunicipal::defineExecucaoFisica()
{
    Dataset &ds = Tb_Execucao_Fisica_Municipio;
    ds.setSql({QStringLiteral("select * from TB_EXECUCAO_FISICA_MUNICIPIO"),
               QStringLiteral("where NU_ANO_COMPET = :NU_ANO_COMPET and"),
               QStringLiteral("CO_UF = :CO_UF and"), QStringLiteral("CO_CIDADE = :CO_CIDADE and"),
               QStringLiteral("NU_MES_COMPET = :NU_MES_COMPET")});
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
    ds.addField(QStringLiteral("CO_SEQ_MED"), FieldType::SmallInt).setVisible(false);
    ds.addField(QStringLiteral("CO_SEQ_MEDICAMENTO"), FieldType::SmallInt)
        .setRequired(true)
        .setVisible(false)
        .setDisplayLabel(QStringLiteral("Medicamento"));
    Dataset *elenco = &DMPrincipal->Tb_Elenco_Minimo;
    ds.addField(QStringLiteral("Medicamento"), FieldType::String, 50)
        .setLookup(elenco, QStringLiteral("CO_SEQ_MEDICAMENTO"), QStringLiteral("DS_MEDICAMENTO"),
                   QStringLiteral("CO_SEQ_MEDICAMENTO"))
        .setDisplayLabel(QStringLiteral("Medicamento"));
    ds.addField(QStringLiteral("ElencoMinimo"), FieldType::String, 1)
        .setLookup(elenco, QStringLiteral("CO_SEQ_MEDICAMENTO"), QStringLiteral("ST_ELENCO_MINIMO"),
                   QStringLiteral("CO_SEQ_MEDICAMENTO"))
        .setDisplayLabel(QStringLiteral("Elenco Mín"));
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
    ds.setUpdateSql(UpdateSql::forTable(
        QStringLiteral("TB_EXECUCAO_FISICA_MUNICIPIO"),
        {QStringLiteral("NU_ANO_COMPET"), QStringLiteral("CO_UF"), QStringLiteral("CO_CIDADE"),
         QStringLiteral("NU_MES_COMPET"), QStringLiteral("CO_SEQ_MED"),
         QStringLiteral("CO_SEQ_MEDICAMENTO"), QStringLiteral("QT_MEDICAMENTO"),
         QStringLiteral("VL_UNITARIO"), QStringLiteral("VL_TOTAL"), QStringLiteral("ST_ORIGEM")},
        {QStringLiteral("NU_ANO_COMPET"), QStringLiteral("CO_UF"), QStringLiteral("CO_CIDADE"),
         QStringLiteral("NU_MES_COMPET"), QStringLiteral("CO_SEQ_MED")}));
    ds.onNewRecord = [this](Dataset &d) {
        preencheChave(d);
        d.fieldByName(QStringLiteral("ST_ORIGEM"))
            ->setValue(municipal() ? QStringLiteral("M") : QStringLiteral("E"));
    };
    connect(&DsTb_Execucao_Fisica_Municipio, &DataSource::stateChanged, this,
            [this] { estadoDosItens(Tb_Execucao_Fisica_Municipio); });
}

void TfrmExecucaoMunicipal::defineFonteComprovacao()
{
    Dataset &ds = Tb_Fonte_comprovacao_Municipio;
    ds.setSql({QStringLiteral("select * from TB_FONTE_COMPROVACAO_MUNICIPIO"),
               QStringLiteral("where NU_ANO_COMPET = :NU_ANO_COMPET and"),
               QStringLiteral("CO_UF = :CO_UF and"), QStringLiteral("CO_CIDADE = :CO_CIDADE and"),
               QStringLiteral("NU_MES_COMPET = :NU_MES_COMPET"),
               QStringLiteral("order by st_tipo_doc, dt_doc")});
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
    ds.addField(QStringLiteral("CO_SEQ_DOC"), FieldType::SmallInt).setVisible(false);
    ds.addField(QStringLiteral("ST_TIPO_DOC"), FieldType::String, 1)
        .setDisplayLabel(QStringLiteral("Tipo"));
    ds.addField(QStringLiteral("NU_FAVORECIDO"), FieldType::String, 14)
        .setDisplayLabel(QStringLiteral("Identificação Favorecido"));
    ds.addField(QStringLiteral("NR_NUMERO_DOC"), FieldType::String, 20)
        .setDisplayLabel(QStringLiteral("Número do Documento"));
    ds.addField(QStringLiteral("ST_TIPO_FAVORECIDO"), FieldType::String, 1).setVisible(false);
    ds.addField(QStringLiteral("DT_DOC"), FieldType::Date).setDisplayLabel(QStringLiteral("Data"));
    ds.addField(QStringLiteral("VL_DOC"), FieldType::Float)
        .setDisplayFormat(QStringLiteral(",##0.00"))
        .setDisplayLabel(QStringLiteral("Valor"));
    ds.setUpdateSql(UpdateSql::forTable(
        QStringLiteral("TB_FONTE_COMPROVACAO_MUNICIPIO"),
        {QStringLiteral("NU_ANO_COMPET"), QStringLiteral("CO_UF"), QStringLiteral("CO_CIDADE"),
         QStringLiteral("NU_MES_COMPET"), QStringLiteral("CO_SEQ_DOC"),
         QStringLiteral("ST_TIPO_DOC"), QStringLiteral("NU_FAVORECIDO"),
         QStringLiteral("NR_NUMERO_DOC"), QStringLiteral("ST_TIPO_FAVORECIDO"),
         QStringLiteral("DT_DOC"), QStringLiteral("VL_DOC")},
        {QStringLiteral("NU_ANO_COMPET"), QStringLiteral("CO_UF"), QStringLiteral("CO_CIDADE"),
         QStringLiteral("NU_MES_COMPET"), QStringLiteral("CO_SEQ_DOC")}));
    ds.onNewRecord = [this](Dataset &d) { preencheChave(d); };
    connect(&DsTb_Fonte_comprovacao_Municipio, &DataSource::stateChanged, this,
            [this] { estadoDosItens(Tb_Fonte_comprovacao_Municipio); });
    connect(&DsTb_Fonte_comprovacao_Municipio, &DataSource::fieldChanged, this, [this](Field *f) {
        if (f->fieldName() == QLatin1String("ST_TIPO_DOC"))
            executa([this] { DBTipoDocumentoChange(); });
    });
    connect(&DsTb_Fonte_comprovacao_Municipio, &DataSource::recordChanged, this, [this] {
        const Field *tipo = Tb_Fonte_comprovacao_Municipio.findField(QStringLiteral("ST_TIPO_DOC"));
        const bool deposito
            = Tb_Fonte_comprovacao_Municipio.recNo() >= 0 && tipo->asString() == QLatin1String("D");
        DBTipoFavorecido->setVisible(!deposito);
    });
}

void TfrmExecucaoMunicipal::preencheTiposDocumento()
{
    QStringList documentos {QStringLiteral("Nota Fiscal"), QStringLiteral("Empenho"),
                            QStringLiteral("Depósito")};
    QStringList codigos {QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("D")};
    QStringList favorecidos {QStringLiteral("Distribuidora"), QStringLiteral("Drogaria/Farmácia"),
                             QStringLiteral("Industria Privada"),
                             QStringLiteral("Industria Pública")};
    if (municipal()) {
        documentos << QStringLiteral("Guia Remessa");
        codigos << QStringLiteral("G");
        favorecidos << QStringLiteral("Sec. Est. de Saúde");
    }
    QStringList tipos;
    for (int i = 1; i <= favorecidos.size(); ++i)
        tipos << QString::number(i);
    DBTipoDocumento->setItems(documentos, codigos);
    DBTipoFavorecido->setItems(favorecidos, tipos);
    DBTipoDocumento->setFocusProxy(DBTipoDocumento->findChild<QRadioButton *>());
    DBTipoFavorecido->setFocusProxy(DBTipoFavorecido->findChild<QRadioButton *>());
}

// ---------------------------------------------------------------------------------------------
// Opening and showing

void TfrmExecucaoMunicipal::FormCreate()
{
    pnAjuda->hide();
    cbEsconde->hide();
    Dataset &parametro = DMPrincipal->TB_Parametro_TOLVE;
    parametro.open();
    DMPrincipal->Tb_Elenco_Minimo.open();
    RL_ElencoMinimo_UF.setSql({QStringLiteral("select RL.*, EL.DS_MEDICAMENTO"),
                               QStringLiteral(" from RL_ELENCOMINIMO_UF RL,TB_ELENCO_MINIMO EL"),
                               QStringLiteral("WHERE RL.CO_UF = :CO_UF AND"),
                               QStringLiteral("RL.CO_MEDICAMENTO = EL.CO_SEQ_MEDICAMENTO"),
                               QStringLiteral("order by EL.DS_MEDICAMENTO")});
    RL_ElencoMinimo_UF.setMasterSource(&DMPrincipal->DsParametro_MEDRA);
    RL_ElencoMinimo_UF.open();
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
    m_cidade = DMPrincipal->cidade();
    if (municipal() && TB_Cidade.isEmpty()) {
        m_semPactuacao = true;
        Mensagem::informa(QStringLiteral("Município sem pactuação"));
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    EdtMunicipio->setText(TB_Cidade.findField(QStringLiteral("NO_CIDADE"))->asString());
    LblMunicipio->setVisible(municipal());
    EdtMunicipio->setVisible(municipal());

    QStringList total {
        QStringLiteral("select sum(vl_federal) vl_federal,"),
        QStringLiteral("sum(vl_estadual) vl_estadual,"),
        QStringLiteral("sum(vl_municipal) vl_municipal from TB_TOTAL_INCENTIVO_ANUAL"),
        QStringLiteral("where NU_ANO_COMPET = :NU_ANO_COMPET"),
        QStringLiteral("and CO_UF = :co_uf")};
    if (municipal())
        total << QStringLiteral("and CO_CIDADE = :CO_SEQ_CIDADE")
              << QStringLiteral("group by nu_ano_compet, co_uf, co_cidade");
    else
        total << QStringLiteral("group by nu_ano_compet, co_uf");
    TB_Total_Incentivo_Anual.setSql(total);

    mostraPagina(Identificacao);
    EditUF->setText(DMPrincipal->uf());
    EdtAnoCompetencia->setText(DMPrincipal->anoCompetencia());
    for (QToolButton *b : {BbtInserir, BbtGravar, BbtCancelar, BbtExcluir})
        b->setEnabled(false);
    preencheTiposDocumento();
}

QString TfrmExecucaoMunicipal::titulo(bool comMes) const
{
    const QString espaco = QStringLiteral("   ");
    QString texto = municipal() ? QStringLiteral("Acompanhamento Municipal       Ano : ")
                                : QStringLiteral("Acompanhamento Estadual        Ano : ");
    texto += EdtAnoCompetencia->text() + espaco + QStringLiteral("Estado : ") + EditUF->text();
    if (comMes)
        texto += espaco + QStringLiteral("Mes : ") + CBMes->currentText();
    if (municipal())
        texto += espaco + QStringLiteral("Município : ") + EdtMunicipio->text().left(30) + espaco
            + QStringLiteral("Pactuação : ")
            + TB_Cidade.findField(QStringLiteral("CO_FORMA_PACTUACAO"))->asString();
    return texto;
}

void TfrmExecucaoMunicipal::FormShow()
{
    if (m_semPactuacao)
        return;
    lbTituloAjuda->setText(municipal() ? QStringLiteral("Acompanhamento Municipal")
                                       : QStringLiteral("Acompanhamento Estadual"));
    setWindowTitle(titulo(false));
    iniciaIdentificacao();
}

void TfrmExecucaoMunicipal::FormClose()
{
    if (paginaDeItens(pgEdicao->currentIndex()))
        TfrmModeloPage::FormClose();
}

// ---------------------------------------------------------------------------------------------
// Identification

ChaveMes TfrmExecucaoMunicipal::chave() const
{
    return {EdtAnoCompetencia->text(), EditUF->text(), m_cidade,
            CBMes->currentText().isEmpty() ? 0
                                           : int(CBMesExtenso->findText(CBMes->currentText())) + 1};
}

ValoresMovimento TfrmExecucaoMunicipal::valores() const
{
    ValoresMovimento v;
    v.saldoAnterior = EdtSaldoAnterior->value();
    v.federal = EdtRecAlocFederal->value();
    v.estadual = EdtRecAlocEstadual->value();
    v.municipal = EdtRecAlocMunicipal->value();
    v.rendimentos = EdtRecAlocRendAplic->value();
    v.medicamentos = EdtRecMedAloc->value();
    v.gastos = EdtRecGastos->value();
    return v;
}

void TfrmExecucaoMunicipal::mostraValores(const ValoresMovimento &v)
{
    EdtSaldoAnterior->setValue(v.saldoAnterior);
    EdtRecAlocFederal->setValue(v.federal);
    EdtRecAlocEstadual->setValue(v.estadual);
    EdtRecAlocMunicipal->setValue(v.municipal);
    EdtRecAlocRendAplic->setValue(v.rendimentos);
    EdtRecMedAloc->setValue(v.medicamentos);
    EdtRecGastos->setValue(v.gastos);
    EdtPactuada->setValue(v.totalOutros);
}

void TfrmExecucaoMunicipal::zeraValores()
{
    mostraValores({});
    EdtTotal->setValue(0);
    EdtSaldoAtual->setValue(0);
}

void TfrmExecucaoMunicipal::mostraPagina(int pagina)
{
    m_paginaPeloPrograma = true;
    pgEdicao->setCurrentIndex(pagina);
    m_paginaPeloPrograma = false;
    m_paginaAtual = pagina;
}

bool TfrmExecucaoMunicipal::paginaDeItens(int pagina) const
{
    return pagina == ExecucaoFisica || pagina == FonteComprovacao;
}

void TfrmExecucaoMunicipal::iniciaIdentificacao()
{
    // The item pages show the rows of one month: a new identification lets them go.
    dtsEdicao->setDataset(nullptr);
    Tb_Execucao_Fisica_Municipio.close();
    Tb_Fonte_comprovacao_Municipio.close();
    CBMes->clear();
    zeraValores();
    mostraPagina(Identificacao);
    CBMes->setFocus();
    NovaIdentificacao();
    BbtInserir->setEnabled(true);
    for (QToolButton *b : {BbtExcluir, BbtGravar, BbtCancelar})
        b->setEnabled(false);
}

void TfrmExecucaoMunicipal::NovaIdentificacao()
{
    ChaveMes instalacao = chave();
    instalacao.mes = 0;
    const Movimento::Identificacao id
        = Movimento::NovaIdentificacao(DMPrincipal->IBDatabaseGeral, instalacao);
    SaldoInicialPendente = id.saldoInicialPendente;
    SaldoCalculado = id.saldoCalculado;
    CBMes->clear();
    if (id.anoCompleto) {
        Mensagem::informa(QStringLiteral("Informações completas para este ano"));
        return;
    }
    for (int mes : id.meses)
        CBMes->addItem(nomesMeses().at(mes - 1));
    if (id.meses.size() != 1) {
        CBMes->setCurrentIndex(-1);
        return;
    }
    CBMes->setCurrentIndex(0);
    zeraValores();
    if (id.valores)
        mostraValores(*id.valores);
    else
        EdtSaldoAnterior->setValue(SaldoCalculado);
    BbtInserir->setEnabled(false);
    BbtGravar->setEnabled(true);
    BbtCancelar->setEnabled(true);
}

void TfrmExecucaoMunicipal::pgEdicaoChange(int pagina)
{
    const int anterior = m_paginaAtual;
    if (paginaDeItens(anterior) && !BbtInserir->isEnabled()) {
        Mensagem::informa(QStringLiteral("Mudança não permitida ... Atualização pendente !!"));
        mostraPagina(anterior);
        return;
    }
    m_paginaAtual = pagina;
    if (CBMes->currentText().isEmpty()) {
        mostraPagina(Identificacao);
        CBMes->setFocus();
        return;
    }
    GrpMensal->setVisible(municipal());
    setWindowTitle(titulo(true));
    if (pagina == Identificacao) {
        lbAjuda->setText(QStringLiteral("Identificação"));
        BbtGravar->setEnabled(false);
        return;
    }
    BbtGravar->setEnabled(true);
    if (pagina == Movimentacao)
        preparaMovimentacao();
    else if (gravaAntesDosItens())
        pagina == ExecucaoFisica ? preparaExecucaoFisica() : preparaFonteComprovacao();
}

// ---------------------------------------------------------------------------------------------
// Financial movement

void TfrmExecucaoMunicipal::EdtSaldoAnteriorChange(QDoubleSpinBox *box)
{
    if (box->value() < 0) {
        Mensagem::informa(QStringLiteral("Valor Negativo não permitido"));
        const QSignalBlocker blocker(box);
        box->setValue(m_anterior.value(box));
        box->setFocus();
        return;
    }
    m_anterior[box] = box->value();
    const ValoresMovimento v = valores();
    EdtTotal->setValue(v.total());
    EdtSaldoAtual->setValue(v.saldoAtual());
    if (!BbtGravar->isEnabled()) {
        BbtInserir->setEnabled(false);
        for (QToolButton *b : {BbtGravar, BbtCancelar, BbtSair})
            b->setEnabled(true);
    }
}

bool TfrmExecucaoMunicipal::gastosExcedemTotal()
{
    if (centavos(EdtTotal->value()) >= centavos(EdtRecGastos->value()))
        return false;
    Mensagem::informa(QStringLiteral("Recursos Gastos não pode ser maior que o Total Alocado"));
    return true;
}

void TfrmExecucaoMunicipal::preparaMovimentacao()
{
    lbAjuda->setText(QStringLiteral("Movimentação Financeira"));
    BbtExcluir->setEnabled(false);
    TB_Total_Incentivo_Anual.close();
    TB_Total_Incentivo_Anual.setParam(QStringLiteral("NU_ANO_COMPET"), EdtAnoCompetencia->text());
    TB_Total_Incentivo_Anual.setParam(QStringLiteral("co_uf"), EditUF->text());
    if (municipal())
        TB_Total_Incentivo_Anual.setParam(
            QStringLiteral("CO_SEQ_CIDADE"),
            TB_Cidade.findField(QStringLiteral("CO_SEQ_CIDADE"))->value());
    TB_Total_Incentivo_Anual.open();

    if (SaldoInicialPendente) {
        habilita(EdtSaldoAnterior, true);
        EdtSaldoAnterior->setFocus();
    } else if (primeiroMesEmAberto(DMPrincipal->IBDatabaseGeral, chave())) {
        habilita(EdtSaldoAnterior, true);
    } else {
        habilita(EdtSaldoAnterior, false);
        EdtSaldoAnterior->setValue(SaldoCalculado);
    }

    auto mensal = [this](const QString &coluna) {
        return TB_Total_Incentivo_Anual.isEmpty()
            ? 0.0
            : TB_Total_Incentivo_Anual.findField(coluna)->asFloat() / 12;
    };
    EdtMensalFederal->setValue(mensal(QStringLiteral("VL_FEDERAL")));
    EdtMensalEstadual->setValue(mensal(QStringLiteral("VL_ESTADUAL")));
    EdtMensalMunicipal->setValue(mensal(QStringLiteral("VL_MUNICIPAL")));
    for (QWidget *box : {EdtRecAlocFederal, EdtRecAlocEstadual, EdtRecAlocMunicipal, EdtRecMedAloc})
        habilita(box, true);
}

bool TfrmExecucaoMunicipal::GravaMovimentacao()
{
    const QString erro = Movimento::GravaMovimentacao(DMPrincipal->IBDatabaseGeral, chave(),
                                                      valores(), SaldoInicialPendente);
    if (!erro.isEmpty()) {
        // The month stays savable: nothing was stored.
        Mensagem::informa(erro);
        return false;
    }
    BbtInserir->setEnabled(true);
    BbtGravar->setEnabled(false);
    BbtCancelar->setEnabled(false);
    return true;
}

// The item pages need the month row: it is saved first, and without it they stay closed.
bool TfrmExecucaoMunicipal::gravaAntesDosItens()
{
    if (gastosExcedemTotal()) {
        mostraPagina(Movimentacao);
        EdtRecGastos->setFocus();
        return false;
    }
    if (GravaMovimentacao())
        return true;
    mostraPagina(Movimentacao);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Item pages

Dataset *TfrmExecucaoMunicipal::dadosDaPagina(int pagina)
{
    return pagina == ExecucaoFisica ? &Tb_Execucao_Fisica_Municipio
                                    : &Tb_Fonte_comprovacao_Municipio;
}

void TfrmExecucaoMunicipal::preencheChave(Dataset &ds)
{
    const ChaveMes c = chave();
    ds.fieldByName(QStringLiteral("NU_ANO_COMPET"))->setValue(c.ano);
    ds.fieldByName(QStringLiteral("CO_UF"))->setValue(c.uf);
    ds.fieldByName(QStringLiteral("CO_CIDADE"))->setValue(c.cidade);
    ds.fieldByName(QStringLiteral("NU_MES_COMPET"))->setValue(QString::number(c.mes));
}

namespace {

void abreDoMes(Dataset &ds, const ChaveMes &chave)
{
    ds.close();
    ds.setParam(QStringLiteral("NU_ANO_COMPET"), chave.ano);
    ds.setParam(QStringLiteral("CO_UF"), chave.uf);
    ds.setParam(QStringLiteral("CO_CIDADE"), chave.cidade);
    ds.setParam(QStringLiteral("NU_MES_COMPET"), QString::number(chave.mes));
    ds.open();
}

} // namespace

void TfrmExecucaoMunicipal::Acumula_Execucao_Fisica()
{
    DBGrid1->setUpdatesEnabled(false);
    DMPrincipal->Tb_Elenco_Minimo.open();
    abreDoMes(Tb_Execucao_Fisica_Municipio, chave());
    const TotaisExecucao t = totaisExecucao(DMPrincipal->IBDatabaseGeral, chave());
    EdtTotalElencoMinimo->setValue(t.elencoMinimo);
    EdtPactuada->setValue(t.outros);
    EdtTotalGeralExecFis->setValue(t.geral());
    DBGrid1->setUpdatesEnabled(true);
    Tb_Execucao_Fisica_Municipio.first();
}

void TfrmExecucaoMunicipal::Acumula_Fonte_Comprovacao()
{
    DBGrid2->setUpdatesEnabled(false);
    abreDoMes(Tb_Fonte_comprovacao_Municipio, chave());
    totaisComprovacao = Movimento::totaisComprovacao(DMPrincipal->IBDatabaseGeral, chave());
    EdtTotalNF->setValue(totaisComprovacao.notaFiscal);
    EdtTotalEmpenho->setValue(totaisComprovacao.empenho);
    EdtTotalDeposito->setValue(totaisComprovacao.deposito);
    EdtTotalGuiaRemessa->setValue(totaisComprovacao.guiaRemessa);
    DBGrid2->setUpdatesEnabled(true);
    Tb_Fonte_comprovacao_Municipio.first();
}

void TfrmExecucaoMunicipal::preparaExecucaoFisica()
{
    lbAjuda->setText(QStringLiteral("Execução Física"));
    BbtExcluir->setEnabled(true);
    dtsEdicao->setDataset(&Tb_Execucao_Fisica_Municipio);
    Acumula_Execucao_Fisica();
    DBLookupComboBox2->setFocus();
    DBStOrigem->setVisible(municipal());
}

void TfrmExecucaoMunicipal::preparaFonteComprovacao()
{
    lbAjuda->setText(QStringLiteral("Fonte de Comprovação"));
    BbtExcluir->setEnabled(true);
    dtsEdicao->setDataset(&Tb_Fonte_comprovacao_Municipio);
    Acumula_Fonte_Comprovacao();
    DBTipoDocumento->setFocus();
}

void TfrmExecucaoMunicipal::novaLinha()
{
    Dataset &ds = *dadosDaPagina(m_paginaAtual);
    const bool execucao = &ds == &Tb_Execucao_Fisica_Municipio;
    QWidget *primeiro = execucao ? static_cast<QWidget *>(DBLookupComboBox2) : DBTipoDocumento;
    if (DBGrid1->hasFocus() || DBGrid2->hasFocus())
        primeiro->setFocus();
    HabilitaEdicao(false);
    dbgEdicao->setEnabled(false);
    dtsEdicao->setDataset(&ds);
    abreDoMes(ds, chave());
    ds.append();
    if (execucao) {
        DBStOrigem->setEnabled(municipal());
        DBLookupComboBox2->setFocus();
    } else {
        DBEdit4->setFocus();
    }
}

void TfrmExecucaoMunicipal::estadoDosItens(Dataset &ds)
{
    if (!ds.isEditing())
        return;
    BbtInserir->setEnabled(false);
    BbtExcluir->setEnabled(false);
    for (QToolButton *b : {BbtGravar, BbtCancelar, BbtSair})
        b->setEnabled(true);
    if (&ds == &Tb_Fonte_comprovacao_Municipio) {
        DBTipoDocumento->setEnabled(true);
        DBTipoFavorecido->setEnabled(true);
        return;
    }
    const bool escolheOrigem = municipal() && ds.state() == Dataset::Insert;
    DBStOrigem->setEnabled(escolheOrigem);
    if (!escolheOrigem)
        ds.fieldByName(QStringLiteral("ST_ORIGEM"))->setValue(QStringLiteral("E"));
}

void TfrmExecucaoMunicipal::toolbarNavegando()
{
    for (QToolButton *b : {BbtInserir, BbtExcluir, BbtSair})
        b->setEnabled(true);
    BbtGravar->setEnabled(false);
    BbtCancelar->setEnabled(false);
}

// Hands the typed text of an amount or date box to its field; false (after the "Erro" box)
// when it cannot be read.
namespace {

bool entregaTexto(TDBEdit *edit, const QString &erro)
{
    Field *f = edit->field();
    if (!f || !f->dataset()->isEditing() || f->setText(edit->text()))
        return true;
    Mensagem::erro(erro);
    edit->setFocus();
    return false;
}

} // namespace

bool TfrmExecucaoMunicipal::DBEdit1Exit(TDBEdit *edit)
{
    if (!entregaTexto(edit, QStringLiteral("Valor inválido."))) {
        ValorInvalido = true;
        return false;
    }
    Dataset &ds = Tb_Execucao_Fisica_Municipio;
    if (!ds.isEditing() || m_paginaAtual != ExecucaoFisica)
        return true;
    const double unitario = ds.fieldByName(QStringLiteral("VL_UNITARIO"))->asFloat();
    const int quantidade = ds.fieldByName(QStringLiteral("QT_MEDICAMENTO"))->asInteger();
    if (unitario != 0 && quantidade != 0)
        ds.fieldByName(QStringLiteral("VL_TOTAL"))->setValue(quantidade * unitario);
    return true;
}

bool TfrmExecucaoMunicipal::DBEdit7Exit()
{
    return entregaTexto(DBEdit7, QStringLiteral("Data inválida."));
}

bool TfrmExecucaoMunicipal::DBEdit4Exit()
{
    if (DBEdit4->text() != zeros)
        return true;
    Mensagem::informa(QStringLiteral("identificação Inválida"));
    DBEdit4->setFocus();
    return false;
}

void TfrmExecucaoMunicipal::DBTipoDocumentoChange()
{
    Dataset &ds = Tb_Fonte_comprovacao_Municipio;
    const QString tipo = ds.fieldByName(QStringLiteral("ST_TIPO_DOC"))->asString();
    DBTipoFavorecido->setVisible(tipo != QLatin1String("D"));
    Field *favorecido = ds.fieldByName(QStringLiteral("ST_TIPO_FAVORECIDO"));
    if (tipo == QLatin1String("G") && favorecido->asString() != QLatin1String("5")) {
        favorecido->setValue(QStringLiteral("5"));
        DBTipoDocumento->setFocus();
    }
}

bool TfrmExecucaoMunicipal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason
        && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason) {
        executa([this, watched] {
            if (watched == DBEdit1 || watched == DBEdit2)
                DBEdit1Exit(static_cast<TDBEdit *>(watched));
            else if (watched == DBEdit6)
                DBEdit1Exit(DBEdit6);
            else if (watched == DBEdit7)
                DBEdit7Exit();
            else if (watched == DBEdit4)
                DBEdit4Exit();
        });
    }
    return TfrmModeloPage::eventFilter(watched, event);
}

bool TfrmExecucaoMunicipal::armazena(Dataset &ds)
{
    try {
        ds.post();
        return true;
    } catch (const DbError &e) {
        Mensagem::informa(e.isUniqueViolation() ? QStringLiteral("Registro Existente")
                                                : msgGravacao);
    }
    return false;
}

void TfrmExecucaoMunicipal::depoisDeGravar(Dataset &ds)
{
    BbtInserir->setEnabled(true);
    BbtExcluir->setEnabled(true);
    BbtGravar->setEnabled(false);
    BbtCancelar->setEnabled(false);
    if (&ds == &Tb_Execucao_Fisica_Municipio)
        Acumula_Execucao_Fisica();
    else
        Acumula_Fonte_Comprovacao();
    novaLinha();
}

void TfrmExecucaoMunicipal::gravaExecucaoFisica()
{
    Dataset &ds = Tb_Execucao_Fisica_Municipio;
    if (!ds.isEditing() || !Mensagem::confirma(msgConfirma))
        return;
    ValorInvalido = false;
    QWidget *foco = QApplication::focusWidget();
    if (foco == DBEdit2 && DBEdit1Exit(DBEdit2))
        DBEdit1->setFocus();
    else if (foco == DBEdit1 && DBEdit1Exit(DBEdit1))
        DBEdit2->setFocus();
    if (ValorInvalido)
        return;
    const Field *unitario = ds.fieldByName(QStringLiteral("VL_UNITARIO"));
    if (unitario->isNull() || unitario->asFloat() <= 0) {
        Mensagem::informa(QStringLiteral("informe o Valor Unitário"));
        DBEdit1->setFocus();
        return;
    }
    const Field *quantidade = ds.fieldByName(QStringLiteral("QT_MEDICAMENTO"));
    if (quantidade->isNull() || quantidade->asInteger() <= 0) {
        Mensagem::informa(QStringLiteral("informe a Quantidade"));
        DBEdit2->setFocus();
        return;
    }
    preencheChave(ds);
    if (!armazena(ds))
        return;
    try {
        gravaTotalOutros(DMPrincipal->IBDatabaseGeral, chave());
    } catch (const DbError &) {
        Mensagem::informa(msgRegravacao);
        return;
    }
    depoisDeGravar(ds);
}

void TfrmExecucaoMunicipal::gravaFonteComprovacao()
{
    Dataset &ds = Tb_Fonte_comprovacao_Municipio;
    if (!ds.isEditing() || !Mensagem::confirma(msgConfirma))
        return;
    ValorInvalido = false;
    QWidget *foco = QApplication::focusWidget();
    if (foco == DBEdit6) {
        if (DBEdit1Exit(DBEdit6))
            DBEdit7->setFocus();
    } else if (foco == DBEdit7) {
        if (!QDate::fromString(DBEdit7->text().trimmed(), QStringLiteral("d/M/yyyy")).isValid()) {
            Mensagem::informa(QStringLiteral("Data Inválida"));
            DBEdit7->setFocus();
            return;
        }
        DBEdit7Exit();
    }
    if (ValorInvalido)
        return;

    const QString tipoDoc = ds.fieldByName(QStringLiteral("ST_TIPO_DOC"))->asString();
    Field *tipoFavorecido = ds.fieldByName(QStringLiteral("ST_TIPO_FAVORECIDO"));
    const QString favorecido = ds.fieldByName(QStringLiteral("NU_FAVORECIDO"))->asString();
    const Field *valorDoc = ds.fieldByName(QStringLiteral("VL_DOC"));
    auto recusa = [](const QString &texto, QWidget *foco) {
        Mensagem::informa(texto);
        foco->setFocus();
    };
    if (tipoDoc.isEmpty())
        return recusa(QStringLiteral("Informe o Tipo do Documento !!"), DBTipoDocumento);
    if (tipoDoc != QLatin1String("D") && tipoFavorecido->isNull())
        return recusa(QStringLiteral("Informe o Tipo do Favorecido !!"), DBTipoFavorecido);
    if (tipoDoc == QLatin1String("G") && tipoFavorecido->asString() != QLatin1String("5"))
        return recusa(QStringLiteral("Tipo Favorecido só pode ser SES"), DBTipoFavorecido);
    if (valorDoc->isNull() || valorDoc->asFloat() <= 0)
        return recusa(QStringLiteral("informe o Valor"), DBEdit6);
    if (favorecido == zeros)
        return recusa(QStringLiteral("identificação Inválida"), DBEdit4);
    CheckDoc1->setInput(favorecido);
    if (!CheckDoc1->result())
        return recusa(QStringLiteral("Identificação Inválida !!"), DBEdit4);
    if (QApplication::focusWidget() == DBEdit7) {
        if (!DBEdit7Exit())
            return;
        DBEdit4->setFocus();
    }

    const bool novo = ds.state() == Dataset::Insert;
    const Field *documento = ds.fieldByName(QStringLiteral("NR_NUMERO_DOC"));
    const Field *numeroFavorecido = ds.fieldByName(QStringLiteral("NU_FAVORECIDO"));
    const bool documentoMudou = novo || documento->oldValue() != documento->value()
        || numeroFavorecido->oldValue() != numeroFavorecido->value();
    // The chosen entry's position plus 1, which is its code; "0" without a choice.
    const QString tipoEscolhido
        = tipoFavorecido->isNull() ? QStringLiteral("0") : tipoFavorecido->asString();
    bool numerico = false;
    const int tipoGuardado = tipoFavorecido->oldValue().toString().toInt(&numerico);
    const bool tipoMudou = novo || (numerico && tipoGuardado != tipoEscolhido.toInt());
    Database &db = DMPrincipal->IBDatabaseGeral;
    if (documentoMudou && documentoJaLancado(db, documento->asString(), favorecido))
        return recusa(QStringLiteral("Documento já lançado para este favorecido"), DBEdit5);
    if (tipoMudou && favorecidoComOutroTipo(db, favorecido, tipoEscolhido))
        return recusa(QStringLiteral("Favorecido já lançado com outro tipo"), DBEdit4);

    if (novo)
        preencheChave(ds);
    if (armazena(ds))
        depoisDeGravar(ds);
}

// ---------------------------------------------------------------------------------------------
// Tool bar

void TfrmExecucaoMunicipal::BbtInserirClick()
{
    if (paginaDeItens(m_paginaAtual))
        novaLinha();
    else
        iniciaIdentificacao();
}

void TfrmExecucaoMunicipal::BbtEditarClick()
{
    // F3 changes the item row shown; the identification and movement have no row to change.
    if (paginaDeItens(m_paginaAtual) && dataset() && dataset()->isActive() && !dataset()->isEmpty())
        dataset()->edit();
}

void TfrmExecucaoMunicipal::BbtPesquisarClick()
{
    // The item pages have their own grids; there is no search mode here.
}

void TfrmExecucaoMunicipal::BbtGravarClick()
{
    switch (m_paginaAtual) {
    case Identificacao:
        if (CBMes->currentText().isEmpty()) {
            mostraPagina(Identificacao);
            CBMes->setFocus();
        } else {
            mostraPagina(Movimentacao);
        }
        return;
    case Movimentacao:
        if (CBMes->currentText().isEmpty()) {
            mostraPagina(Identificacao);
            CBMes->setFocus();
            return;
        }
        if (gastosExcedemTotal()) {
            EdtRecGastos->setFocus();
            return;
        }
        if (Mensagem::confirma(msgConfirma))
            GravaMovimentacao();
        return;
    case ExecucaoFisica:
        gravaExecucaoFisica();
        return;
    default:
        gravaFonteComprovacao();
    }
}

void TfrmExecucaoMunicipal::BbtCancelarClick()
{
    if (paginaDeItens(m_paginaAtual)) {
        dataset()->cancel();
    } else {
        mostraPagina(Identificacao);
        CBMes->setFocus();
    }
    toolbarNavegando();
}

void TfrmExecucaoMunicipal::BbtExcluirClick()
{
    Dataset *ds = dataset();
    TfrmModeloPage::BbtExcluirClick();
    if (ds == &Tb_Execucao_Fisica_Municipio) {
        try {
            gravaTotalOutros(DMPrincipal->IBDatabaseGeral, chave());
        } catch (const DbError &) {
            Mensagem::informa(msgRegravacao);
        }
    }
    if (m_paginaAtual == ExecucaoFisica)
        Acumula_Execucao_Fisica();
    else if (m_paginaAtual == FonteComprovacao)
        Acumula_Fonte_Comprovacao();
}

// ---------------------------------------------------------------------------------------------
// Closing

void TfrmExecucaoMunicipal::ToolButton1Click()
{
    if (CBMes->currentText().isEmpty()) {
        Mensagem::informa(QStringLiteral("Informe o mes"));
        CBMes->setFocus();
        return;
    }
    if (BbtGravar->isEnabled() && m_paginaAtual <= Movimentacao && !GravaMovimentacao())
        return;
    Database &db = DMPrincipal->IBDatabaseGeral;
    const std::optional<QString> estado = situacao(db, chave());
    if (!estado)
        return;
    if (*estado != QLatin1String("1")) {
        Mensagem::informa(QStringLiteral("Movimento já está fechado/exportado"));
        return;
    }
    Acumula_Execucao_Fisica();
    Acumula_Fonte_Comprovacao();
    const QString diferenca
        = verificaFechamento(valores(), totaisExecucao(db, chave()), totaisComprovacao);
    if (!diferenca.isEmpty()) {
        Mensagem::informa(diferenca);
        return;
    }
    if (!Mensagem::confirma(QStringLiteral("Confirma Fechamento do mês ?")))
        return;
    try {
        fechaMes(db, chave(), QDate::currentDate());
    } catch (const DbError &) {
        Mensagem::informa(
            QStringLiteral("Problema na ReGravação - Fechamento !! ... operação cancelada"));
        return;
    }
    Mensagem::informa(QStringLiteral("Fechamento Efetuado"));
    mostraPagina(Identificacao);
    lbAjuda->setText(QStringLiteral("Identificação"));
    iniciaIdentificacao();
}
