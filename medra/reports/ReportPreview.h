#pragma once

#include <QObject>
#include <QPrinter>

#include <memory>

class QPrintPreviewDialog;
class QWidget;
class Report;

// The preview window of a report. Every paint request (showing the pages, printing them from
// the preview) generates the report afresh, so handlers' totals start again each time.
class ReportPreview : public QObject {
    Q_OBJECT

public:
    explicit ReportPreview(Report &report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    QPrintPreviewDialog *dialog() const { return m_dialog.get(); }
    int exec();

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
