/*
 * The main window. It builds the menu, whose entries are later found by object name, plus an exit
 * toolbar, a painted title page and a status bar label that follows the daily backup. Entries
 * start disabled, and FormCreate enables each one as it connects it to a window type or a handler.
 * Windows open modally through abreJanela, which records them in FormAtivo and deletes them when
 * they close. Some entries first require the parameter row. AdaptaMenu relabels and hides entries
 * by whether the installation is municipal, and runs again after the parameters and restore
 * windows.
 */
#include "uPrincipal.h"

#include "uCopiaSeguranca.h"
#include "uRestauraCopia.h"

#include "data/DbErrorText.h"
#include "data/UDMPrincipal.h"
#include "exchange/UExportaDados.h"
#include "exchange/UImportaDados.h"
#include "exchange/uControleEnvio.h"
#include "followup/UGeraExcessaoMunicipal.h"
#include "followup/uConsultaExecucaoMunicipal.h"
#include "followup/uExecucaoMunicipal.h"
#include "framework/FormAtivo.h"
#include "framework/Mensagem.h"
#include "masterdata/uElencoMinimo.h"
#include "masterdata/uExcessaoEstadual.h"
#include "masterdata/uExcessaoMunicipal.h"
#include "masterdata/uFormasPactuacao.h"
#include "masterdata/uIncentivoAnual.h"
#include "masterdata/uMunicipiosPactuacao.h"
#include "masterdata/uParametros.h"
#include "masterdata/uRepasseMestre.h"
#include "reports/UGraficoAplicacaoRecursos.h"
#include "reports/UGraficoFonteComprovacao.h"
#include "reports/USelAquisicaoDocumento.h"
#include "reports/USelAquisicaoFavorecido.h"
#include "reports/USelComparativo.h"
#include "reports/USelCompraMedTotal.h"
#include "reports/USelInadimplentes.h"
#include "reports/USelRecAlocGastos.h"
#include "reports/UconsultaElencoPactuado.h"
#include "reports/uPainelConsolidacao.h"
#include "reports/uRecAnuaisPactuados.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Set by main once the window is built; null before that.
TfrmPrincipal *frmPrincipal = nullptr;

namespace {

// Shows a window modally as the program's active window and frees it when it closes.
void abreJanela(QDialog *window)
{
    // FormAtivo holds the window only while it is open; it is set before exec and cleared after
    // the window has been deleted.
    FormAtivo = window;
    window->exec();
    // The window is freed as soon as its modal loop ends, even though it has a parent, so it does
    // not pile up among the main window's children.
    delete window;
    FormAtivo = nullptr;
}

template<class Window> void abreJanela(QWidget *owner)
{
    // Each call builds a new window, so nothing a user typed survives from one opening to the
    // next.
    abreJanela(new Window(owner));
}

const QString tituloProduto
    = QStringLiteral("Acompanhamento dos Recursos da Assistência Farmacêutica Básica");

} // namespace

TfrmPrincipal::TfrmPrincipal(const Config &config, QWidget *parent, CopiaDiaria::Relogio relogio)
    : QMainWindow(parent), m_diretorioExportacao(config.exportDirectory), m_banco(config.database),
      m_copias(config.backup)
{
    const bool showMaintenance = config.showMaintenance;
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("MEDRA - ") + tituloProduto);
    // Only the title, system menu and close hints are requested, so no minimise or maximise button
    // is asked for.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // The menu must exist before FormCreate, which finds every entry by these object names. Any
    // name passed to connectEntry or connectWindow has to be created in buildMenu.
    buildMenu(showMaintenance);
    // Built before FormCreate, because AdaptaMenu writes into LblAcompanhamento.
    buildLabels();

    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QAction *sair = ToolBar1->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                        QStringLiteral("Sair"), this, &QWidget::close);
    sair->setObjectName(QStringLiteral("ToolButton4"));

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // Two empty stretching labels fill the left of the status bar, and the backup state sits at
    // the right as a permanent widget.
    statusBar()->addWidget(new QLabel(this), 1);
    statusBar()->addWidget(new QLabel(this), 1);
    LblCopiaDiaria = new QLabel(this);
    LblCopiaDiaria->setObjectName(QStringLiteral("LblCopiaDiaria"));
    statusBar()->addPermanentWidget(LblCopiaDiaria);
    // The clock is moved into the backup object, which is parented to this window and lives as
    // long as it does.
    copiaDiaria = new CopiaDiaria(config.database, config.backup, std::move(relogio), this);
    connect(copiaDiaria, &CopiaDiaria::situacaoMudou, LblCopiaDiaria, &QLabel::setText);
    // The signal covers later changes; the current state is read once here so the label is not
    // empty at start.
    LblCopiaDiaria->setText(copiaDiaria->situacao());
    FormCreate();
    // Once the window is up.
    QTimer::singleShot(0, copiaDiaria, &CopiaDiaria::verifica);
}

