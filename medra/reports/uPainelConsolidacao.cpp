/*
 * Shows, for the installation's state and a chosen year, one row per municipality with a cell per
 * month, its sums, and the count of critique faults. atualiza requires a four-digit year, reruns
 * the critique and then calls filtra. filtra rebuilds the SQL from the sort order, binds the
 * filters and the faults, reopens QryPainel and refreshes the counts. Each month cell is a
 * calculated field, worked out from hidden per-month fields and m_porMes. dadosMostrados reads the
 * open query back for the counts, the report and the export. Until a year has loaded, m_ano is
 * empty and the filters do nothing.
 */
#include "uPainelConsolidacao.h"

#include "ReportPreview.h"
#include "URelPainel.h"
#include "uCriticaDados.h"

#include "data/DbErrorText.h"
#include "data/UDMPrincipal.h"
#include "followup/uConsultaExecucaoMunicipal.h"
#include "framework/DBGrid.h"
#include "framework/FormAtivo.h"
#include "framework/Mensagem.h"
#include "framework/gridsrch.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString formatoValor = QStringLiteral("###,###,##0.00");

QString colunaCelula(int mes)
{
    // Month 3 gives "M03", the name of that month's calculated cell field.
    return QStringLiteral("M%1").arg(mes, 2, 10, QLatin1Char('0'));
}

// A calculated column holding the row's total of faults over the twelve months.
const QString colunaFalhas = QStringLiteral("FALHAS");

// "Jan" to "Dez".
QString mesAbreviado(int mes)
{
    // A standalone name such as "março" is cut to "mar" and then capitalised to "Mar".
    const QString nome
        = QLocale(QLocale::Portuguese, QLocale::Brazil).standaloneMonthName(mes).left(3);
    return nome.left(1).toUpper() + nome.mid(1);
}

} // namespace

TfrmPainelConsolidacao::TfrmPainelConsolidacao(QWidget *parent)
    : JanelaAcao(QStringLiteral("Painel de Consolidação"), parent),
      QryPainel(DMPrincipal->IBDatabaseGeral, QStringLiteral("QryPainel")),
      DsPainel(this, &QryPainel)
{
    setObjectName(QStringLiteral("frmPainelConsolidacao"));
    // Opened before the state is read into m_uf, which stays fixed for the window's life.
    DMPrincipal->TB_Parametro_TOLVE.open();
    m_uf = DMPrincipal->uf();
    connect(acao(QStringLiteral("BbtAtualizar"), QStringLiteral("&Atualizar (F7)"),
                 QStringLiteral("Ler o ano de novo"), QStyle::SP_BrowserReload),
            &QToolButton::clicked, this, [this] { atualiza(); });
    // The order matters: criaRodape connects to DBGrid1, so the grid must exist first. The year
    // must be in EdtAno before atualiza checks it. abreNaTela measures the columns only after the
    // first load.
    criaFiltros();
    criaGrade();
    criaRodape();
    defineCampos();
    EdtAno->setText(DMPrincipal->anoCompetencia());
    atualiza();
    abreNaTela();
    // Column 1 is the municipality, the second visible field in defineCampos.
    DBGrid1->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
}

// Wide enough for every column where the screen has room; on a smaller screen the grid
// scrolls sideways instead of the window running off the screen.
void TfrmPainelConsolidacao::abreNaTela()
{
    // The full width is read before the grid's minimum is halved, so the window asks for all of it
    // but may shrink to fit the screen.
    const int tudo = minimumSizeHint().width();
    DBGrid1->setMinimumWidth(DBGrid1->minimumSizeHint().width() / 2);
    cabeNaTela({tudo, 720});
}

