/*
 * Runs the incremental search box. Each change of its text moves the dataset, found by text or by
 * numeric value. A bookmark taken when the box shows lets done return to the starting record
 * unless the box is accepted.
 */
#include "grs_dlg.h"

#include "data/Nomes.h"
#include "data/Valores.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>

// Frameless. The black panel behind the edit, which sits at 2,2, draws a 2-pixel border; the width
// set here is replaced when the grid search sizes the box.
TfdbgridSearchdlg::TfdbgridSearchdlg(Dataset *dataset, Field *field, bool caseInsensitive,
                                     QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Panel(new QFrame(this)),
      Edit(new QLineEdit(Panel)), m_dataset(dataset), m_field(field),
      m_caseInsensitive(caseInsensitive)
{
    setObjectName(QStringLiteral("fdbgridSearchdlg"));
    Panel->setObjectName(QStringLiteral("Panel"));
    Edit->setObjectName(QStringLiteral("Edit"));
    Panel->setAutoFillBackground(true);
    QPalette black = Panel->palette();
    black.setColor(QPalette::Window, Qt::black);
    Panel->setPalette(black);
    Edit->setFrame(false);
    Edit->move(2, 2);
    Edit->installEventFilter(this);
    connect(Edit, &QLineEdit::textChanged, this, &TfdbgridSearchdlg::EditChange);
    setFixedSize(155, 25);
}

void TfdbgridSearchdlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Panel->setGeometry(rect());
    // Height less 4 keeps the 2-pixel black border above and below the edit.
    Edit->resize(Edit->width(), height() - 4);
}

void TfdbgridSearchdlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Taken on show, not at construction, so done goes back to the record that was current when
    // the box appeared.
    m_bookmark = m_dataset->bookmark();
    Edit->setFocus();
}

bool TfdbgridSearchdlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Edit || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        // reject reaches done, which restores the bookmark; accept keeps the found record.
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    default:
        return EditKeyPress(key->text());
    }
}

// Drops, with a beep, a character the field would not accept.
bool TfdbgridSearchdlg::EditKeyPress(const QString &typed)
{
    // Control characters, empty text and multi-character text always pass on to the edit; only a
    // single printable character that the field refuses is swallowed.
    if (typed.size() != 1 || typed[0].unicode() < 32 || m_field->isValidChar(typed[0]))
        return false;
    QApplication::beep();
    return true;
}

void TfdbgridSearchdlg::EditChange(const QString &text)
{
    if (text.isEmpty()) {
        // Clearing the box goes back to the first record.
        m_dataset->first();
        return;
    }
    if (m_field->isNumeric()) {
        procuraValor(text);
        return;
    }
    if (!m_caseInsensitive) {
        m_dataset->locate(m_field->fieldName(), text, Dataset::PartialKey);
        return;
    }
    // Without regard to case, also without regard to accents, as the database compares names.
    for (int row = 0; row < m_dataset->recordCount(); ++row)
        if (Nomes::comecaCom(m_field->format(m_dataset->value(row, m_field->index())), text)) {
            m_dataset->moveTo(row);
            return;
        }
}

// A number is found by its value, typed with or without thousands separators: 9000 finds
// 9.000, never 90.000 because it begins alike.
void TfdbgridSearchdlg::procuraValor(const QString &text)
{
    const std::optional<double> procurado
        = Valores::leValor(text, m_field->type() == FieldType::Float ? 8 : 0);
    // Text that does not read as a number leaves the position unchanged.
    if (!procurado)
        return;
    for (int row = 0; row < m_dataset->recordCount(); ++row) {
        const QVariant valor = m_dataset->value(row, m_field->index());
        // Null values never match; the first row within the 5e-9 tolerance wins.
        if (!valor.isNull() && qAbs(valor.toDouble() - *procurado) < 5e-9) {
            m_dataset->moveTo(row);
            return;
        }
    }
}

void TfdbgridSearchdlg::done(int result)
{
    // Every way out but accept, closing the window included, restores the starting record.
    if (result != Accepted)
        m_dataset->gotoBookmark(m_bookmark);
    QDialog::done(result);
}