QAction *TfrmPrincipal::action(const QString &name) const
{
    // findChild searches recursively, so it reaches actions that belong to menus and submenus. It
    // returns null when no object has the name.
    return findChild<QAction *>(name);
}

QAction *TfrmPrincipal::addEntry(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *entry = menu->addAction(caption);
    entry->setObjectName(name);
    entry->setEnabled(false); // until a window is connected to it
    return entry;
}

void TfrmPrincipal::buildMenu(bool showMaintenance)
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu *cadastro = bar->addMenu(QStringLiteral("&Cadastro"));
    cadastro->menuAction()->setObjectName(QStringLiteral("Incentivos1"));
    // Maintenance mode only changes visibility. The hidden Cadastro menu and the three Apoio
    // entries below are still connected in FormCreate.
    cadastro->menuAction()->setVisible(showMaintenance);
    // Object names do not follow the captions; FormCreate and AdaptaMenu look entries up by these
    // exact strings.
    addEntry(cadastro, QStringLiteral("Municpio1"), QStringLiteral("&Modalidade de Pactuação"));
    QMenu *repasse = cadastro->addMenu(QStringLiteral("&Repasse"));
    repasse->menuAction()->setObjectName(QStringLiteral("Repasse1"));
    addEntry(repasse, QStringLiteral("Mestre1"), QStringLiteral("&Padrão"));
    addEntry(repasse, QStringLiteral("ExcessoMunicipal1"), QStringLiteral("Exceção &Municipal"));
    addEntry(repasse, QStringLiteral("ExcessoEstadual1"), QStringLiteral("Exceção &Estadual"));
    addEntry(cadastro, QStringLiteral("Incentivo1"), QStringLiteral("&Incentivo Anual"));

    QMenu *acompanhamento = bar->addMenu(QStringLiteral("&Acompanhamento"));
    acompanhamento->menuAction()->setObjectName(QStringLiteral("Execuo1"));
    addEntry(acompanhamento, QStringLiteral("Municipal1"), QStringLiteral("&Municipal"));

    Relatrios1 = bar->addMenu(QStringLiteral("Relatórios e Consultas"));
    Relatrios1->menuAction()->setObjectName(QStringLiteral("Relatrios1"));
    addEntry(Relatrios1, QStringLiteral("ConsultaAcompanhamento1"),
             QStringLiteral("Consulta Acompanhamento"));
    addEntry(Relatrios1, QStringLiteral("Controle1"), QStringLiteral("Controle de Envio de Dados"));
    addEntry(Relatrios1, QStringLiteral("PainelConsolidacao1"),
             QStringLiteral("Painel de Consolidação"));
    Relatrios1->addSeparator();
    addEntry(Relatrios1, QStringLiteral("Graficos1"), QStringLiteral("Grafico Fonte Comprovação"));
    addEntry(Relatrios1, QStringLiteral("GraficosAplicaodeRecursos1"),
             QStringLiteral("Grafico Aplicação de Recursos"));
    Relatrios1->addSeparator();
    addEntry(Relatrios1, QStringLiteral("RecursosAnuaisPactuados1"),
             QStringLiteral("Recursos Anuais Pactuados"));
    addEntry(Relatrios1, QStringLiteral("RecursosAlocadosxRecursosGastos1"),
             QStringLiteral("Recursos Alocados x Recursos Gastos"));
    addEntry(Relatrios1, QStringLiteral("ElencosPactuados1"), QStringLiteral("Elencos Pactuados"));
    Relatrios1->addSeparator();
    addEntry(Relatrios1, QStringLiteral("MunicpiosInadimplentes1"),
             QStringLiteral("Inadimplentes"));
    Relatrios1->addSeparator();
    QMenu *compra = Relatrios1->addMenu(QStringLiteral("Compra de Medicamentos"));
    compra->menuAction()->setObjectName(QStringLiteral("CompradeMedicamentos1"));
    const QIcon picture = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    addEntry(compra, QStringLiteral("Estadual2"),
             QStringLiteral("Valor Total de Medicamentos Adquiridos"))
        ->setIcon(picture);
    addEntry(compra, QStringLiteral("doElencoMnimo1"),
             QStringLiteral("Descritivo de Aquisição de Medicamentos"))
        ->setIcon(picture);
    addEntry(compra, QStringLiteral("Comparativo1"),
             QStringLiteral("Comparativo de preços por Medicamento"))
        ->setIcon(picture);
    addEntry(compra, QStringLiteral("AquisioporFavorecido1"),
             QStringLiteral("Aquisição por Favorecido"))
        ->setIcon(picture);
    addEntry(compra, QStringLiteral("Aquisiopordocumento1"),
             QStringLiteral("Aquisição por Documento"))
        ->setIcon(picture);

    QMenu *apoio = bar->addMenu(QStringLiteral("Apoio"));
    apoio->menuAction()->setObjectName(QStringLiteral("Apoio1"));
    // Three entries with the same visibility rule, written as one loop over name and caption
    // pairs.
    for (const auto &[name, caption] :
         {std::pair {QStringLiteral("FormasdePactuao1"),
                     QStringLiteral("Modalidades de Pactuação")},
          std::pair {QStringLiteral("ElencoMnimodeMedicamentos1"),
                     QStringLiteral("Relação Pactuada de Medicamentos")},
          std::pair {QStringLiteral("GeraExcessoMunicipal1"),
                     QStringLiteral("Gera Excessão Municipal")}})
        addEntry(apoio, name, caption)->setVisible(showMaintenance);
    apoio->addSeparator();
    addEntry(apoio, QStringLiteral("Importardados1"), QStringLiteral("Exportar dados"));
    addEntry(apoio, QStringLiteral("Importadados1"), QStringLiteral("Importa dados"));
    apoio->addSeparator();
    addEntry(apoio, QStringLiteral("CopiaSeguranca1"), QStringLiteral("Cópia de Segurança"));
    addEntry(apoio, QStringLiteral("RestauraCopia1"), QStringLiteral("Restaurar Cópia"));
    apoio->addSeparator();
    addEntry(apoio, QStringLiteral("Parmetros1"), QStringLiteral("Parâmetros do Sistema"));

    // Placed straight on the menu bar as an action, with no menu under it.
    QAction *sair = bar->addAction(QStringLiteral("&Sair"));
    sair->setObjectName(QStringLiteral("Sair2"));
    connect(sair, &QAction::triggered, this, &QWidget::close);
}

