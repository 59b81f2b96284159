#pragma once

#include "URelModelo2.h"

#include <QDialog>
#include <QStyle>

class QComboBox;
class QFormLayout;
class QStatusBar;
class QToolButton;
class TDBLookupComboBox;

// The selection window of the reports: state, municipality and a range of months of the
// installation's year. It opens on the installation's state and, in a municipal installation,
// on its municipality. A report's own selection window derives from it, overrides
// BbtImprimeClick, calls the base one first and goes on only when SelecaoValida is true.
class TFormSelecaoModelo : public QDialog {
    Q_OBJECT

public:
    explicit TFormSelecaoModelo(QWidget *parent = nullptr);

    QToolButton *BbtSair;
    QToolButton *BbtImprime;
    TDBLookupComboBox *DBLookUpEstado;
    TDBLookupComboBox *DBLookupMunicipio;
    QComboBox *ComboInicio;
    QComboBox *ComboFim;
    QStatusBar *StatusBar1;

    // Filled by the base print step.
    QString MesInicio;
    QString MesFim;
    QString NomeMesInicio;
    QString NomeMesFim;
    bool SelecaoValida = false;

    QVariant estado() const; // the chosen state's code; null when none
    QVariant municipio() const; // the chosen municipality's code; null when none
    QString textoMunicipio() const; // empty when none is chosen
    virtual SelecaoRelatorio selecao() const;

public Q_SLOTS:
    virtual void FormShow();
    virtual void BbtImprimeClick();
    virtual void DBLookUpEstadoClick();
    virtual void BbtSairClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The common report step: the selection in the header, then the preview until it is
    // closed.
    void visualiza(TFormRelModelo &relatorio);
    // A control of a derived window, labelled, under the period and after it in the tab order.
    void adicionaCampo(const QString &rotulo, QWidget *controle);

private:
    QToolButton *botao(const QString &name, const QString &text, const QString &hint,
                       QStyle::StandardPixmap icon);
    void criaToolBar();
    void criaCampos();
    bool FormKeyDown(QKeyEvent *event);
    void escolheEstado(const QVariant &uf);
    void escolheMunicipio(const QVariant &cidade);

    QFormLayout *m_campos = nullptr;
    QWidget *m_ultimoCampo = nullptr;
};

// The start-up instance.
extern TFormSelecaoModelo *FormSelecaoModelo;