void TfrmPainelConsolidacao::criaFiltros()
{
    auto *linha = new QHBoxLayout;
    EdtAno = new QLineEdit(this);
    EdtAno->setObjectName(QStringLiteral("EdtAno"));
    // Accepts up to four digits while typing; atualiza still requires exactly four.
    EdtAno->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), EdtAno));
    EdtAno->setMaximumWidth(60);
    ChkFaltando = new QCheckBox(QStringLiteral("Só com mês &faltando"), this);
    ChkFaltando->setObjectName(QStringLiteral("ChkFaltando"));
    ChkFalhas = new QCheckBox(QStringLiteral("Só com fa&lhas na crítica"), this);
    ChkFalhas->setObjectName(QStringLiteral("ChkFalhas"));
    EdtNome = new QLineEdit(this);
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    EdtNome->setMaxLength(50);
    EdtNome->setPlaceholderText(QStringLiteral("parte do nome"));
    auto *rotuloAno = new QLabel(QStringLiteral("A&no:"), this);
    rotuloAno->setBuddy(EdtAno);
    auto *rotuloNome = new QLabel(QStringLiteral("&Município:"), this);
    rotuloNome->setBuddy(EdtNome);
    linha->addWidget(rotuloAno);
    linha->addWidget(EdtAno);
    linha->addSpacing(20);
    linha->addWidget(ChkFaltando);
    linha->addWidget(ChkFalhas);
    linha->addSpacing(20);
    linha->addWidget(rotuloNome);
    linha->addWidget(EdtNome, 1);
    corpo()->addLayout(linha);
    // Enter on the year reruns the critique; the checkboxes and the name only query again with the
    // loaded faults.
    connect(EdtAno, &QLineEdit::returnPressed, this, [this] { atualiza(); });
    connect(ChkFaltando, &QCheckBox::toggled, this, [this] { filtra(); });
    connect(ChkFalhas, &QCheckBox::toggled, this, [this] { filtra(); });
    connect(EdtNome, &QLineEdit::textChanged, this, [this] { filtra(); });
}

void TfrmPainelConsolidacao::criaGrade()
{
    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&DsPainel);
    // The code names the row; its room goes to the months.
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    // Clicking a header sorts by that column through ordena; the rows come back from the database
    // in the new order.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ordena(coluna); });
    // Opens the month of the clicked column for the current row; clicks outside the month columns
    // do nothing.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { abreMes(index.column()); });
    DGSProcura = new TDBGridSearch(this);
    DGSProcura->setObjectName(QStringLiteral("DGSProcura"));
    DGSProcura->setDBGrid(DBGrid1);
    // F8 searches the grid, ignoring case.
    DGSProcura->setHotKey(Qt::Key_F8);
    DGSProcura->setCaseInsensitive(true);
    DGSProcura->setEnabled(true);
    corpo()->addWidget(DBGrid1, 1);
}

