#pragma once

#include <QObject>
#include <QPrinter>

#include <memory>

class QPrintPreviewDialog;
class QWidget;
class Report;
class TFormRelModelo;

// The preview window of a report. Every paint request (showing the pages, printing them from
// the preview) generates the report afresh, so handlers' totals start again each time.
class ReportPreview : public QObject {
    Q_OBJECT

public:
    explicit ReportPreview(Report &report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    QPrintPreviewDialog *dialog() const { return m_dialog.get(); }
    int exec();
    // The report in the preview window until the user closes it; false, showing nothing,
    // when it has no page.
    static bool preview(Report &report, QWidget *parent = nullptr);

private:
    void paint(QPrinter *printer);
    void saveAsPdf();
    void saveAsCsv();
    void save(const QString &caption, const QString &suffix, const QString &filter,
              QString (Report::*write)(const QString &));

    Report &m_report;
    QPrinter m_printer;
    std::unique_ptr<QPrintPreviewDialog> m_dialog;
};

// A report of the program in the preview window until the user closes it; without a page it
// tells that there is nothing to print and returns false.
bool Preview(TFormRelModelo &relatorio, QWidget *parent);
