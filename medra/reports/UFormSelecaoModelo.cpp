/*
 * Builds the report selection dialog. It has a two-button toolbar and state and municipality
 * lookups fed from DMPrincipal's tables. It also has two pick-only month boxes and a status bar.
 * When shown by the program, it centres itself and FormShow opens the tables and preselects the
 * installation's state and municipality. BbtImprimeClick checks that a state is chosen and records
 * the months, selecao packs the choices, and visualiza hands them to a report form and previews
 * it. An application-wide event filter passes key presses aimed at this window to FormKeyDown.
 */
#include "UFormSelecaoModelo.h"

#include "ReportPreview.h"

#include "data/UDMPrincipal.h"
#include "framework/BotaoBarra.h"
#include "framework/DBControls.h"
#include "framework/Mensagem.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

// Null until an instance is assigned to it.
TFormSelecaoModelo *FormSelecaoModelo = nullptr;

TFormSelecaoModelo::TFormSelecaoModelo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSelecaoModelo"));
    setWindowTitle(QStringLiteral("Seleção para impressão"));
    // CustomizeWindowHint with only these hints leaves out the minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // criaToolBar and criaCampos cast layout() to this QVBoxLayout, so it must be set before they
    // run. The rows stack in call order: toolbar, fields, then status bar.
    auto *layout = new QVBoxLayout(this);
    // No margins, so the toolbar and status bar reach the window's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    criaToolBar();
    criaCampos();
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);
    // Key preview: the window sees its controls' keys first.
    qApp->installEventFilter(this);
}

QToolButton *TFormSelecaoModelo::botao(const QString &name, const QString &text,
                                       const QString &hint, QStyle::StandardPixmap icon)
{
    QToolButton *button = botaoBarra(this, name, text, hint, icon);
    // Minimum size applied to both toolbar buttons.
    button->setMinimumSize(80, 36);
    return button;
}

void TFormSelecaoModelo::criaToolBar()
{
    BbtSair = botao(QStringLiteral("BbtSair"), QStringLiteral("&Sair (F10)"),
                    QStringLiteral("Sair"), QStyle::SP_DialogCloseButton);
    BbtImprime = botao(QStringLiteral("BbtImprime"), QStringLiteral("&Visualizar (F7)"),
                       QStringLiteral("Pesquisar"), QStyle::SP_FileDialogContentsView);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addWidget(BbtSair);
    bar->addWidget(BbtImprime);
    bar->addStretch();
    static_cast<QVBoxLayout *>(layout())->addLayout(bar);
    connect(BbtSair, &QToolButton::clicked, this,
            [this] { Mensagem::executa([this] { BbtSairClick(); }); });
    connect(BbtImprime, &QToolButton::clicked, this,
            [this] { Mensagem::executa([this] { BbtImprimeClick(); }); });
}

void TFormSelecaoModelo::criaCampos()
{
    DBLookUpEstado = new TDBLookupComboBox(this);
    DBLookUpEstado->setObjectName(QStringLiteral("DBLookUpEstado"));
    DBLookUpEstado->setListSource(&DMPrincipal->DsTB_Unidade_Federacao);
    // The key and the list both use CO_UF, so the box shows the state's code and currentData is
    // that code.
    DBLookUpEstado->setKeyField(QStringLiteral("CO_UF"));
    DBLookUpEstado->setListField(QStringLiteral("CO_UF"));
    connect(DBLookUpEstado, &QComboBox::activated, this,
            [this] { Mensagem::executa([this] { DBLookUpEstadoClick(); }); });

    DBLookupMunicipio = new TDBLookupComboBox(this);
    DBLookupMunicipio->setObjectName(QStringLiteral("DBLookupMunicipio"));
    DBLookupMunicipio->setListSource(&DMPrincipal->DsTB_Cidade);
    // Keyed by CO_SEQ_CIDADE but showing NO_CIDADE, so the text and the data differ.
    DBLookupMunicipio->setKeyField(QStringLiteral("CO_SEQ_CIDADE"));
    DBLookupMunicipio->setListField(QStringLiteral("NO_CIDADE"));
    DBLookupMunicipio->setMinimumContentsLength(30);
    // activated fires only on the user's choice, not on setCurrentIndex, so the preselection in
    // FormShow does not run this handler.
    connect(DBLookupMunicipio, &QComboBox::activated, this,
            [this] { Mensagem::executa([this] { escolheMunicipio(municipio()); }); });

    // Pick-only, so that a month box always holds one of the twelve months.
    ComboInicio = new QComboBox(this);
    ComboInicio->setObjectName(QStringLiteral("ComboInicio"));
    // Indices 0 to 11 stand for months 1 to 12; FormShow and BbtImprimeClick rely on that.
    ComboInicio->addItems(NomesDosMeses());
    ComboFim = new QComboBox(this);
    ComboFim->setObjectName(QStringLiteral("ComboFim"));
    ComboFim->addItems(NomesDosMeses());

    m_campos = new QFormLayout;
    m_campos->setContentsMargins(12, 8, 12, 8);
    m_campos->addRow(QStringLiteral("Estado"), DBLookUpEstado);
    m_campos->addRow(QStringLiteral("Município"), DBLookupMunicipio);
    auto *periodo = new QGroupBox(QStringLiteral("Período"), this);
    auto *meses = new QHBoxLayout(periodo);
    meses->addWidget(ComboInicio);
    meses->addWidget(new QLabel(QStringLiteral("à"), periodo));
    meses->addWidget(ComboFim);
    m_campos->addRow(periodo);
    static_cast<QVBoxLayout *>(layout())->addLayout(m_campos);
    // The tab chain ends at ComboFim, which m_ultimoCampo records so adicionaCampo can extend it.
    setTabOrder(DBLookUpEstado, DBLookupMunicipio);
    setTabOrder(DBLookupMunicipio, ComboInicio);
    setTabOrder(ComboInicio, ComboFim);
    m_ultimoCampo = ComboFim;
}