void TfrmPainelConsolidacao::criaRodape()
{
    // Starts as 2 rows by 12 months; alinhaContagens adds blank columns for the grid's columns
    // after the months.
    GrdContagens = new QTableWidget(2, 12, this);
    GrdContagens->setObjectName(QStringLiteral("GrdContagens"));
    GrdContagens->setVerticalHeaderLabels(
        {QStringLiteral("Recebidos no mês"), QStringLiteral("Com falha no mês")});
    QStringList meses;
    for (int mes = 1; mes <= 12; ++mes)
        meses << mesAbreviado(mes);
    GrdContagens->setHorizontalHeaderLabels(meses);
    GrdContagens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdContagens->setFocusPolicy(Qt::NoFocus);
    // The counts grid has no scroll bar of its own. It follows the main grid's scroll bar through
    // the connection below, pixel for pixel, since both scroll per pixel.
    GrdContagens->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GrdContagens->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    DBGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Exactly the header and two rows, plus 4 pixels for the frame.
    GrdContagens->setFixedHeight(GrdContagens->horizontalHeader()->sizeHint().height()
                                 + 2 * GrdContagens->verticalHeader()->defaultSectionSize() + 4);
    corpo()->addWidget(GrdContagens);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { alinhaContagens(); });
    connect(DBGrid1->horizontalScrollBar(), &QScrollBar::valueChanged,
            GrdContagens->horizontalScrollBar(), &QScrollBar::setValue);

    auto *legenda = new QLabel(QStringLiteral("-  nada recebido     Ab  aberto     Fe  fechado     "
                                              "dd/mm  enviado na data     !  falha na crítica "
                                              "(duplo clique: Consulta Acompanhamento do mês)"),
                               this);
    legenda->setObjectName(QStringLiteral("LblLegenda"));
    legenda->setWordWrap(true);
    corpo()->addWidget(legenda);

    auto *linha = new QHBoxLayout;
    LblTotais = new QLabel(this);
    LblTotais->setObjectName(QStringLiteral("LblTotais"));
    BtnCritica = new QPushButton(QStringLiteral("&Crítica dos dados..."), this);
    BtnCritica->setObjectName(QStringLiteral("BtnCritica"));
    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir..."), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnExportar = new QPushButton(QStringLiteral("&Exportar planilha..."), this);
    BtnExportar->setObjectName(QStringLiteral("BtnExportar"));
    linha->addWidget(LblTotais, 1);
    linha->addWidget(BtnCritica);
    linha->addWidget(BtnImprimir);
    linha->addWidget(BtnExportar);
    corpo()->addLayout(linha);
    connect(BtnCritica, &QPushButton::clicked, this, [this] { mostraCritica(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { imprime(); });
    connect(BtnExportar, &QPushButton::clicked, this, [this] { exporta(); });
}

// The months right after the municipality, the sums after them; the month rows' own columns
// only feed the cells.
void TfrmPainelConsolidacao::defineCampos()
{
    // The visible fields appear in the grid in the order they are added here. mesDaColuna still
    // finds the months by name, not by position.
    Dataset &ds = QryPainel;
    ds.addField(Painel::colunaCidade, FieldType::Integer)
        .setDisplayLabel(QStringLiteral("Código"))
        .setAlignment(Qt::AlignLeft)
        .setDisplayWidth(7);
    ds.addField(Painel::colunaMunicipio, FieldType::String, 50)
        .setDisplayLabel(QStringLiteral("Município"))
        .setDisplayWidth(18);
    // The calculated cells are kept in m_meses so that calculaCelulas can write them without
    // looking them up by name.
    for (int mes = 1; mes <= 12; ++mes)
        m_meses[mes - 1].celula = &ds.addField(colunaCelula(mes), FieldType::String, 12)
                                       .setCalculated()
                                       .setDisplayLabel(mesAbreviado(mes))
                                       .setDisplayWidth(6);
    ds.addField(Painel::colunaRecebidos, FieldType::Integer)
        .setDisplayLabel(QStringLiteral("Meses"))
        .setDisplayWidth(2);
    ds.addField(colunaFalhas, FieldType::Integer)
        .setCalculated()
        .setDisplayLabel(QStringLiteral("Falhas"))
        .setDisplayWidth(3);
    for (const QString &coluna : {Painel::colunaRecebido, Painel::colunaGasto})
        ds.addField(coluna, FieldType::Float)
            .setDisplayLabel(coluna == Painel::colunaGasto ? QStringLiteral("Gasto")
                                                           : QStringLiteral("Recebido"))
            .setDisplayFormat(formatoValor)
            .setDisplayWidth(12);
    // The hidden situation and send-date fields of each month come from the query. calculaCelulas
    // and dadosMostrados read them by the pointers kept in m_meses.
    for (int mes = 1; mes <= 12; ++mes)
        m_meses[mes - 1].situacao
            = &ds.addField(Painel::colunaSituacao(mes), FieldType::String, 1).setVisible(false);
    for (int mes = 1; mes <= 12; ++mes)
        m_meses[mes - 1].envio
            = &ds.addField(Painel::colunaEnvio(mes), FieldType::Date).setVisible(false);
    // Runs for each record, filling its twelve month cells and its fault total.
    ds.onCalcFields = [this](Dataset &d) { calculaCelulas(d); };
}

void TfrmPainelConsolidacao::calculaCelulas(Dataset &ds)
{
    const int cidade = ds.fieldByName(Painel::colunaCidade)->asInteger();
    int falhas = 0;
    for (int mes = 1; mes <= 12; ++mes) {
        const CamposDoMes &campos = m_meses[mes - 1];
        Painel::Celula c;
        // A null situation means nothing was received that month; otherwise estadoDe maps the
        // stored letter.
        c.estado = campos.situacao->isNull() ? Painel::Estado::NadaRecebido
                                             : Painel::estadoDe(campos.situacao->asString());
        c.envio = campos.envio->asDate();
        // m_porMes is keyed by city and month; a pair with no faults gives the map's default.
        c.falhas = m_porMes.value({cidade, mes});
        falhas += c.falhas;
        campos.celula->setValue(Painel::textoCurto(c));
    }
    ds.fieldByName(colunaFalhas)->setValue(falhas);
}

// Each month's counts stand under that month's column of the grid, also after a column is
// resized or the grid scrolled sideways: the row titles take the room of the columns before
// the months, and the columns after them get their blank twins.
void TfrmPainelConsolidacao::alinhaContagens()
{
    // Finds the first month column by field name; if there is none, primeiroMes ends at the column
    // count.
    const int colunas = DBGrid1->horizontalHeader()->count();
    int primeiroMes = 0;
    while (primeiroMes < colunas && !mesDaColuna(primeiroMes))
        ++primeiroMes;
    int antesDosMeses = 0;
    for (int coluna = 0; coluna < primeiroMes; ++coluna)
        antesDosMeses += DBGrid1->columnWidth(coluna);
    // The row titles take the width of every column before the months, so the count of "Jan"
    // starts under the grid's "Jan".
    GrdContagens->verticalHeader()->setFixedWidth(antesDosMeses);
    // For example, with the months starting at column 2 and 18 grid columns, this gives 16
    // columns: the 12 months, then 4 with blank headers.
    GrdContagens->setColumnCount(std::max(12, colunas - primeiroMes));
    for (int coluna = 12; coluna < GrdContagens->columnCount(); ++coluna)
        if (!GrdContagens->horizontalHeaderItem(coluna))
            GrdContagens->setHorizontalHeaderItem(coluna, new QTableWidgetItem);
    for (int coluna = primeiroMes; coluna < colunas; ++coluna)
        GrdContagens->setColumnWidth(coluna - primeiroMes, DBGrid1->columnWidth(coluna));
    // Room for the grid's own scroll bar, so both scroll sideways as far.
    const int ultima = GrdContagens->columnCount() - 1;
    // Only the last column is widened, by the width of the grid's vertical scroll bar.
    GrdContagens->setColumnWidth(ultima,
                                 GrdContagens->columnWidth(ultima)
                                     + DBGrid1->verticalScrollBar()->sizeHint().width());
}

int TfrmPainelConsolidacao::mesDaColuna(int coluna) const
{
    // fieldAt may give no field, which the loop's condition turns into 0, the value every
    // non-month column gets.
    const Field *field = DBGrid1->datasetModel()->fieldAt(coluna);
    for (int mes = 1; field && mes <= 12; ++mes)
        if (field->fieldName() == colunaCelula(mes))
            return mes;
    return 0;
}

void TfrmPainelConsolidacao::atualiza()
{
    // An empty or short year stops here, leaving the previous year's data on screen.
    if (EdtAno->text().size() != 4) {
        Mensagem::informa(QStringLiteral("Informe o ano com quatro dígitos"));
        EdtAno->setFocus();
        return;
    }
    try {
        m_ano = EdtAno->text();
        // The critique runs for the state's whole year; its faults feed the month cells, the fault
        // filter and the totals.
        m_falhas = Critica::critica(DMPrincipal->IBDatabaseGeral, m_ano, m_uf);
        m_porMes = Painel::falhasPorMes(m_falhas);
        setWindowTitle(
            QStringLiteral("Painel de Consolidação   Ano : %1   Estado : %2").arg(m_ano, m_uf));
        // A DbError from the critique skips the new query and shows the database's message.
        filtra();
    } catch (const DbError &e) {
        Mensagem::falha(dbErrorText(e));
    }
}

void TfrmPainelConsolidacao::filtra()
{
    // Nothing has been loaded yet, so there is nothing to requery.
    if (m_ano.isEmpty())
        return;
    Painel::Filtro filtro;
    filtro.soFaltando = ChkFaltando->isChecked();
    filtro.soComFalhas = ChkFalhas->isChecked();
    filtro.nome = EdtNome->text();
    try {
        QryPainel.close();
        // The SQL is rebuilt on every call because the sort column and direction are part of it.
        // The parameters include the faults, which the fault filter needs.
        QryPainel.setSql(Painel::sql(m_ordem, m_descendente));
        const QVariantMap parametros = Painel::parametros(m_ano, m_uf, filtro, m_falhas);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            QryPainel.setParam(it.key(), it.value());
        QryPainel.open();
        // The counts and totals follow the rows now shown, so they change with each filter.
        mostraContagens();
    } catch (const DbError &e) {
        Mensagem::falha(dbErrorText(e));
    }
}

void TfrmPainelConsolidacao::ordena(int coluna)
{
    const Field *field = DBGrid1->datasetModel()->fieldAt(coluna);
    if (!field)
        return;
    // A month column sorts by that month's hidden situation field. The Falhas column is calculated
    // and has no database column, so clicking it does nothing.
    const int mes = mesDaColuna(coluna);
    const QString ordem = mes ? Painel::colunaSituacao(mes) : field->fieldName();
    if (field->kind() == Field::Calculated && !mes)
        return;
    // A second click on the same column flips the direction; any other column starts ascending.
    m_descendente = ordem == m_ordem && !m_descendente;
    m_ordem = ordem;
    DBGrid1->horizontalHeader()->setSortIndicator(
        coluna, m_descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
    filtra();
}

// The rows shown, as the rules' panel, for the counts, the report and the export.
Painel::Dados TfrmPainelConsolidacao::dadosMostrados() const
{
    // Holds the rows of the open query, so the filters and the sort apply, along with all the
    // faults of the state's year.
    Painel::Dados dados {m_ano, m_uf, {}, m_falhas};
    const Dataset &ds = QryPainel;
    // Values are read by row and index, so the grid's current record does not move.
    const int cidade = ds.fieldByName(Painel::colunaCidade)->index();
    const int municipio = ds.fieldByName(Painel::colunaMunicipio)->index();
    const int recebido = ds.fieldByName(Painel::colunaRecebido)->index();
    const int gasto = ds.fieldByName(Painel::colunaGasto)->index();
    for (int row = 0; row < ds.recordCount(); ++row) {
        Painel::Linha l;
        l.cidade = ds.value(row, cidade).toInt();
        l.municipio = ds.value(row, municipio).toString();
        for (int mes = 1; mes <= 12; ++mes) {
            Painel::Celula &c = l.meses[mes - 1];
            // Follows the same rule as calculaCelulas, so the counts, report and export agree with
            // the grid's cells.
            const QVariant situacao = ds.value(row, m_meses[mes - 1].situacao->index());
            c.estado = situacao.isNull() ? Painel::Estado::NadaRecebido
                                         : Painel::estadoDe(situacao.toString());
            c.envio = ds.value(row, m_meses[mes - 1].envio->index()).toDate();
            c.falhas = m_porMes.value({l.cidade, mes});
        }
        l.recebido = ds.value(row, recebido).toDouble();
        l.gasto = ds.value(row, gasto).toDouble();
        dados.linhas.append(l);
    }
    return dados;
}

void TfrmPainelConsolidacao::mostraContagens()
{
    const Painel::Dados dados = dadosMostrados();
    const auto recebidos = dados.recebidosNoMes();
    const auto comFalha = dados.comFalhaNoMes();
    for (int i = 0; i < 12; ++i) {
        GrdContagens->setItem(0, i, new QTableWidgetItem(QString::number(recebidos[i])));
        GrdContagens->setItem(1, i, new QTableWidgetItem(QString::number(comFalha[i])));
        GrdContagens->item(0, i)->setTextAlignment(Qt::AlignCenter);
        GrdContagens->item(1, i)->setTextAlignment(Qt::AlignCenter);
    }
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // The fault count is for the whole state's critique, not only the municipalities shown.
    LblTotais->setText(
        QStringLiteral("%1 municípios   Recebido: R$ %2   Gasto: R$ %3   "
                       "Falhas na crítica do estado: %4")
            .arg(dados.linhas.size())
            .arg(brasil.toString(dados.recebido(), 'f', 2), brasil.toString(dados.gasto(), 'f', 2))
            .arg(m_falhas.size()));
}

void TfrmPainelConsolidacao::abreMes(int coluna)
{
    const int mes = mesDaColuna(coluna);
    // The call needs a month column and a current row.
    if (!mes || QryPainel.isEmpty())
        return;
    auto *consulta = new TfrmConsultaExecucaoMunicipal(this);
    consulta->mostraMes(m_ano, QryPainel.fieldByName(Painel::colunaCidade)->asInteger(),
                        QryPainel.fieldByName(Painel::colunaMunicipio)->asString(), mes);
    // While the modal month query is open, FormAtivo points to it; afterwards the previous value
    // is restored and the window deleted.
    QWidget *anterior = FormAtivo;
    FormAtivo = consulta;
    consulta->exec();
    FormAtivo = anterior;
    delete consulta;
}

void TfrmPainelConsolidacao::imprime()
{
    // The report receives the rows as shown, filtered and sorted.
    TFormRelPainel relatorio(*DMPrincipal, dadosMostrados());
    Preview(relatorio, this);
}

void TfrmPainelConsolidacao::exporta()
{
    const Painel::Dados dados = dadosMostrados();
    // Suggests a file name built from the state and then the year, as "painel-<uf>-<ano>".
    salvaPlanilha(this, QStringLiteral("painel-%1-%2").arg(m_uf, m_ano), Painel::tabela(dados));
}

void TfrmPainelConsolidacao::mostraCritica()
{
    // Shows the faults of the last load; the critique is not run again.
    TfrmCriticaDados janela(m_ano, m_uf, m_falhas, this);
    janela.exec();
}
