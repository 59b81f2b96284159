#pragma once

#include "ExchangeError.h"
#include "data/Dataset.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <stdexcept>

// A field name given to FieldsOrder that the data set does not have.
class EInvalidTransformation : public std::runtime_error {
public:
    explicit EInvalidTransformation(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A value that the file's code page cannot hold: which record (1-based) and field, so that the
// caller can name the row to the user; the data set stays on that record. Any caller of the
// writer handles it as an exchange error.
class ECaractereInvalido : public ExchangeError {
public:
    ECaractereInvalido(int registro, const QString &campo, const QString &message)
        : ExchangeError(message), registro(registro), campo(campo)
    {
    }
    const int registro;
    const QString campo;
};

enum TSaveTypes { stSaveToFile, stSaveToClipBoard };
enum TSaveFormatTypes { sfDelimited, sfSDF, sfCSV };
using TSeparatorTypes = unsigned char;

// Writes every record of a data set from its first, each as one line of text after a header
// line, to a file (in Windows-1252) or to the clipboard, each line followed by CR LF. Values are
// plain: the decimal separator of the program's locale without grouping and at most 15 significant
// digits, dates dd/mm/yyyy with the time only when it is not midnight, null as nothing.
class TDBtxtcopy : public QObject {
    Q_OBJECT

public:
    explicit TDBtxtcopy(QObject *owner = nullptr);

    // Entries "FIELD=Label": which fields are written, in which order, under which label.
    const QStringList &FieldsOrder() const { return m_fieldsOrder; }
    void setFieldsOrder(const QStringList &entries);
    Dataset *DataSet() const { return m_dataSet; }
    void setDataSet(Dataset *dataSet);
    TSaveTypes SaveType() const { return m_saveType; }
    void setSaveType(TSaveTypes saveType);
    QString FileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    TSeparatorTypes Separator() const { return m_separator; }
    void setSeparator(TSeparatorTypes separator) { m_separator = separator; }
    TSaveFormatTypes SaveFormat() const { return m_saveFormat; }
    void setSaveFormat(TSaveFormatTypes format) { m_saveFormat = format; }

    // A CR, LF or CR LF inside a value written as one blank, so that a reader that breaks
    // lines there still sees one value per line. Off unless set.
    bool lineBreaksAsBlanks() const { return m_lineBreaksAsBlanks; }
    void setLineBreaksAsBlanks(bool on) { m_lineBreaksAsBlanks = on; }

    // Throws ECaractereInvalido for a value the file's code page cannot hold, with nothing
    // written.
    void Execute();

private:
    struct RecFieldInfo {
        QString name;
        QString label;
        quint16 width;
        const Field *field;
    };

    std::vector<RecFieldInfo> fieldInfos() const;
    // Lays out the value written into line from start on as the format wants it, with what
    // follows it.
    void layOut(QByteArray &line, qsizetype start, const RecFieldInfo &info) const;
    QByteArray headerLine(const std::vector<RecFieldInfo> &infos) const;
    QByteArray recordLine(const std::vector<RecFieldInfo> &infos, int record,
                          char decimalPoint) const;
    // The header line, then each record's from the first, handed to write one at a time.
    void writeLines(const std::vector<RecFieldInfo> &infos, char decimalPoint,
                    const std::function<void(const QByteArray &)> &write) const;
    void saveToFile(const std::vector<RecFieldInfo> &infos, char decimalPoint) const;

    QStringList m_fieldsOrder;
    Dataset *m_dataSet = nullptr;
    TSaveTypes m_saveType = stSaveToFile;
    QString m_fileName;
    TSeparatorTypes m_separator = 9;
    TSaveFormatTypes m_saveFormat = sfDelimited;
    bool m_lineBreaksAsBlanks = false;
};