void TfrmPrincipal::buildLabels()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(40, 40, 40, 40);
    // The lambda captures layout and central by reference and is used only while buildLabels runs.
    // It returns the label so a caller can keep it.
    auto addLabel = [&](const QString &text, int points, bool italic, Qt::Alignment align) {
        auto *label = new QLabel(text, central);
        QFont font = label->font();
        font.setPointSize(points);
        font.setBold(true);
        font.setItalic(italic);
        label->setFont(font);
        label->setAlignment(align);
        label->setStyleSheet(QStringLiteral("color: #102a5c;"));
        // Only the 48-point and 18-point titles pass this test; the 14-point line and the 9-point
        // credits are drawn flat.
        if (points > 16) {
            // Relief: the text drawn over a white copy of itself, a few pixels offset.
            auto *relief = new QGraphicsDropShadowEffect(label);
            relief->setColor(Qt::white);
            relief->setOffset(-3, -3);
            relief->setBlurRadius(0);
            label->setGraphicsEffect(relief);
        }
        layout->addWidget(label);
        return label;
    };
    // The two stretches keep the title block in the middle and push the four credit lines to the
    // bottom.
    layout->addStretch(1);
    addLabel(QStringLiteral("MEDRA"), 48, true, Qt::AlignCenter);
    addLabel(tituloProduto, 18, true, Qt::AlignCenter);
    // Starts empty; AdaptaMenu writes "Municipal" or "Estadual" into it.
    LblAcompanhamento = addLabel(QString(), 14, false, Qt::AlignCenter);
    LblAcompanhamento->setObjectName(QStringLiteral("LblAcompanhamento"));
    layout->addStretch(1);
    for (const QString &text : {QStringLiteral("Secretaria de Estado da Saúde"),
                                QStringLiteral("Superintendência de Assistência Farmacêutica"),
                                QStringLiteral("Gerência de Medicamentos Básicos"),
                                QStringLiteral("Núcleo de Acompanhamento Financeiro")})
        addLabel(text, 9, false, Qt::AlignLeft);
    setCentralWidget(central);
}

