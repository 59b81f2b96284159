/*
 * Builds a dialog that pivots one query's rows by state and one other dimension. It shows the
 * pivot as a grid above a bar chart drawn from the same cube. The constructor sets up the query's
 * fields and the cube, then the widgets, then the grid's print settings. The query runs only when
 * the window is first activated, and the query is closed when the window closes. One button prints
 * the chart in landscape on the shared printer, or saves it with the grid as PDF; the other
 * previews the grid, whose table records the year kept by abreConsulta.
 */
#include "JanelaGrafico.h"

#include "Impressora.h"
#include "ReportPreview.h"
#include "UImprimeGrid.h"

#include "data/DbErrorText.h"
#include "data/UDMPrincipal.h"
#include "framework/Mensagem.h"
#include "reportengine/DecisionGraph.h"
#include "reportengine/DecisionGrid.h"
#include "reportengine/ReportDrawing.h"
#include "reportengine/ReportFile.h"
#include "reportengine/ReportPdf.h"
#include "reportengine/ReportStyle.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

JanelaGrafico::JanelaGrafico(const Definicao &definicao, QWidget *parent)
    : QDialog(parent), IBQuery1(DMPrincipal->IBDatabaseGeral, QStringLiteral("IBQuery1")),
      DecisionCube1(this), DecisionGridRpt1(this)
{
    // The title is set before criaJanela because the chart takes windowTitle() as its own title
    // there.
    setWindowTitle(definicao.titulo);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    defineConsulta(definicao);
    criaJanela();
    defineImpressaoDaGrade();
}

JanelaGrafico::~JanelaGrafico() = default;

void JanelaGrafico::defineConsulta(const Definicao &definicao)
{
    IBQuery1.setSql(definicao.sql);
    IBQuery1.addField(definicao.dimensao, FieldType::String, definicao.tamanhoDimensao)
        .setRequired(true);
    IBQuery1.addField(QStringLiteral("UF"), FieldType::String, 2).setRequired(true);
    // VALOR is displayed with the definition's mask, the same mask the cube's summary is given
    // below.
    IBQuery1.addField(QStringLiteral("VALOR"), FieldType::Float)
        .setDisplayFormat(definicao.mascara);

    DecisionCube1.setObjectName(QStringLiteral("DecisionCube1"));
    DecisionCube1.setDimensions(QStringLiteral("UF"), definicao.dimensao);
    DecisionCube1.setDimensionValues(definicao.dimensao, definicao.rotulos);
    DecisionCube1.setSummary(QStringLiteral("VALOR"), definicao.mascara);
}

