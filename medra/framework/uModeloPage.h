#pragma once

#include "Modelo.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;

// The paged edit window: pages beside a help panel, and a tool bar reduced to Sair, Novo,
// Confirmar and Cancelar. Showing it, or cancelling, resets it for a new entry.
class TfrmModeloPage : public TfrmModeloEdicao {
    Q_OBJECT

public:
    explicit TfrmModeloPage(QWidget *parent = nullptr);

    QTabWidget *pgEdicao;
    QWidget *tbsprincipal;
    QFrame *pnAjuda;
    QLabel *lbTituloAjuda;
    QLabel *lbAjuda;
    QPlainTextEdit *mmAjuda;
    QCheckBox *cbEsconde;

public Q_SLOTS:
    void FormShow() override;
    void BbtCancelarClick() override;
    void cbEscondeClick();

private:
    void criaAjuda();
    void limpaEntradas();
};
