/*
 * Shows the outcome of an exchange run as a dialog: an information or warning icon, the title and
 * summary above a four-column list of files, an OK button and a button that saves the same content
 * as text. The rows are kept in m_linhas, so texto rebuilds the saved text from them rather than
 * from the widget. mostra is the way to open it, non-blocking and self-deleting.
 */
#include "JanelaResultado.h"

#include "framework/Mensagem.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum Coluna { ColArquivo, ColSituacao, ColRegistros, ColMotivo, ColunaCount };

QString registros(const TFrmResultadoIntercambio::Linha &linha)
{
    // A negative count marks a row with no count, shown as an empty cell both in the list and in
    // the saved text.
    return linha.registros < 0 ? QString() : QString::number(linha.registros);
}

} // namespace

TFrmResultadoIntercambio::TFrmResultadoIntercambio(const QString &titulo, bool tudoCerto,
                                                   const QString &sumario,
                                                   const QList<Linha> &linhas, QWidget *parent,
                                                   const QString &item)
    : QDialog(parent), m_sumario(sumario), m_linhas(linhas)
{
    setObjectName(QStringLiteral("TFrmResultadoIntercambio"));
    setWindowTitle(titulo);
    const QIcon icon = style()->standardIcon(tudoCerto ? QStyle::SP_MessageBoxInformation
                                                       : QStyle::SP_MessageBoxWarning);
    setWindowIcon(icon);
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(32, 32));
    LblSumario = new QLabel(titulo + QStringLiteral("\n") + sumario, this);
    LblSumario->setObjectName(QStringLiteral("LblSumario"));
    LblSumario->setWordWrap(true);
    auto *top = new QHBoxLayout;
    top->addWidget(iconLabel, 0, Qt::AlignTop);
    top->addWidget(LblSumario, 1);

    ListaResultado = new QTreeWidget(this);
    ListaResultado->setObjectName(QStringLiteral("ListaResultado"));
    ListaResultado->setRootIsDecorated(false);
    ListaResultado->setAlternatingRowColors(true);
    ListaResultado->setColumnCount(ColunaCount);
    ListaResultado->setHeaderLabels(
        {item, QStringLiteral("Situação"), QStringLiteral("Registros"), QStringLiteral("Motivo")});
    QList<QTreeWidgetItem *> items;
    for (const Linha &linha : linhas) {
        // The item's column order has to match the Coluna enum, which the alignment, tooltip and
        // hiding calls below index by.
        auto *item
            = new QTreeWidgetItem({linha.arquivo, linha.situacao, registros(linha), linha.motivo});
        item->setTextAlignment(ColRegistros, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(ColMotivo, linha.motivo);
        items << item;
    }
    ListaResultado->addTopLevelItems(items);
    // The Registros column is hidden only when no row has a count of zero or more.
    const bool contados = std::any_of(linhas.cbegin(), linhas.cend(),
                                      [](const Linha &l) { return l.registros >= 0; });
    ListaResultado->setColumnHidden(ColRegistros, !contados);
    // Motivo, the last column, is not resized to its contents, so a long reason stays within the
    // header's stretched last section; its full text remains in the tooltip.
    for (int c = ColArquivo; c < ColMotivo; ++c)
        ListaResultado->resizeColumnToContents(c);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    BbtSalvar
        = buttons->addButton(QStringLiteral("&Salvar lista..."), QDialogButtonBox::ActionRole);
    BbtSalvar->setObjectName(QStringLiteral("BbtSalvar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(BbtSalvar, &QPushButton::clicked, this, &TFrmResultadoIntercambio::BbtSalvarClick);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ListaResultado, 1);
    layout->addWidget(buttons);
    resize(760, 480);
}

TFrmResultadoIntercambio *TFrmResultadoIntercambio::mostra(const QString &titulo, bool tudoCerto,
                                                           const QString &sumario,
                                                           const QList<Linha> &linhas,
                                                           QWidget *parent, const QString &item)
{
    auto *janela = new TFrmResultadoIntercambio(titulo, tudoCerto, sumario, linhas, parent, item);
    // open shows the dialog window-modal and returns at once; WA_DeleteOnClose frees it when it
    // closes, so the returned pointer is valid only until then.
    janela->setAttribute(Qt::WA_DeleteOnClose);
    janela->open();
    return janela;
}

QString TFrmResultadoIntercambio::texto() const
{
    // Title, summary and a blank line come first, then one tab-separated line per row, with a
    // final newline; a row with 120 records and no reason ends "importado\t120\t".
    QStringList lines = {windowTitle(), m_sumario, QString()};
    for (const Linha &l : m_linhas)
        lines
            << QStringLiteral("%1\t%2\t%3\t%4").arg(l.arquivo, l.situacao, registros(l), l.motivo);
    return lines.join(u'\n') + u'\n';
}

bool TFrmResultadoIntercambio::salva(const QString &caminho) const
{
    const QByteArray bytes = texto().toUtf8();
    QSaveFile file(caminho);
    // QSaveFile replaces the target only on commit, so a failed open or short write leaves any
    // existing file untouched; the short-circuit skips commit after the first failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

void TFrmResultadoIntercambio::BbtSalvarClick()
{
    const QString caminho = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar lista"),
                                                         QStringLiteral("resultado.txt"),
                                                         QStringLiteral("Texto (*.txt)"));
    // An empty path means the dialog was cancelled, so nothing is written or reported.
    if (!caminho.isEmpty() && !salva(caminho))
        Mensagem::informa(QStringLiteral("Não foi possível gravar o arquivo %1").arg(caminho));
}
