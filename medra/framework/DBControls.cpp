/*
 * Binds widgets to one field of a data source's current record through FieldDataLink. The link
 * listens to the source and emits reload so that each control reads the field again. write()
 * raises a flag so that a control's own change does not reload it under the user's typing. Each
 * control calls its load on reload and writes typed or chosen values back only while the source is
 * editing. TDBEdit reads its text by field type in leTexto, both live and at commit. The lookup
 * box fills its list from a second source and matches entries to the field by key.
 */
#include "DBControls.h"

#include "CodigoPagina.h"
#include "Mensagem.h"
#include "data/Dataset.h"
#include "data/Nomes.h"
#include "data/Valores.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>

FieldDataLink::FieldDataLink(QObject *parent) : QObject(parent) { }

void FieldDataLink::setDataSource(DataSource *source)
{
    // The old source's connections are dropped first, so switching sources leaves no reloads from
    // the previous one.
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        // While this link is writing, reloads are held back, so the control making the change
        // keeps its text and cursor.
        auto reloadAll = [this] {
            if (!m_writing)
                Q_EMIT reload();
        };
        m_connections << connect(source, &DataSource::recordChanged, this, reloadAll)
                      << connect(source, &DataSource::rowsReset, this, reloadAll)
                      << connect(source, &DataSource::datasetChanged, this, reloadAll)
                      << connect(source, &DataSource::fieldChanged, this,
                                 &FieldDataLink::fieldChanged)
                      << connect(source, &DataSource::stateChanged, this, [this] {
                             // editingChanged still fires during a write; only the reload waits.
                             Q_EMIT editingChanged(isEditing());
                             if (!m_writing)
                                 Q_EMIT reload();
                         });
    }
    // These are emitted at once, so a newly attached control, or one with no source, at once shows
    // the right read-only state and value.
    Q_EMIT editingChanged(isEditing());
    Q_EMIT reload();
}

void FieldDataLink::setDataField(const QString &name)
{
    // The name is kept upper-cased, as the lookup's key and list field names are.
    m_fieldName = name.toUpper();
    Q_EMIT reload();
}

Field *FieldDataLink::field() const
{
    // Returns null without a source, a dataset or a field name; callers check for it.
    if (!m_source || !m_source->dataset() || m_fieldName.isEmpty())
        return nullptr;
    return m_source->dataset()->findField(m_fieldName);
}

bool FieldDataLink::isEditing() const
{
    return m_source && m_source->isEditing();
}

void FieldDataLink::fieldChanged(Field *changed)
{
    // Only a change to this control's own field reloads it.
    if (!m_writing && changed == field())
        Q_EMIT reload();
}

namespace {

// A record to show: the dataset is open and has a current row.
bool hasRecord(const Field *f)
{
    // An open dataset with no current row (recNo below zero) shows nothing.
    return f && f->dataset()->isActive() && f->dataset()->recNo() >= 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TDBEdit::TDBEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(&m_link, &FieldDataLink::reload, this, &TDBEdit::load);
    connect(&m_link, &FieldDataLink::editingChanged, this,
            [this](bool editing) { setReadOnly(!editing); });
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::textTyped);
    setReadOnly(true);
    aceitaSoCodigoPagina(this);
}

void TDBEdit::load()
{
    const Field *f = field();
    m_digitado = false;
    // A length set by setFormaDigitada wins over the string field's size.
    if (m_comprimento > 0)
        setMaxLength(m_comprimento);
    else if (f && f->type() == FieldType::String && f->size() > 0)
        setMaxLength(f->size());
    // Dates are typed into the mask: the slashes are there already.
    const QString mask
        = f && f->type() == FieldType::Date ? QStringLiteral("99/99/9999;_") : QString();
    if (inputMask() != mask)
        setInputMask(mask);
    // Without a record the box is empty. The cursor goes to 0 so that a long text shows its start.
    setText(hasRecord(f) ? f->displayText() : QString());
    setCursorPosition(0);
    updateGeometry();
}

