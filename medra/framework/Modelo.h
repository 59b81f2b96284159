#pragma once

#include "DBGrid.h"
#include "data/Dataset.h"
#include "gridsrch.h"

#include <QDialog>
#include <QFormLayout>
#include <QStyle>

#include <functional>

class QFrame;
class QLabel;
class QStatusBar;
class QToolButton;

// The base of every record-maintenance window: a form view of the edit dataset's current
// record with locked controls, a tool bar of seven commands with function keys, and a search
// mode that shows the dataset's search columns (Tag 1) in a grid.
//
// A derived window points dtsEdicao at its dataset and puts its controls on pnlEdicao:
//     dtsEdicao->setDataset(&DMPrincipal->TB_Forma_Pactuacao);
//     DBEdit1 = campo<TDBEdit>("DBEdit1", "Modalidade de Pactuação", "CO_FORMA_PACTUACAO");
// It may override any handler and call the base one where it wants the base behaviour.
class TfrmModeloEdicao : public QDialog {
    Q_OBJECT

public:
    explicit TfrmModeloEdicao(QWidget *parent = nullptr);

    QFrame *ToolBar1;
    QToolButton *BbtSair;
    QToolButton *BbtInserir;
    QToolButton *BbtEditar;
    QToolButton *BbtExcluir;
    QToolButton *BbtGravar;
    QToolButton *BbtCancelar;
    QFrame *sepPesquisar;
    QToolButton *BbtPesquisar;
    QFrame *pnlFundo;
    QFrame *pnlEdicao;
    TDBGrid *dbgEdicao;
    TDBGridSearch *DGSProcura;
    DataSource *dtsEdicao;
    QStatusBar *StatusBar1;

    void HabilitaEdicao(bool browsing);
    void EscondeComponentes(bool unlock);

    // A labelled control bound to a field of dtsEdicao, on pnlEdicao or on a page of it.
    template<class Control>
    Control *campo(const QString &name, const QString &label, const QString &field,
                   QWidget *page = nullptr)
    {
        auto *control = new Control(page ? page : pnlEdicao);
        control->setObjectName(name);
        control->setDataSource(dtsEdicao);
        control->setDataField(field);
        adicionaCampo(label, control, page);
        return control;
    }
    void adicionaCampo(const QString &label, QWidget *control, QWidget *page = nullptr);

    void done(int result) override;

public Q_SLOTS:
    virtual void FormShow();
    virtual void FormClose();
    virtual void BbtSairClick();
    virtual void BBsaiClick();
    virtual void BbtInserirClick();
    virtual void BbtEditarClick();
    virtual void BbtExcluirClick();
    virtual void BbtGravarClick();
    virtual void BbtCancelarClick();
    virtual void BbtPesquisarClick();
    virtual void dbgEdicaoDblClick();
    virtual void dbgEdicaoCellClick(const QModelIndex &index);

protected:
    // Key preview: the window sees its controls' keys first.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    virtual bool FormKeyDown(QKeyEvent *event);
    Dataset *dataset() const { return dtsEdicao->dataset(); }
    // The window whose controls the framework sweeps.
    QWidget *formAtivo();
    bool emPesquisa() const;
    // Runs a handler; an error it lets through is reported and the window goes on.
    void executa(const std::function<void()> &handler);
    // Typed text that a control has not handed on yet; false once a box refused its text.
    bool entregaTextos();
    // Deletes the current record, once the user has confirmed it.
    virtual void apagaRegistro();

    // A button of the tool bar's look, added at its end.
    QToolButton *botao(const QString &name, const QString &text, const QString &hint,
                       QStyle::StandardPixmap icon);

private:
    QFrame *separador();
    void criaToolBar();
    void igualaBotoes();
    void criaAreaEdicao();
    void mostraCamposOcultos(bool visible);
    void focaPrimeiraCaixa();
    bool grava();
    void liga(QToolButton *button, void (TfrmModeloEdicao::*handler)());

    bool m_dimensionado = false;
};

// The colour of an unlocked (clWindow) or a locked (clBtnFace) input control.
void pinta(QWidget *widget, bool unlock);

// Whether a widget is a plain input: a one-line edit that is neither data-aware nor the
// edit line of a combo or spin box.
bool isPlainEdit(const QWidget *widget);
