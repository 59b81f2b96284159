#include "ReportPreview.h"

#include "URelModelo.h"
#include "data/Config.h"
#include "framework/Mensagem.h"
#include "reportengine/Report.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QToolBar>

ReportPreview::ReportPreview(Report &report, QWidget *parent)
    : m_report(report), m_printer(QPrinter::HighResolution)
{
    m_printer.setPageLayout(report.pageLayout());
    m_printer.setDocName(report.title());
    m_dialog = std::make_unique<QPrintPreviewDialog>(&m_printer, parent);
    m_dialog->setWindowTitle(report.title());
    connect(m_dialog.get(), &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paint);
    if (auto *toolBar = m_dialog->findChild<QToolBar *>()) {
        toolBar->addSeparator();
        toolBar->addAction(QStringLiteral("Salvar como PDF"), this, &ReportPreview::saveAsPdf);
        toolBar->addAction(QStringLiteral("Salvar como planilha (CSV)"), this,
                           &ReportPreview::saveAsCsv);
    }
    // Large enough to read a page: most of the screen, the page as wide as the view.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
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
    m_report.generate(printer->pageLayout()).print(*printer);
}

void ReportPreview::saveAsPdf()
{
    save(QStringLiteral("Salvar como PDF"), QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"),
         &Report::writePdf);
}

void ReportPreview::saveAsCsv()
{
    save(QStringLiteral("Salvar como planilha (CSV)"), QStringLiteral("csv"),
         QStringLiteral("Planilha CSV (*.csv)"), &Report::writeCsv);
}

void ReportPreview::save(const QString &caption, const QString &suffix, const QString &filter,
                         QString (Report::*write)(const QString &))
{
    // Reports are kept beside the exported files; an unreadable settings file leaves the
    // choice to the dialog.
    QDir directory;
    try {
        directory.setPath(Config::load().exportDirectory);
    } catch (const ConfigError &) {
    }
    const QString path = QFileDialog::getSaveFileName(
        m_dialog.get(), caption, directory.filePath(m_report.title() + QLatin1Char('.') + suffix),
        filter);
    if (path.isEmpty())
        return;
    const QString error = (m_report.*write)(path);
    if (!error.isEmpty())
        QMessageBox::warning(m_dialog.get(), m_report.title(), error);
}

bool ReportPreview::preview(Report &report, QWidget *parent)
{
    if (!report.hasPages())
        return false;
    ReportPreview preview(report, parent);
    preview.exec();
    return true;
}

bool Preview(TFormRelModelo &relatorio, QWidget *parent)
{
    const bool shown = ReportPreview::preview(relatorio.RelModelo, parent);
    if (!shown)
        Mensagem::informa(Report::nothingToPrint());
    return shown;
}
