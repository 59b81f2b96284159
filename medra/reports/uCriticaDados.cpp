/*
 * Shows the faults found by the data critique of one year and state, one per row, with their
 * count. It can print them through TFormRelCritica or export them as a spreadsheet through
 * salvaPlanilha. The faults are kept in members, so printing and exporting use the list the window
 * was opened with. The text of each row comes from Critica::planilha, but the two amount columns
 * are formatted here from the faults themselves.
 */
#include "uCriticaDados.h"

#include "ReportPreview.h"
#include "URelPainel.h"

#include "data/UDMPrincipal.h"
#include "framework/Mensagem.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The columns of the list, as the critique's spreadsheet has them.
enum { colunaMes = 2, colunaRegra = 3, colunaDetalhe = 4, colunaValor = 5, colunaEsperado = 6 };

} // namespace

void salvaPlanilha(QWidget *parent, const QString &sugestao, const ReportSheet &planilha)
{
    // The save dialog and its spreadsheet filters come from salvaArquivo; the actual writing is
    // planilha.save on the chosen path.
    salvaArquivo(parent, QStringLiteral("Exportar para planilha"), sugestao, filtrosDePlanilha(),
                 [&planilha](const QString &caminho) { return planilha.save(caminho); });
}

TfrmCriticaDados::TfrmCriticaDados(const QString &ano, const QString &uf,
                                   const QList<Critica::Falha> &falhas, QWidget *parent)
    : JanelaAcao(QStringLiteral("Crítica dos Dados   Ano : %1   Estado : %2").arg(ano, uf), parent),
      m_ano(ano), m_uf(uf), m_falhas(falhas)
{
    setObjectName(QStringLiteral("frmCriticaDados"));
    connect(acao(QStringLiteral("BbtImprimir"), QStringLiteral("&Imprimir (F7)"),
                 QStringLiteral("Imprimir a crítica"), QStyle::SP_FileDialogDetailedView),
            &QToolButton::clicked, this, [this] { imprime(); });
    // falhas[row] is read alongside linhas[row] below, so Critica::planilha must give one row per
    // fault, in the same order.
    const QStringList cabecalho = Critica::cabecalhoPlanilha();
    const QList<QStringList> linhas = Critica::planilha(falhas);
    GrdFalhas = new QTableWidget(int(linhas.size()), int(cabecalho.size()), this);
    GrdFalhas->setObjectName(QStringLiteral("GrdFalhas"));
    GrdFalhas->setHorizontalHeaderLabels(cabecalho);
    GrdFalhas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdFalhas->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdFalhas->verticalHeader()->hide();
    GrdFalhas->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    GrdFalhas->setWordWrap(false);
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // A missing amount gives an empty cell; otherwise two decimals with Brazilian separators, so
    // 1234.5 shows as "1.234,50".
    const auto valor = [&brasil](const std::optional<double> &v) {
        return v ? brasil.toString(*v, 'f', 2) : QString();
    };
    for (int row = 0; row < linhas.size(); ++row)
        for (int col = 0; col < cabecalho.size(); ++col) {
            // The amounts as the other windows show them; the spreadsheet's have no separator.
            const Critica::Falha &f = falhas[row];
            auto *item = new QTableWidgetItem(col == colunaValor          ? valor(f.valor)
                                                  : col == colunaEsperado ? valor(f.esperado)
                                                                          : linhas[row][col]);
            // The month and every column from the value column onward are right-aligned.
            if (col == colunaMes || col >= colunaValor)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (col == colunaRegra || col == colunaDetalhe)
                item->setToolTip(linhas[row][col]);
            GrdFalhas->setItem(row, col, item);
        }
    // The amounts always in sight; the rule and the document share what is left, cut short
    // with their whole text in a tooltip.
    QHeaderView *titulos = GrdFalhas->horizontalHeader();
    for (int col = 0; col < cabecalho.size(); ++col)
        if (col == colunaRegra || col == colunaDetalhe)
            titulos->setSectionResizeMode(col, QHeaderView::Stretch);
        else
            GrdFalhas->resizeColumnToContents(col);
    corpo()->addWidget(GrdFalhas, 1);

    auto *linha = new QHBoxLayout;
    // The label takes the stretch, which pushes the export button to the right.
    linha->addWidget(new QLabel(falhas.isEmpty() ? QStringLiteral("Nenhuma falha encontrada.")
                                                 : QStringLiteral("%1 falhas.").arg(falhas.size()),
                                this),
                     1);
    BtnExportar = new QPushButton(QStringLiteral("&Exportar planilha..."), this);
    BtnExportar->setObjectName(QStringLiteral("BtnExportar"));
    linha->addWidget(BtnExportar);
    corpo()->addLayout(linha);
    connect(BtnExportar, &QPushButton::clicked, this, [this] { exporta(); });
    cabeNaTela({1200, 600});
}

void TfrmCriticaDados::imprime()
{
    // Prints the faults kept at construction, the same ones the grid shows.
    TFormRelCritica relatorio(*DMPrincipal, m_ano, m_uf, m_falhas);
    Preview(relatorio, this);
}

void TfrmCriticaDados::exporta()
{
    // Suggests a file name built from the state and then the year, as "critica-<uf>-<ano>".
    salvaPlanilha(this, QStringLiteral("critica-%1-%2").arg(m_uf, m_ano),
                  Critica::tabela(m_falhas, m_ano, m_uf));
}
