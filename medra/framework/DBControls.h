#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>

#include <functional>
#include <optional>

class DataSource;
class Field;
class QButtonGroup;

// Ties a control to one field of a data source's current record.
class FieldDataLink : public QObject {
    Q_OBJECT

public:
    explicit FieldDataLink(QObject *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    void setDataField(const QString &name);
    const QString &dataField() const { return m_fieldName; }
    Field *field() const;
    bool isEditing() const;

    // Runs a write to the field without reloading the control that makes it.
    template<class F> void write(F &&f)
    {
        m_writing = true;
        try {
            f();
        } catch (...) {
            m_writing = false;
            throw;
        }
        m_writing = false;
    }

Q_SIGNALS:
    void reload(); // the value or the record changed: show it again
    void editingChanged(bool editing);

private:
    void fieldChanged(Field *field);

    QPointer<DataSource> m_source;
    QString m_fieldName;
    QList<QMetaObject::Connection> m_connections;
    bool m_writing = false;
};

// What the edit framework needs of every data-aware control.
class DataAware {
public:
    virtual ~DataAware() = default;
    FieldDataLink &dataLink() { return m_link; }
    void setDataSource(DataSource *source) { m_link.setDataSource(source); }
    void setDataField(const QString &name) { m_link.setDataField(name); }
    Field *field() const { return m_link.field(); }
    // Hands typed text that is still pending to the field; false (after telling the user)
    // when it cannot be read.
    virtual bool commitText() { return true; }

protected:
    FieldDataLink m_link;
};

// A one-line edit of a field. What it shows is what is stored: typed text reaches the field
// while it reads whole (an amount by the strict reader, a number as digits only, a date as
// dd/mm/aaaa), and commitText reads it again before a save, so that a prefix of the typing is
// never what is kept. Text that cannot be read is reported as "Data inválida." for a date,
// "Valor inválido." for an amount and "Número inválido: digite só algarismos." for a number;
// characters the code page of the stored data cannot hold are refused as typed or pasted.
class TDBEdit : public QLineEdit, public DataAware {
    Q_OBJECT

public:
    explicit TDBEdit(QWidget *parent = nullptr);
    bool commitText() override;
    // A text typed in another form than it is stored (a number typed with its mask, stored
    // as its digits): at most `comprimento` characters, stored as `guarda` makes them.
    void setFormaDigitada(int comprimento, std::function<QString(const QString &)> guarda);
    // Text typed since the field was last shown.
    bool digitado() const { return m_digitado; }
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    void textTyped();
    // The shown text as the field's value (null for empty text); none when it cannot be
    // read, with the message for the user in *erro.
    std::optional<QVariant> leTexto(QString *erro) const;

    bool m_digitado = false;
    int m_comprimento = 0;
    std::function<QString(const QString &)> m_guarda;
};

// A combo box whose text is the field's value; editable or pick-only. Typed text holds only
// what the code page of the stored data can.
class TDBComboBox : public QComboBox, public DataAware {
    Q_OBJECT

public:
    explicit TDBComboBox(QWidget *parent = nullptr);
    // A typed year: four digits at most, nothing else.
    void aceitaAno();

protected:
    void childEvent(QChildEvent *event) override;

private:
    void load();
    void store(const QString &text);
};

// A pick-only list of another data source's rows: shows listField, stores keyField.
// Choosing an entry also makes it the list's current row. Without a data field it is a plain
// list whose choice is keyValue(). Delete or Backspace empties the choice.
class TDBLookupComboBox : public QComboBox, public DataAware {
    Q_OBJECT

public:
    explicit TDBLookupComboBox(QWidget *parent = nullptr);
    void setListSource(DataSource *source);
    void setKeyField(const QString &name);
    void setListField(const QString &name);
    QVariant keyValue() const;
    void setKeyValue(const QVariant &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillList();
    void load();
    void choose(int index);

    QPointer<DataSource> m_list;
    QString m_keyField;
    QString m_listField;
    QList<QMetaObject::Connection> m_listConnections;
};

// Radio buttons, one per item, each storing its value in the field.
class TDBRadioGroup : public QGroupBox, public DataAware {
    Q_OBJECT

public:
    explicit TDBRadioGroup(QWidget *parent = nullptr);
    void setItems(const QStringList &items, const QStringList &values, int columns = 1);
    QString value() const;

private:
    void load();
    void choose(int id);

    QButtonGroup *m_buttons;
    QStringList m_values;
};