void TfrmPrincipal::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // A vertical gradient over the window's height, light at the top and darker at the bottom,
    // painted before the base class draws.
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(0xe8, 0xf0, 0xfa));
    background.setColorAt(1, QColor(0xb8, 0xcc, 0xe4));
    painter.fillRect(rect(), background);
    QMainWindow::paintEvent(event);
}

void TfrmPrincipal::FormCreate()
{
    // The locale is set again here, so a window built without going through main, as with the
    // default arguments, formats numbers the same way.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    connectWindow<TfrmFormasPactuacao>(QStringLiteral("FormasdePactuao1"));
    connectWindow<TfrmRepasseMestre>(QStringLiteral("Mestre1"));
    connectWindow<TfrmMunicipioPactuacao>(QStringLiteral("Municpio1"));
    connectWindow<TfrmExcessaoMunicipal>(QStringLiteral("ExcessoMunicipal1"));
    connectWindow<TfrmExcessaoEstadual>(QStringLiteral("ExcessoEstadual1"));
    connectWindow<TfrmIncentivoAnual>(QStringLiteral("Incentivo1"));
    connectWindow<TfrmElencoMinimo>(QStringLiteral("ElencoMnimodeMedicamentos1"));
    connectEntry(QStringLiteral("GeraExcessoMunicipal1"),
                 &TfrmPrincipal::GeraExcessoMunicipal1Click);
    connectWindow<TfrmControleEnvio>(QStringLiteral("Controle1"));
    connectWindow<TFormSelRecAlocGastos>(QStringLiteral("RecursosAlocadosxRecursosGastos1"));
    connectWindow<TfrmRecAnuaisPactuados>(QStringLiteral("RecursosAnuaisPactuados1"));
    connectWindow<TFormSelInadimplentes>(QStringLiteral("MunicpiosInadimplentes1"));
    connectWindow<TFormSelCompraMedTotal>(QStringLiteral("Estadual2"));
    connectWindow<TFormSelMedElenco>(QStringLiteral("doElencoMnimo1"));
    connectWindow<TFormSelComparativo>(QStringLiteral("Comparativo1"));
    connectWindow<TFormSelAquisicaoFavorecido>(QStringLiteral("AquisioporFavorecido1"));
    connectWindow<TFormSelAquisicaoDocumento>(QStringLiteral("Aquisiopordocumento1"));
    connectEntry(QStringLiteral("ElencosPactuados1"), &TfrmPrincipal::ElencosPactuados1Click);
    connectWindow<TFormGraficoFonteComprovacao>(QStringLiteral("Graficos1"));
    connectWindow<TFormGraficoAplicacaoRecursos>(QStringLiteral("GraficosAplicaodeRecursos1"));
    connectEntry(QStringLiteral("Parmetros1"), &TfrmPrincipal::Parmetros1Click);
    connectEntry(QStringLiteral("Importardados1"), &TfrmPrincipal::abreExportacao);
    connectEntry(QStringLiteral("Importadados1"), &TfrmPrincipal::abreImportacao);
    connectEntry(QStringLiteral("Municipal1"), &TfrmPrincipal::Municipal1Click);
    connectEntry(QStringLiteral("CopiaSeguranca1"), &TfrmPrincipal::abreCopiaSeguranca);
    connectEntry(QStringLiteral("RestauraCopia1"), &TfrmPrincipal::abreRestauracao);
    connectEntry(QStringLiteral("ConsultaAcompanhamento1"),
                 &TfrmPrincipal::ConsultaAcompanhamento1Click);
    connectEntry(QStringLiteral("PainelConsolidacao1"), &TfrmPrincipal::PainelConsolidacao1Click);
    // A failed open leaves the dataset inactive, and AdaptaMenu then treats the installation as
    // the state's.
    try {
        DMPrincipal->TB_Parametro_TOLVE.open();
    } catch (const DbError &) {
        // The connection's failure was reported at start; the menu reads as a state's.
    }
    AdaptaMenu();
}