void JanelaGrafico::criaJanela()
{
    DecisionGrid1 = new TDecisionGrid(this);
    DecisionGrid1->setObjectName(QStringLiteral("DecisionGrid1"));
    DecisionGrid1->setDecisionSource(&DecisionCube1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                              QStringLiteral("Imprime Grade"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                              QStringLiteral("Imprime gráfico"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Neither button is auto-default, so pressing Enter in the dialog does not start a print.
    for (QPushButton *botao : {BitBtn2, BitBtn1}) {
        botao->setAutoDefault(false);
        botao->setMinimumWidth(140);
    }
    connect(BitBtn2, &QPushButton::clicked, this, &JanelaGrafico::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &JanelaGrafico::BitBtn1Click);
    auto *botoes = new QHBoxLayout(Panel1);
    botoes->setContentsMargins(0, 4, 0, 4);
    botoes->addWidget(BitBtn2);
    botoes->addWidget(BitBtn1);
    botoes->addStretch();

    DecisionGraph1 = new TDecisionGraph(this);
    DecisionGraph1->setObjectName(QStringLiteral("DecisionGraph1"));
    DecisionGraph1->setTitle(windowTitle());
    DecisionGraph1->setDecisionSource(&DecisionCube1);

    auto *layout = new QVBoxLayout(this);
    // The grid keeps its own width at the left, while the chart's stretch factor of 1 gives it all
    // the extra height.
    layout->addWidget(DecisionGrid1, 0, Qt::AlignLeft);
    layout->addWidget(Panel1);
    layout->addWidget(DecisionGraph1, 1);
    resize(960, 720);
}

// The printed grid keeps the window grid's sizes; its colours are the system's, with sums
// like their plain cells and the empty corner like a button.
void JanelaGrafico::defineImpressaoDaGrade()
{
    DecisionGridRpt1.setObjectName(QStringLiteral("DecisionGridRpt1"));
    DecisionGridRpt1.setDecisionGrid(&DecisionCube1);
    // The grid printer is attached to FormImprimeGrid's report only when that form exists.
    if (FormImprimeGrid)
        DecisionGridRpt1.setQuickRep(&FormImprimeGrid->QuickRep1);
    DecisionGridRpt1.DataSumColor = DecisionGridRpt1.DataColor;
    DecisionGridRpt1.GridColor = DecisionGridRpt1.LabelColor;
    const QFont fonte(reportFontFamily, 8);
    DecisionGridRpt1.CaptionFont = fonte;
    DecisionGridRpt1.LabelFont = fonte;
    DecisionGridRpt1.DataFont = fonte;
}

bool JanelaGrafico::event(QEvent *event)
{
    // Activation comes on every return to the window, so FormActivate guards itself to run the
    // query once.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

// Tried once: a query that failed is not run again each time its message box closes.
void JanelaGrafico::FormActivate()
{
    if (m_consultaTentada)
        return;
    // Set before the attempt, so a thrown DbError still leaves the query marked as tried.
    m_consultaTentada = true;
    try {
        DMPrincipal->TB_Parametro_TOLVE.open();
        abreConsulta(DMPrincipal->anoCompetencia());
    } catch (const DbError &e) {
        Mensagem::falha(dbErrorText(e));
    }
}

void JanelaGrafico::abreConsulta(const QString &ano)
{
    // Kept for planilha's selection line, which reads "Ano : " followed by this year.
    m_ano = ano;
    IBQuery1.setParam(QStringLiteral("vNu_ano_compet"), ano);
    IBQuery1.open();
    DecisionCube1.load(IBQuery1);
}

void JanelaGrafico::closeEvent(QCloseEvent *event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void JanelaGrafico::FormClose()
{
    IBQuery1.close();
}

void JanelaGrafico::BitBtn1Click()
{
    QPrinter &impressora = impressoraAtual();
    // With no printer and no file name, painting cannot start, so the PDF is offered instead;
    // declining returns without printing.
    if (!temOndeImprimir(impressora)) {
        if (Mensagem::confirma(QStringLiteral("Não há impressora instalada neste computador. "
                                              "Deseja salvar o gráfico, com a sua grade, em PDF?")))
            salvaArquivo(this, QStringLiteral("Salvar como PDF"), windowTitle(),
                         {QStringLiteral("PDF (*.pdf)")},
                         [this](const QString &caminho) { return gravaPdf(caminho); });
        return;
    }
    // The printer is shared for the whole run, so the user's orientation is saved and the scope
    // guard restores it on every way out, including a failed begin.
    const QPageLayout::Orientation orientacao = impressora.pageLayout().orientation();
    const auto restaura = qScopeGuard([&] { impressora.setPageOrientation(orientacao); });
    impressora.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&impressora)) {
        Mensagem::informa(QStringLiteral("Não foi possível imprimir o gráfico."));
        return;
    }
    desenhaGrafico(impressora, painter);
    painter.end();
}

void JanelaGrafico::BitBtn2Click()
{
    // The report takes the window's caption as its title only when the grid printer has one
    // attached.
    if (Report *relatorio = DecisionGridRpt1.QuickRep())
        relatorio->setTitle(windowTitle());
    DecisionGridRpt1.Print([this](Report &relatorio) {
        // The preview gets a callback that builds the table only when it is asked for, from the
        // cube as it is then.
        ReportPreview::preview(relatorio, this, [this] { return planilha(); });
    });
}

void JanelaGrafico::desenhaGrafico(QPagedPaintDevice &pagina, QPainter &painter) const
{
    // The chart fills a rectangle at the painter's origin, sized to the page's printable area in
    // device pixels at the device's horizontal logical resolution.
    const QRectF area(QPointF(0.0, 0.0),
                      pagina.pageLayout().paintRectPixels(pagina.logicalDpiX()).size());
    TDecisionGraph::render(DecisionCube1, windowTitle(), painter, area);
}

// The grid's pages and the chart on a landscape page, written as the reports are.
QString JanelaGrafico::gravaPdf(const QString &caminho)
{
    // A4 portrait without margins is used only when no report is attached; otherwise the report's
    // own layout is used, titled as when printing.
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    if (Report *relatorio = DecisionGridRpt1.QuickRep()) {
        relatorio->setTitle(windowTitle());
        layout = relatorio->pageLayout();
    }
    return ReportFile::write(caminho, [this, &layout](QIODevice &arquivo) {
        ReportPdf pdf(arquivo, layout, windowTitle());
        const ReportDocument grade = DecisionGridRpt1.document(layout);
        // The grid's pages go first, and a page that fails ends the write at once with false.
        for (qsizetype pagina = 0; pagina < grade.pageCount(); ++pagina)
            if (!pdf.addPage(grade.page(pagina)))
                return false;
        // The chart is recorded on a landscape copy of the layout, so the grid's pages keep the
        // report's orientation.
        QPageLayout paisagem = layout;
        paisagem.setOrientation(QPageLayout::Landscape);
        const ReportPage grafico
            = ReportDrawing::record(paisagem, [this](QPainter &painter, const QRectF &area) {
                  TDecisionGraph::render(DecisionCube1, windowTitle(), painter, area);
              });
        // finish runs only when the chart page was added.
        return pdf.addPage(grafico, paisagem) && pdf.finish();
    });
}

ReportSheet JanelaGrafico::planilha()
{
    // Before the query has opened, m_ano is empty and the selection line shows only the label.
    ReportSheet tabela = DecisionGridRpt1.table();
    tabela.setTitle(windowTitle());
    tabela.setSelection({QStringLiteral("Ano : ") + m_ano});
    return tabela;
}

QString JanelaGrafico::gravaPlanilha(const QString &caminho)
{
    return planilha().save(caminho);
}