std::optional<QVariant> TDBEdit::leTexto(QString *erro) const
{
    const Field *f = field();
    const QString texto = text().trimmed();
    // f is used unchecked: both callers return early when there is no field.
    switch (f->type()) {
    case FieldType::String:
        // Strings are tested untrimmed, so text of spaces alone is stored rather than read as
        // null.
        if (text().isEmpty())
            return QVariant();
        // m_guarda turns the typed form into the stored one.
        return QVariant(m_guarda ? m_guarda(text()) : text());
    case FieldType::Float: {
        if (texto.isEmpty())
            return QVariant();
        const std::optional<double> valor = Valores::leValor(texto, f->decimals(), erro);
        return valor ? std::optional<QVariant>(*valor) : std::nullopt;
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        const Valores::DataDigitada data = Valores::leData(texto);
        if (data.vazia)
            return QVariant();
        // Both Date and DateTime fields get the date at the start of the day.
        if (data.data.isValid())
            return QVariant(data.data.startOfDay());
        *erro = QStringLiteral("Data inválida.");
        return std::nullopt;
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
        break;
    }
    if (texto.isEmpty())
        return QVariant();
    // Digits, grouped by thousands as the box shows them or not at all: "1.5" or "2,5" is
    // no number of units, and never read as 15 or 25.
    static const QRegularExpression digitos(QStringLiteral("^([0-9]{1,3}(\\.[0-9]{3})+|[0-9]+)$"));
    bool ok = false;
    const int numero
        = digitos.match(texto).hasMatch() ? QString(texto).remove(QLatin1Char('.')).toInt(&ok) : 0;
    // For a SmallInt, "40000" reads as a number but is above 32767 and is refused.
    const int maior = f->type() == FieldType::SmallInt ? 32767 : 2147483647;
    if (ok && numero <= maior)
        return QVariant(numero);
    *erro = QStringLiteral("Número inválido: digite só algarismos.");
    return std::nullopt;
}

void TDBEdit::setFormaDigitada(int comprimento, std::function<QString(const QString &)> guarda)
{
    m_comprimento = comprimento;
    m_guarda = std::move(guarda);
    // The limit applies at once, and load keeps applying it afterwards.
    setMaxLength(comprimento);
}

void TDBEdit::textTyped()
{
    Field *f = field();
    if (!f || !m_link.isEditing())
        return;
    // Setting m_digitado tells commitText that there is typing to read again.
    m_digitado = true;
    // Text that does not read yet leaves the field empty, never holding a prefix of it.
    QString erro;
    const std::optional<QVariant> valor = leTexto(&erro);
    m_link.write([&] { f->setValue(valor.value_or(QVariant())); });
}

bool TDBEdit::commitText()
{
    Field *f = field();
    // Without typing since the last load, the field already holds what is shown, so the commit
    // succeeds.
    if (!m_digitado || !f || !m_link.isEditing())
        return true;
    QString erro;
    const std::optional<QVariant> valor = leTexto(&erro);
    // Returning false, with the focus back in the box, lets the caller stop the save until the
    // text is fixed.
    if (!valor) {
        Mensagem::erro(erro);
        setFocus();
        return false;
    }
    m_link.write([&] { f->setValue(*valor); });
    return true;
}

void TDBEdit::keyPressEvent(QKeyEvent *event)
{
    const Field *f = field();
    // The keypad decimal key becomes a comma only for amount fields. textTyped is called directly
    // so the field follows the inserted comma.
    if (f && f->type() == FieldType::Float && (event->modifiers() & Qt::KeypadModifier)
        && (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma)) {
        if (!isReadOnly()) {
            insert(QStringLiteral(","));
            textTyped();
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QSize TDBEdit::sizeHint() const
{
    QSize size = QLineEdit::sizeHint();
    if (const Field *f = field()) {
        // The base width is the field's display width clamped to 4 to 60 characters.
        const int characters = qBound(4, f->displayWidth(), 60);
        // A long text shown at opening is not cut either.
        const int shown
            = fontMetrics().horizontalAdvance(text()) + 2 * fontMetrics().averageCharWidth();
        const int widest
            = fontMetrics().averageCharWidth() * (qMin(f->displayWidth(), 100) + 2) + 8;
        // With an average character of 7 pixels and a display width of 200, the base is 7×62+8=442
        // and the cap 7×102+8=722. Text 500 pixels wide gives 514, so the width is 514.
        size.setWidth(
            qMax(fontMetrics().averageCharWidth() * (characters + 2) + 8, qMin(shown, widest)));
    }
    return size;
}

// ---------------------------------------------------------------------------------------------

TDBComboBox::TDBComboBox(QWidget *parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
    connect(&m_link, &FieldDataLink::reload, this, &TDBComboBox::load);
    // A pick from the list is stored. Edit-text changes are stored only while the line edit has
    // the focus, so changes not made by typing are never written back.
    connect(this, &QComboBox::textActivated, this, &TDBComboBox::store);
    connect(this, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (lineEdit() && lineEdit()->hasFocus())
            store(text);
    });
}

void TDBComboBox::childEvent(QChildEvent *event)
{
    QComboBox::childEvent(event);
    // The line edit comes with setEditable, which may be called at any time; a validator of
    // the window's own (aceitaAno) is left in place.
    if (event->type() == QEvent::ChildPolished && event->child() == lineEdit()
        && !lineEdit()->validator())
        aceitaSoCodigoPagina(lineEdit());
}

void TDBComboBox::aceitaAno()
{
    static const QRegularExpression ano(QStringLiteral("[0-9]{0,4}"));
    // The validator goes to the line edit and must match whole: "2024" passes, while "20245" and
    // "20a4" are refused.
    setValidator(new QRegularExpressionValidator(ano, this));
}

void TDBComboBox::load()
{
    const Field *f = field();
    // The box keeps room for 4 to 40 characters, as the field's display width asks.
    if (f)
        setMinimumContentsLength(qBound(4, f->displayWidth(), 40));
    if (f && lineEdit() && f->type() == FieldType::String && f->size() > 0)
        lineEdit()->setMaxLength(f->size());
    const QString text = hasRecord(f) ? f->displayText() : QString();
    // Signals are blocked so that showing the value does not store it back.
    const QSignalBlocker blocker(this);
    const int index = findText(text);
    // A null text (no record) clears the selection. A text not in the list also leaves nothing
    // selected, though an editable box still shows it.
    setCurrentIndex(text.isNull() ? -1 : index);
    if (isEditable())
        setEditText(text);
}

void TDBComboBox::store(const QString &text)
{
    Field *f = field();
    if (!f || !m_link.isEditing())
        return;
    m_link.write([&] { f->setText(text); });
}

// ---------------------------------------------------------------------------------------------

namespace {

// The list of a lookup: typing the beginning of a name finds it as the database compares
// names, so "acido" finds "Ácido fólico".
class ListaNomes : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;

    QModelIndexList match(const QModelIndex &start, int role, const QVariant &value, int hits,
                          Qt::MatchFlags flags) const override
    {
        // Other roles, case-sensitive or non-prefix searches, and an invalid start use the
        // standard matching.
        if (role != Qt::DisplayRole || (flags & Qt::MatchTypeMask) != Qt::MatchStartsWith
            || (flags & Qt::MatchCaseSensitive) || !start.isValid())
            return QStandardItemModel::match(start, role, value, hits, flags);
        QModelIndexList found;
        const int rows = rowCount();
        // With MatchWrap the row wraps round: with 5 rows and a start at 3, rows 3, 4, 0, 1 and 2
        // are tried.
        const int last = flags & Qt::MatchWrap ? start.row() + rows : rows;
        // hits of -1 never equals the found count, so every row is searched.
        for (int r = start.row(); r < last && found.size() != hits; ++r) {
            const QModelIndex item = index(r % rows, start.column());
            if (Nomes::comecaCom(item.data().toString(), value.toString()))
                found << item;
        }
        return found;
    }
};

} // namespace

TDBLookupComboBox::TDBLookupComboBox(QWidget *parent) : QComboBox(parent)
{
    // The list model is a child of the combo box.
    setModel(new ListaNomes(this));
    connect(&m_link, &FieldDataLink::reload, this, &TDBLookupComboBox::load);
    connect(this, &QComboBox::activated, this, &TDBLookupComboBox::choose);
}

void TDBLookupComboBox::setListSource(DataSource *source)
{
    for (const auto &c : m_listConnections)
        disconnect(c);
    m_listConnections.clear();
    m_list = source;
    if (source)
        m_listConnections << connect(source, &DataSource::rowsReset, this,
                                     &TDBLookupComboBox::fillList)
                          << connect(source, &DataSource::datasetChanged, this,
                                     &TDBLookupComboBox::fillList);
    fillList();
}

void TDBLookupComboBox::setKeyField(const QString &name)
{
    m_keyField = name.toUpper();
    fillList();
}

void TDBLookupComboBox::setListField(const QString &name)
{
    m_listField = name.toUpper();
    fillList();
}

void TDBLookupComboBox::fillList()
{
    const QSignalBlocker blocker(this);
    // The current key is read before clear() drops the selection.
    const QVariant chosen = keyValue();
    clear();
    Dataset *list = m_list ? m_list->dataset() : nullptr;
    const Field *key = list ? list->findField(m_keyField) : nullptr;
    const Field *shown = list ? list->findField(m_listField) : nullptr;
    // Without both fields or an open list dataset, the list stays empty.
    if (key && shown && list->isActive())
        for (int row = 0; row < list->recordCount(); ++row)
            addItem(shown->format(list->value(row, shown->index())),
                    list->value(row, key->index()));
    // A plain list keeps its choice while the choice is still listed.
    if (m_link.dataField().isEmpty())
        setKeyValue(chosen);
    else
        load();
}

void TDBLookupComboBox::load()
{
    const Field *f = field();
    // A plain list has no field to show; its selection is the user's choice.
    if (m_link.dataField().isEmpty())
        return;
    const QSignalBlocker blocker(this);
    int index = -1;
    if (hasRecord(f) && !f->isNull())
        for (int i = 0; i < count() && index < 0; ++i)
            if (f->convert(itemData(i)) == f->value())
                index = i;
    setCurrentIndex(index);
}

void TDBLookupComboBox::choose(int index)
{
    if (index < 0)
        return;
    const QVariant key = itemData(index);
    // A bound box that is not editing ignores the pick. A plain list goes straight on to move the
    // list's row.
    if (Field *f = field(); f && m_link.isEditing())
        m_link.write([&] { f->setValue(key); });
    else if (!m_link.dataField().isEmpty())
        return;
    // The list source's current row moves to the chosen key.
    if (m_list && m_list->dataset())
        m_list->dataset()->locate(m_keyField, key);
}

QVariant TDBLookupComboBox::keyValue() const
{
    return currentIndex() < 0 ? QVariant() : itemData(currentIndex());
}

void TDBLookupComboBox::setKeyValue(const QVariant &key)
{
    int index = -1;
    for (int i = 0; i < count() && index < 0; ++i)
        if (itemData(i) == key)
            index = i;
    setCurrentIndex(index);
}

void TDBLookupComboBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Delete && event->key() != Qt::Key_Backspace) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // As with choose: a bound box that is not editing ignores the key, and a plain list only
    // clears its choice.
    if (Field *f = field(); f && m_link.isEditing())
        m_link.write([&] { f->clear(); });
    else if (!m_link.dataField().isEmpty())
        return;
    setCurrentIndex(-1);
}

