#pragma once

#include "reportengine/ReportSheet.h"

#include <QObject>
#include <QPrinter>
#include <QStringList>

#include <functional>
#include <memory>

class QPrintPreviewDialog;
class QWidget;
class Report;
class TFormRelModelo;

// The table a preview saves as a spreadsheet, when the report's own would not do (a grid).
using SheetOfReport = std::function<ReportSheet()>;

// The preview window of a report. Every paint request (showing the pages, printing them from
// the preview) generates the report afresh, so handlers' totals start again each time.
class ReportPreview : public QObject {
    Q_OBJECT

public:
    explicit ReportPreview(Report &report, QWidget *parent = nullptr, SheetOfReport sheet = {});
    ~ReportPreview() override;

    QPrintPreviewDialog *dialog() const { return m_dialog.get(); }
    int exec();
    // The report in the preview window until the user closes it; false, showing nothing,
    // when it has no page.
    static bool preview(Report &report, QWidget *parent = nullptr, SheetOfReport sheet = {});

private:
    void paint(QPrinter *printer);
    void saveAsPdf();
    void saveAsSheet(const QString &caption, const QString &filter);
    QString writeSheet(const QString &path);

    Report &m_report;
    SheetOfReport m_sheet;
    QPrinter m_printer;
    std::unique_ptr<QPrintPreviewDialog> m_dialog;
};

// A report of the program in the preview window until the user closes it; without a page it
// tells that there is nothing to print and returns false.
bool Preview(TFormRelModelo &relatorio, QWidget *parent);

// Asks for a file's name (in the export folder, the suggestion's name), writes it with grava
// and tells where it was written, or why it was not. A name typed without an extension gets
// the chosen filter's.
void salvaArquivo(QWidget *parent, const QString &titulo, const QString &sugestao,
                  const QStringList &filtros, const std::function<QString(const QString &)> &grava);

// The filters of a spreadsheet, the workbook first.
QStringList filtrosDePlanilha();