// The kind of installation decides the entries; the same rule at start and after the
// parameters window, so that the menu never contradicts itself.
void TfrmPrincipal::AdaptaMenu()
{
    const Dataset &parametro = DMPrincipal->TB_Parametro_TOLVE;
    // An inactive dataset, or cidade() equal to 0, gives the state case. For example, cidade() 0
    // shows "Estadual", hides Inadimplentes, and shows Importa dados and Painel de Consolidação; a
    // nonzero city inverts those three.
    const bool municipal = parametro.isActive() && DMPrincipal->cidade() != 0;
    action(QStringLiteral("Municipal1"))
        ->setText(municipal ? QStringLiteral("Municipal") : QStringLiteral("Estadual"));
    LblAcompanhamento->setText(municipal ? QStringLiteral("Acompanhamento Municipal")
                                         : QStringLiteral("Acompanhamento Estadual"));
    action(QStringLiteral("MunicpiosInadimplentes1"))->setVisible(municipal);
    action(QStringLiteral("Importadados1"))->setVisible(!municipal);
    action(QStringLiteral("PainelConsolidacao1"))->setVisible(!municipal);
}

void TfrmPrincipal::connectEntry(const QString &name, void (TfrmPrincipal::*handler)())
{
    QAction *entry = action(name);
    // Enabling happens here, so an entry that is never connected stays greyed out.
    entry->setEnabled(true);
    connect(entry, &QAction::triggered, this, handler);
}

bool TfrmPrincipal::parametrosCadastrados()
{
    Dataset &parametro = DMPrincipal->TB_Parametro_TOLVE;
    // Opening is left to the caller to undo; abreComParametros closes the dataset after the window
    // returns.
    parametro.open();
    // Any row at all counts as having the parameters.
    if (!parametro.isEmpty())
        return true;
    Mensagem::informa(QStringLiteral("Para Habilitar esta opção primeiro cadastre os parametros do "
                                     "sistema em Apoio › Parâmetros do Sistema"));
    return false;
}

void TfrmPrincipal::abreComParametros(const std::function<void()> &abre)
{
    // Covers a DbError both from opening the dataset and from the window it opens. Either way the
    // dataset is closed afterwards, so each entry starts from a fresh read.
    try {
        if (parametrosCadastrados())
            abre();
    } catch (const DbError &e) {
        Mensagem::falha(dbErrorText(e));
    }
    DMPrincipal->TB_Parametro_TOLVE.close();
}

void TfrmPrincipal::Municipal1Click()
{
    abreComParametros([this] { abreJanela<TfrmExecucaoMunicipal>(this); });
}

void TfrmPrincipal::ElencosPactuados1Click()
{
    abreComParametros([this] { abreJanela<TfrmConsultaElencoPactuado>(this); });
}

void TfrmPrincipal::ConsultaAcompanhamento1Click()
{
    abreComParametros([this] { abreJanela<TfrmConsultaExecucaoMunicipal>(this); });
}