void TFormSelecaoModelo::adicionaCampo(const QString &rotulo, QWidget *controle)
{
    // New rows go below the period, in call order, and join the tab order after the last added
    // control.
    m_campos->addRow(rotulo, controle);
    setTabOrder(m_ultimoCampo, controle);
    m_ultimoCampo = controle;
}

void TFormSelecaoModelo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events, such as the window system restoring the window, skip the centring
    // and FormShow, so the user's choices are kept.
    if (event->spontaneous())
        return;
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    Mensagem::executa([this] { FormShow(); });
}

void TFormSelecaoModelo::FormShow()
{
    // Defaults to the whole year, January to December.
    ComboInicio->setCurrentIndex(0);
    ComboFim->setCurrentIndex(11);
    TDMPrincipal &dm = *DMPrincipal;
    // The tables are opened before escolheEstado looks for the installation's state in the list.
    dm.TB_Unidade_Federacao.open();
    dm.TB_Cidade.open();
    dm.TB_Parametro_TOLVE.open();
    escolheEstado(dm.uf());
    // A city code of 0 means no municipality, so the list stays empty, as DBLookUpEstadoClick left
    // it.
    if (dm.cidade() != 0)
        escolheMunicipio(dm.cidade());
    DBLookUpEstado->setFocus();
}

void TFormSelecaoModelo::escolheEstado(const QVariant &uf)
{
    // findData gives -1 for a state not in the list, which leaves the box empty.
    // DBLookUpEstadoClick then runs as if the user had chosen it.
    DBLookUpEstado->setCurrentIndex(DBLookUpEstado->findData(uf));
    DBLookUpEstadoClick();
}

void TFormSelecaoModelo::escolheMunicipio(const QVariant &cidade)
{
    DBLookupMunicipio->setCurrentIndex(DBLookupMunicipio->findData(cidade));
    // The report header prints the municipality list's current row.
    if (!cidade.isNull())
        DMPrincipal->TB_Cidade.locate(QStringLiteral("CO_SEQ_CIDADE"), cidade);
}

void TFormSelecaoModelo::DBLookUpEstadoClick()
{
    // Moving the state list reopens the municipality list on the chosen state's municipalities,
    // of which none is chosen yet.
    if (!estado().isNull())
        DMPrincipal->TB_Unidade_Federacao.locate(QStringLiteral("CO_UF"), estado());
    // The municipality is cleared even when the same state is chosen again.
    DBLookupMunicipio->setCurrentIndex(-1);
}

QVariant TFormSelecaoModelo::estado() const
{
    return DBLookUpEstado->currentData();
}

QVariant TFormSelecaoModelo::municipio() const
{
    return DBLookupMunicipio->currentData();
}

QString TFormSelecaoModelo::textoMunicipio() const
{
    return DBLookupMunicipio->currentText();
}

void TFormSelecaoModelo::BbtImprimeClick()
{
    // Set first, so a derived override that calls this and then checks SelecaoValida sees false
    // only when the check fails.
    SelecaoValida = true;
    if (DBLookUpEstado->currentText().isEmpty()) {
        Mensagem::informa(QStringLiteral("Informe o Estado"));
        DBLookUpEstado->setFocus();
        SelecaoValida = false;
        return;
    }
    // Index 0 gives "1", index 11 gives "12".
    MesInicio = QString::number(ComboInicio->currentIndex() + 1);
    MesFim = QString::number(ComboFim->currentIndex() + 1);
    NomeMesInicio = ComboInicio->currentText();
    NomeMesFim = ComboFim->currentText();
}

SelecaoRelatorio TFormSelecaoModelo::selecao() const
{
    SelecaoRelatorio s;
    s.uf = estado().toString();
    s.nomeCidade = textoMunicipio();
    // No municipality text gives city 0, as in FormShow's test.
    s.cidade = s.nomeCidade.isEmpty() ? 0 : municipio().toInt();
    // Before BbtImprimeClick has run, the month strings are empty and toInt gives 0.
    s.mesInicio = MesInicio.toInt();
    s.mesFim = MesFim.toInt();
    s.nomeMesInicio = NomeMesInicio;
    s.nomeMesFim = NomeMesFim;
    return s;
}

void TFormSelecaoModelo::visualiza(TFormRelModelo &relatorio)
{
    relatorio.mostraSelecao(selecao());
    // Preview already tells the user when there is nothing to print, so its result is not needed
    // here.
    Preview(relatorio, this);
}

void TFormSelecaoModelo::BbtSairClick()
{
    close();
}

bool TFormSelecaoModelo::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees every object's events in the application. Only key presses to widgets in
    // this window are handled here, and a true result consumes the key.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this)
        return FormKeyDown(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

bool TFormSelecaoModelo::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on as Tab does.
        focusNextPrevChild(true);
        return true;
    case Qt::Key_F7:
    case Qt::Key_F10:
        break;
    default:
        return false;
    }
    // F7 or F10 with Shift, Ctrl or Alt held is consumed without clicking.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return true;
    // A button clicks only while enabled, visible or not.
    (event->key() == Qt::Key_F10 ? BbtSair : BbtImprime)->click();
    return true;
}

void TFormSelecaoModelo::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the window.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
