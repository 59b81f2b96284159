#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>

class Dataset;
class Statement;

enum class FieldType { String, SmallInt, Integer, Float, Date, DateTime };

// A column of a dataset's current record, with how it is shown and edited.
class Field {
public:
    enum Kind { Data, Lookup, Calculated };

    Field(Dataset *dataset, const QString &name, FieldType type, int size);

    // Definition, chained: ds.addField("CO_UF", FieldType::String, 2).setRequired(true);
    Field &setRequired(bool required);
    Field &setTag(int tag);
    Field &setDisplayLabel(const QString &label);
    Field &setDisplayFormat(const QString &format); // "###,###,##0.00"
    Field &setDisplayWidth(int characters);
    Field &setCurrency(bool currency);
    Field &setVisible(bool visible);
    Field &setCalculated();
    // How grids align the value; by default numbers right, the rest left.
    Field &setAlignment(Qt::Alignment alignment);
    // The value is the lookup dataset's resultField in the row whose lookupKey equals this
    // record's keyField.
    Field &setLookup(Dataset *lookup, const QString &lookupKey, const QString &resultField,
                     const QString &keyField);

    const QString &fieldName() const { return m_name; }
    FieldType type() const { return m_type; }
    Kind kind() const { return m_kind; }
    int size() const { return m_size; }
    bool required() const { return m_required; }
    int tag() const { return m_tag; }
    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    int displayWidth() const;
    bool isVisible() const { return m_visible; }
    bool isNumeric() const;
    Qt::Alignment alignment() const;
    Dataset *dataset() const { return m_dataset; }
    Dataset *lookupDataset() const { return m_lookupDataset; }
    const QString &lookupKeyField() const { return m_lookupKey; }
    const QString &lookupResultField() const { return m_lookupResult; }
    const QString &keyField() const { return m_keyField; }

    QVariant value() const;
    QVariant oldValue() const; // as last read from the database
    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }
    bool isNull() const;

    QString asString() const;
    int asInteger() const;
    double asFloat() const;
    QDateTime asDateTime() const;
    QDate asDate() const;
    QTime asTime() const;
    // The text in UTF-8; of a forward-only dataset, valid until it moves.
    QByteArray asUtf8() const;

    // The value as shown, with the display format and the program's locale.
    QString displayText() const;
    QString format(const QVariant &value) const;
    // Reads typed text in the program's locale; false (and nothing changed) when invalid.
    bool setText(const QString &text);
    bool isValidChar(QChar c) const;
    // The most decimals an amount of this field takes.
    int decimals() const;

    int index() const { return m_index; }

    // The value in this field's type (text, int, double or QDateTime).
    QVariant convert(const QVariant &value) const;

private:
    friend class Dataset;

    const Statement *rowInPlace(int &column, std::initializer_list<FieldType> types) const;

    Dataset *m_dataset;
    QString m_name;
    FieldType m_type;
    Kind m_kind = Data;
    int m_size;
    bool m_required = false;
    int m_tag = 0;
    QString m_label;
    QString m_format;
    int m_displayWidth = 0;
    Qt::Alignment m_alignment;
    bool m_currency = false;
    bool m_visible = true;
    Dataset *m_lookupDataset = nullptr;
    QString m_lookupKey, m_lookupResult, m_keyField;
    int m_index = -1;
};
