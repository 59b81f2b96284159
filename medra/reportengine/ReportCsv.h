#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A table as a CSV file that spreadsheets set to Brazilian Portuguese open with accents and
// amounts right: UTF-8 with a byte order mark, ";" between fields, a decimal comma and no
// thousands separator, one header line, then the rows.
class ReportCsv {
public:
    explicit ReportCsv(const QStringList &header = {}, const QList<QStringList> &rows = {});

    void setHeader(const QStringList &header) { m_header = header; }
    QStringList header() const { return m_header; }
    void addRow(const QStringList &fields) { m_rows.append(fields); }
    const QList<QStringList> &rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // 1234.5 as "1234,50".
    static QString number(double value, int decimals = 2);
    // A printed amount ("1.234,50", "-7,00") as a spreadsheet reads it ("1234,50"); any other
    // text as it is.
    static QString cell(const QString &printed);

    QByteArray content() const;
    // Written whole or not at all (ReportFile); empty text on success, else the reason.
    QString save(const QString &path) const;

private:
    QStringList m_header;
    QList<QStringList> m_rows;
};
