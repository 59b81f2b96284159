/*
 * Browses directories for the exchange files that Importacao::arquivos finds for the
 * installation's state, lets the user check some and imports them, then shows per-file results in
 * a TFrmResultadoIntercambio window. The constructor builds the widgets and calls FormCreate,
 * which creates the Importacao, reads the state and picks the starting directory. setDiretorio
 * handles every directory change, whether it comes from the drive combo, the directory list or
 * FormCreate, and each call refills the file list. The last import, as DesfazImportacao reports
 * it, is shown below the list and can be undone, and mostraUltima refreshes that part after each
 * import or undo.
 */
#include "UImportaDados.h"

#include "DesfazImportacao.h"
#include "Importacao.h"
#include "JanelaResultado.h"
#include "framework/Mensagem.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

TFrmImportaDados::TFrmImportaDados(Database &db, const QString &diretorio, QWidget *parent)
    : JanelaIntercambio(QStringLiteral("Importa Dados"), parent), m_db(db)
{
    BbtImporta = acao(QStringLiteral("BbtImporta"), QStringLiteral("&Importa (F7)"),
                      QStyle::SP_DialogOpenButton);
    Label2 = new QLabel(QStringLiteral("Localização dos arquivos :"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    LblDir = new QLabel(this);
    LblDir->setObjectName(QStringLiteral("LblDir"));
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    // One entry per root that QDir reports, such as each drive letter on Windows or the single
    // root elsewhere. Choosing one goes through setDiretorio.
    for (const QFileInfo &drive : QDir::drives())
        DriveComboBox1->addItem(drive.absolutePath());
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    Label3 = new QLabel(QStringLiteral("Selecione os arquivos a serem importados :"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    CheckArquivos = new QListWidget(this);
    CheckArquivos->setObjectName(QStringLiteral("CheckArquivos"));
    LblUltima = new QLabel(this);
    LblUltima->setObjectName(QStringLiteral("LblUltima"));
    LblUltima->setWordWrap(true);
    BbtDesfaz = new QPushButton(QStringLiteral("&Desfazer a última importação"), this);
    BbtDesfaz->setObjectName(QStringLiteral("BbtDesfaz"));
    // In a dialog a push button is auto-default unless told otherwise, so without this Enter could
    // start an undo.
    BbtDesfaz->setAutoDefault(false);
    auto *ultima = new QWidget(this);
    auto *linhaUltima = new QVBoxLayout(ultima);
    linhaUltima->setContentsMargins(0, 6, 0, 0);
    linhaUltima->addWidget(LblUltima);
    linhaUltima->addWidget(BbtDesfaz, 0, Qt::AlignLeft);
    // Stretch factors give the file list two shares of spare height, the directory list one and
    // every other widget none.
    for (QWidget *w :
         {static_cast<QWidget *>(Label2), static_cast<QWidget *>(LblDir),
          static_cast<QWidget *>(DriveComboBox1), static_cast<QWidget *>(DirectoryListBox1),
          static_cast<QWidget *>(Label3), static_cast<QWidget *>(CheckArquivos),
          botoesMarcacao(CheckArquivos, QStringLiteral("Bbt")), ultima})
        corpo()->addWidget(w, w == CheckArquivos ? 2 : w == DirectoryListBox1 ? 1 : 0);
    connect(DriveComboBox1, &QComboBox::textActivated, this, &TFrmImportaDados::setDiretorio);
    connect(DirectoryListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // Item text is relative to the current directory, so .. leads to the parent once
        // setDiretorio cleans the path.
        setDiretorio(QDir(m_diretorio).absoluteFilePath(item->text()));
    });
    connect(CheckArquivos, &QListWidget::itemChanged, this, &TFrmImportaDados::CheckArquivosClick);
    connect(BbtImporta, &QToolButton::clicked, this, &TFrmImportaDados::BbtImportaClick);
    connect(BbtDesfaz, &QPushButton::clicked, this, &TFrmImportaDados::BbtDesfazClick);
    FormCreate(diretorio);
}

TFrmImportaDados::~TFrmImportaDados() = default;

void TFrmImportaDados::FormCreate(const QString &diretorio)
{
    // If this fails, m_uf stays empty, and the file list then stays empty for any directory.
    executa([&] {
        m_importacao = std::make_unique<Importacao>(m_db);
        m_uf = Instalacao::ler(m_db).uf;
    });
    // A missing directory leaves the list where it was.
    setDiretorio(QDir(diretorio).exists() ? diretorio : QDir::homePath());
    mostraUltima();
}

void TFrmImportaDados::mostraUltima()
{
    std::optional<DesfazImportacao::Ultima> ultima;
    // A failed read leaves ultima empty, so the window shows nothing to undo and disables the
    // button.
    executa([&] { ultima = DesfazImportacao::ultima(m_db); });
    LblUltima->setText(ultima ? QStringLiteral("Última importação: ") + ultima->texto()
                              : QStringLiteral("Nenhuma importação a desfazer."));
    BbtDesfaz->setEnabled(ultima.has_value());
}

void TFrmImportaDados::BbtDesfazClick()
{
    executa([&] {
        // Read again at the click rather than taken from the label, so the confirmation names
        // whatever import is last now.
        const std::optional<DesfazImportacao::Ultima> ultima = DesfazImportacao::ultima(m_db);
        if (!ultima)
            return;
        if (!Mensagem::confirma(
                QStringLiteral("Desfazer a importação de %1?\n\nOs meses que ela gravou voltam "
                               "a ser como eram antes dela (%2), e os que ela trouxe sem que "
                               "houvesse antes são apagados. Só a última importação pode ser "
                               "desfeita, uma vez.")
                    .arg(ultima->texto(),
                         contagem(ultima->linhas, QStringLiteral("linha guardada"),
                                  QStringLiteral("linhas guardadas")))))
            return;
        // desfaz returns the import it undid, and the message repeats that import's text.
        const DesfazImportacao::Ultima desfeita = DesfazImportacao::desfaz(m_db);
        Mensagem::informa(QStringLiteral("Importação de %1 desfeita.").arg(desfeita.texto()));
    });
    // This runs whether the undo went through, was declined or failed, so the label and the button
    // match the database.
    mostraUltima();
}

void TFrmImportaDados::setDiretorio(const QString &path)
{
    // Absolute and cleaned, so a path ending in /.. becomes its parent and the label shows a plain
    // path.
    m_diretorio = QDir::cleanPath(QDir(path).absolutePath());
    LblDir->setText(QDir::toNativeSeparators(m_diretorio));
    DirectoryListBox1->clear();
    QDir dir(m_diretorio);
    // A root has no parent, so .. is offered only below it.
    if (!dir.isRoot())
        DirectoryListBox1->addItem(QStringLiteral(".."));
    DirectoryListBox1->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
    DirectoryListBox1Change();
}

void TFrmImportaDados::DirectoryListBox1Change()
{
    // Each item's check state would otherwise ask the whole list whether any is checked: a
    // year of a state's files took seconds.
    const QSignalBlocker semAvisos(CheckArquivos);
    CheckArquivos->clear();
    // With signals blocked, CheckArquivosClick does not run while the list is rebuilt, so Importa
    // is disabled here directly. The new items all start unchecked.
    BbtImporta->setEnabled(false);
    // Without a state no file can be matched, so nothing is listed.
    if (m_uf.isEmpty())
        return;
    const QStringList names = Importacao::arquivos(m_diretorio, m_uf);
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(name, CheckArquivos);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TFrmImportaDados::CheckArquivosClick()
{
    BbtImporta->setEnabled(algumMarcado(CheckArquivos));
}

void TFrmImportaDados::BbtImportaClick()
{
    QStringList caminhos;
    // Full paths of the checked files in list order, which is the order in which they are imported
    // and reported.
    for (int i = 0; i < CheckArquivos->count(); ++i)
        if (CheckArquivos->item(i)->checkState() == Qt::Checked)
            caminhos << QDir(m_diretorio).filePath(CheckArquivos->item(i)->text());
    QList<Importacao::Resultado> resultados;
    bool interrompida = false;
    executa([&] {
        QProgressDialog progresso(QStringLiteral("Importando..."), QStringLiteral("Cancelar"), 0,
                                  int(caminhos.size()), this);
        progresso.setObjectName(QStringLiteral("Progresso"));
        progresso.setWindowTitle(QStringLiteral("Importa Dados"));
        progresso.setWindowModality(Qt::WindowModal);
        // An import that finishes within half a second never shows the dialog.
        progresso.setMinimumDuration(500);
        progresso.setMinimumWidth(460);
        // Cancelar takes effect between files: the file under way is finished first.
        auto aoComecar = [&](int indice, int total, const QString &arquivo) {
            // Called before each file with its zero-based index, and returning false stops the run
            // before that file. For the third of five files the label reads Arquivo 3 de 5;
            // processEvents lets the dialog repaint and take a click on Cancelar.
            progresso.setValue(indice);
            progresso.setLabelText(
                QStringLiteral("Arquivo %1 de %2:\n%3").arg(indice + 1).arg(total).arg(arquivo));
            QCoreApplication::processEvents();
            interrompida = progresso.wasCanceled();
            return !interrompida;
        };
        resultados = m_importacao->importa(caminhos, aoComecar);
        // Reaching the maximum ends the dialog, which QProgressDialog closes by default.
        progresso.setValue(int(caminhos.size()));
    });
    BbtImporta->setEnabled(false);
    // Unchecking every file readies the list for another run, and Importa stays disabled until
    // something is checked again.
    marcaTodos(CheckArquivos, Qt::Unchecked);
    // The import just made may now be the one to undo.
    mostraUltima();
    mostraResultado(resultados, int(caminhos.size()), interrompida);
}

void TFrmImportaDados::mostraResultado(const QList<Importacao::Resultado> &resultados, int total,
                                       bool interrompida)
{
    QList<TFrmResultadoIntercambio::Linha> linhas;
    // True at first only when nothing was canceled and every checked file has a result. Any result
    // other than Importado then clears it.
    bool tudoImportado = !interrompida && resultados.size() == total;
    for (const Importacao::Resultado &r : resultados) {
        linhas.append({r.arquivo, r.situacaoTexto(), r.registros, r.motivo});
        tudoImportado = tudoImportado && r.situacao == Importacao::Resultado::Importado;
    }
    QString sumario = Importacao::sumario(resultados);
    if (interrompida)
        sumario += QStringLiteral("; cancelada pelo usuário: %1 de %2 arquivos não foram lidos")
                       .arg(total - resultados.size())
                       .arg(total);
    // Titles are chosen in this order: all imported, then canceled, then any other case, which
    // includes refused files and results missing without a cancel.
    const QString titulo = tudoImportado ? QStringLiteral("Importação Concluída")
        : interrompida                   ? QStringLiteral("Importação Cancelada")
                       : QStringLiteral("Importação Concluída com arquivos recusados");
    TFrmResultadoIntercambio::mostra(titulo, tudoImportado, sumario, linhas, this);
}
