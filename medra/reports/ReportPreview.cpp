/*
 * Wraps a QPrintPreviewDialog around a Report and answers each of its paint requests by generating
 * the report with the printer's current layout. Where the dialog has a toolbar, three actions are
 * added to it. These save the report as PDF or as either kind of spreadsheet through salvaArquivo,
 * which asks for the file name and reports the outcome. The spreadsheet comes from the caller's
 * SheetOfReport when one was given, or else from the report. Preview wraps the static preview for
 * the program's report forms and tells the user when there is nothing to print.
 */
#include "ReportPreview.h"

#include "URelModelo.h"
#include "data/Config.h"
#include "framework/Mensagem.h"
#include "reportengine/Report.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QToolBar>

namespace {

// extensaoDe relies on each filter ending in "(*.ext)".
const QString filtroExcel = QStringLiteral("Planilha do Excel (*.xlsx)");
const QString filtroCsv = QStringLiteral("Planilha CSV (*.csv)");

// The extension of a filter: "pdf" of "PDF (*.pdf)".
QString extensaoDe(const QString &filtro)
{
    // For "Planilha CSV (*.csv)", mid gives "csv)" and chopped drops the ")", leaving "csv". A
    // filter without "*." gives an empty string.
    const qsizetype ponto = filtro.lastIndexOf(QLatin1String("*."));
    return ponto < 0 ? QString() : filtro.mid(ponto + 2).chopped(1);
}

} // namespace

ReportPreview::ReportPreview(Report &report, QWidget *parent, SheetOfReport sheet)
    : m_report(report), m_sheet(std::move(sheet)), m_printer(QPrinter::HighResolution)
{
    // The printer starts with the report's own layout, so the first preview shows the report's
    // page.
    m_printer.setPageLayout(report.pageLayout());
    m_printer.setDocName(report.title());
    m_dialog = std::make_unique<QPrintPreviewDialog>(&m_printer, parent);
    m_dialog->setWindowTitle(report.title());
    connect(m_dialog.get(), &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paint);
    // The toolbar is looked up among the dialog's children; if none is found, the save actions are
    // simply not added.
    if (auto *toolBar = m_dialog->findChild<QToolBar *>()) {
        toolBar->addSeparator();
        toolBar->addAction(QStringLiteral("Salvar como PDF"), this, &ReportPreview::saveAsPdf);
        toolBar->addAction(QStringLiteral("Salvar como planilha (Excel)"), this, [this] {
            saveAsSheet(QStringLiteral("Salvar como planilha (Excel)"), filtroExcel);
        });
        toolBar->addAction(QStringLiteral("Salvar como planilha (CSV)"), this, [this] {
            saveAsSheet(QStringLiteral("Salvar como planilha (CSV)"), filtroCsv);
        });
    }
    // Large enough to read a page: most of the screen, the page as wide as the view.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // 90% of the available area, so 1920×1040 gives 1728×936.
    m_dialog->resize(screen.width() * 9 / 10, screen.height() * 9 / 10);
    if (auto *view = m_dialog->findChild<QPrintPreviewWidget *>())
        view->fitToWidth();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::exec()
{
    return m_dialog->exec();
}

void ReportPreview::paint(QPrinter *printer)
{
    // Uses the printer's layout, so page changes made in the dialog reach the generated pages.
    m_report.generate(printer->pageLayout()).print(*printer);
}

void ReportPreview::saveAsPdf()
{
    salvaArquivo(m_dialog.get(), QStringLiteral("Salvar como PDF"), m_report.title(),
                 {QStringLiteral("PDF (*.pdf)")},
                 [this](const QString &path) { return m_report.writePdf(path); });
}

void ReportPreview::saveAsSheet(const QString &caption, const QString &filter)
{
    salvaArquivo(m_dialog.get(), caption, m_report.title(), {filter},
                 [this](const QString &path) { return writeSheet(path); });
}

QString ReportPreview::writeSheet(const QString &path)
{
    // A sheet given by the caller takes precedence over the report's own table.
    return m_sheet ? m_sheet().save(path) : m_report.writeSheet(path);
}

bool ReportPreview::preview(Report &report, QWidget *parent, SheetOfReport sheet)
{
    // No dialog is built for an empty report.
    if (!report.hasPages())
        return false;
    ReportPreview preview(report, parent, std::move(sheet));
    preview.exec();
    return true;
}

bool Preview(TFormRelModelo &relatorio, QWidget *parent)
{
    // The message is shown here because the static preview stays silent when there is no page.
    const bool shown = ReportPreview::preview(relatorio.RelModelo, parent);
    if (!shown)
        Mensagem::informa(Report::nothingToPrint());
    return shown;
}

void salvaArquivo(QWidget *parent, const QString &titulo, const QString &sugestao,
                  const QStringList &filtros, const std::function<QString(const QString &)> &grava)
{
    // Kept beside the exported files; an unreadable settings file leaves the choice to the
    // dialog.
    QDir pasta;
    // If loading the settings throws ConfigError, pasta stays a default QDir and the suggested
    // name carries no export folder.
    try {
        pasta.setPath(Config::load().exportDirectory);
    } catch (const ConfigError &) {
    }
    // The first filter is preselected. The dialog writes the filter the user picked back into
    // filtro, and later steps use it.
    QString filtro = filtros.value(0);
    QString caminho = QFileDialog::getSaveFileName(
        parent, titulo, pasta.filePath(sugestao + QLatin1Char('.') + extensaoDe(filtro)),
        filtros.join(QStringLiteral(";;")), &filtro);
    // A cancelled dialog gives an empty name, and then nothing is written or reported.
    if (caminho.isEmpty())
        return;
    // "relatorio" with the CSV filter becomes "relatorio.csv". "rel.v2" already has the suffix
    // "v2", so it is left as typed.
    if (QFileInfo(caminho).suffix().isEmpty())
        caminho += QLatin1Char('.') + extensaoDe(filtro);
    // grava returns an empty string on success or the message to show.
    const QString erro = grava(caminho);
    Mensagem::informa(
        erro.isEmpty()
            ? QStringLiteral("Arquivo gravado em %1").arg(QDir::toNativeSeparators(caminho))
            : erro);
}

QStringList filtrosDePlanilha()
{
    // Same order as the save actions.
    return {filtroExcel, filtroCsv};
}
