#pragma once

#include "data/Dataset.h"

#include <QDialog>

class QFrame;
class QLineEdit;

// The one-line box of the grid incremental search: each keystroke moves the dataset to the
// first record whose field begins with the text, or, in a number column, holds the number
// typed. Enter keeps it; any other way out returns to the record current when the box opened.
class TfdbgridSearchdlg : public QDialog {
    Q_OBJECT

public:
    explicit TfdbgridSearchdlg(Dataset *dataset, Field *field, bool caseInsensitive,
                               QWidget *parent = nullptr);

    QFrame *Panel;
    QLineEdit *Edit;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void EditChange(const QString &text);
    void procuraValor(const QString &text);
    bool EditKeyPress(const QString &typed);

    Dataset *m_dataset;
    Field *m_field;
    bool m_caseInsensitive;
    Dataset::Bookmark m_bookmark = 0;
};