void TfrmPrincipal::PainelConsolidacao1Click()
{
    abreComParametros([this] { abreJanela<TfrmPainelConsolidacao>(this); });
}

// The exceptions are written for the parameter row's year.
void TfrmPrincipal::GeraExcessoMunicipal1Click()
{
    abreComParametros([this] { abreJanela<TFrmGeraExcessaoMunicipal>(this); });
}

template<class Window> void TfrmPrincipal::connectWindow(const QString &name)
{
    QAction *entry = action(name);
    entry->setEnabled(true);
    // this is captured rather than the action, and each trigger builds a new Window owned by the
    // main window.
    connect(entry, &QAction::triggered, this, [this] { abreJanela<Window>(this); });
}

void TfrmPrincipal::Parmetros1Click()
{
    // Goes through abreParametros rather than abreJanela, so the menu follows what the user saved.
    abreParametros(new TfrmParametros(this));
}

void TfrmPrincipal::abreParametros(TfrmParametros *janela)
{
    abreJanela(janela);
    // Close then open rereads the row the window may have changed, before AdaptaMenu uses it. A
    // DbError from reopening is not caught here and goes on to the caller.
    DMPrincipal->TB_Parametro_TOLVE.close();
    DMPrincipal->TB_Parametro_TOLVE.open();
    AdaptaMenu();
}

// Nothing works before the parameter row: a new database leads there, with the row begun.
void TfrmPrincipal::PrimeiroInicio()
{
    const Dataset &parametro = DMPrincipal->TB_Parametro_TOLVE;
    // Leaves when the table could not be opened or already has a row; only an open, empty table
    // leads on.
    if (!parametro.isActive() || !parametro.isEmpty())
        return;
    Mensagem::informa(QStringLiteral(
        "Bem-vindo ao MEDRA. Este banco de dados ainda não tem os parâmetros do sistema, e sem "
        "eles o acompanhamento e as consultas não se abrem.\n\nA janela Apoio › Parâmetros do "
        "Sistema abre agora com um registro novo: escolha o Ano Competência, o Estado e, numa "
        "instalação municipal, o Município (sem município a instalação é estadual); depois "
        "confirme com F5."));
    auto *janela = new TfrmParametros(this);
    // The zero timer fires once the window's modal loop is running, so the insert starts with the
    // window on screen. Using janela as context drops the call if the window is gone first.
    QTimer::singleShot(0, janela, [janela] { janela->BbtInserir->click(); });
    abreParametros(janela);
}

void TfrmPrincipal::abreExportacao()
{
    // Export and import get the same live database handle and the same directory from the
    // configuration.
    abreJanela(new TFrmExportaDados(DMPrincipal->IBDatabaseGeral, m_diretorioExportacao, this));
}

void TfrmPrincipal::abreImportacao()
{
    abreJanela(new TFrmImportaDados(DMPrincipal->IBDatabaseGeral, m_diretorioExportacao, this));
}

void TfrmPrincipal::abreCopiaSeguranca()
{
    abreJanela(new TfrmCopiaSeguranca(m_banco, m_copias, this));
}

// The restored database may be of another installation: the menu follows it.
void TfrmPrincipal::abreRestauracao()
{
    abreJanela(
        new TfrmRestauraCopia(DMPrincipal->IBDatabaseGeral, m_banco, m_copias.directory, this));
    // The reopen reads the restored database's row. A failure is reported here, and AdaptaMenu
    // still runs, falling back to the state's labels while the dataset is inactive.
    try {
        DMPrincipal->TB_Parametro_TOLVE.close();
        DMPrincipal->TB_Parametro_TOLVE.open();
    } catch (const DbError &e) {
        Mensagem::falha(dbErrorText(e));
    }
    AdaptaMenu();
}

void TfrmPrincipal::closeEvent(QCloseEvent *event)
{
    // The daily backup is told first, while the data module still exists; it is then torn down.
    // The close is always accepted, and WA_DeleteOnClose set in main then deletes the window.
    copiaDiaria->aoSair();
    DMPrincipal->DataModuleDestroy();
    event->accept();
}