// ---------------------------------------------------------------------------------------------

TDBRadioGroup::TDBRadioGroup(QWidget *parent) : QGroupBox(parent), m_buttons(new QButtonGroup(this))
{
    connect(&m_link, &FieldDataLink::reload, this, &TDBRadioGroup::load);
    connect(m_buttons, &QButtonGroup::idClicked, this, &TDBRadioGroup::choose);
}

void TDBRadioGroup::setItems(const QStringList &items, const QStringList &values, int columns)
{
    auto *grid = new QGridLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        m_buttons->addButton(button, i);
        // A columns value below 1 counts as 1. With 2 columns, item 3 goes to row 1, column 1.
        grid->addWidget(button, i / qMax(columns, 1), i % qMax(columns, 1));
    }
    // Button ids are indexes into values, so a button with no value stores an empty text.
    m_values = values;
    load();
}

QString TDBRadioGroup::value() const
{
    // With nothing checked the id is -1, and value() gives an empty string.
    return m_values.value(m_buttons->checkedId());
}

void TDBRadioGroup::load()
{
    const Field *f = field();
    // A field value not in the list gives -1, and every button is left unchecked.
    const int id = hasRecord(f) && !f->isNull() ? int(m_values.indexOf(f->asString())) : -1;
    // An exclusive group cannot show "none checked" otherwise.
    m_buttons->setExclusive(false);
    for (QAbstractButton *b : m_buttons->buttons())
        b->setChecked(m_buttons->id(b) == id);
    m_buttons->setExclusive(true);
}

void TDBRadioGroup::choose(int id)
{
    Field *f = field();
    // When the box is not editing, the click is undone by showing the field's value again.
    if (!f || !m_link.isEditing()) {
        load();
        return;
    }
    m_link.write([&] { f->setText(m_values.value(id)); });
}
