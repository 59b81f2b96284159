#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// A report as a spreadsheet's table: its title and the lines that tell its selection, one
// header line, then the rows, a totals row marked as such. Cells hold the texts as a
// spreadsheet reads them (amounts with a decimal comma and no thousands separator); save()
// writes a CSV file or, for a name ending in .xlsx, a workbook.
class ReportSheet {
public:
    struct Row {
        QStringList cells;
        bool total = false;
    };

    // What a cell holds, read from its text.
    struct Cell {
        enum class Kind { Empty, Text, Number, Date };
        Kind kind = Kind::Empty;
        QString text;
        double number = 0.0;
        int decimals = 0;
        QDate date;
    };

    explicit ReportSheet(const QStringList &header = {}, const QList<QStringList> &rows = {});

    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }
    void setSelection(const QStringList &lines) { m_selection = lines; }
    QStringList selection() const { return m_selection; }
    void setHeader(const QStringList &header) { m_header = header; }
    QStringList header() const { return m_header; }
    void addRow(const QStringList &cells, bool total = false) { m_rows.append({cells, total}); }
    const QList<Row> &rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // A column of codes: text however much its cells look like numbers.
    void setTextColumn(qsizetype column) { m_textColumns.append(column); }
    qsizetype columnCount() const;

    // The cells as a spreadsheet should take them, row by row: a column whose rows hold any
    // text besides numbers (a document number "E-1" over "123") is text all the way down, and
    // so are tax numbers (ten digits or more, or a leading zero) and the columns named text.
    // A totals row is read cell by cell.
    QList<QList<Cell>> cells() const;
    static Cell read(const QString &text);

    // 1234.5 as "1234,50".
    static QString number(double value, int decimals = 2);
    // A printed amount ("1.234,50", "-7,00") as a spreadsheet reads it ("1234,50"); any other
    // text as it is.
    static QString fromPrinted(const QString &printed);

    // Written whole or not at all (ReportFile); empty text on success, else the reason.
    QString save(const QString &path) const;
    static bool isWorkbook(const QString &path);

private:
    QString m_title;
    QStringList m_selection;
    QStringList m_header;
    QList<Row> m_rows;
    QList<qsizetype> m_textColumns;
};
