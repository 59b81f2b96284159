#include "UImportaDados.h"

#include "Importacao.h"
#include "framework/Mensagem.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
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
    for (const QFileInfo &drive : QDir::drives())
        DriveComboBox1->addItem(drive.absolutePath());
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    Label3 = new QLabel(QStringLiteral("Selecione os arquivos a serem importados :"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    CheckArquivos = new QListWidget(this);
    CheckArquivos->setObjectName(QStringLiteral("CheckArquivos"));
    for (QWidget *w :
         {static_cast<QWidget *>(Label2), static_cast<QWidget *>(LblDir),
          static_cast<QWidget *>(DriveComboBox1), static_cast<QWidget *>(DirectoryListBox1),
          static_cast<QWidget *>(Label3), static_cast<QWidget *>(CheckArquivos)})
        corpo()->addWidget(w);
    connect(DriveComboBox1, &QComboBox::textActivated, this, &TFrmImportaDados::setDiretorio);
    connect(DirectoryListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        setDiretorio(QDir(m_diretorio).absoluteFilePath(item->text()));
    });
    connect(CheckArquivos, &QListWidget::itemChanged, this, &TFrmImportaDados::CheckArquivosClick);
    connect(BbtImporta, &QToolButton::clicked, this, &TFrmImportaDados::BbtImportaClick);
    FormCreate(diretorio);
}

TFrmImportaDados::~TFrmImportaDados() = default;

void TFrmImportaDados::FormCreate(const QString &diretorio)
{
    executa([&] {
        m_importacao = std::make_unique<Importacao>(m_db);
        m_mascara = Importacao::mascara(Instalacao::ler(m_db).uf);
    });
    // A missing directory leaves the list where it was.
    setDiretorio(QDir(diretorio).exists() ? diretorio : QDir::homePath());
}

void TFrmImportaDados::setDiretorio(const QString &path)
{
    m_diretorio = QDir::cleanPath(QDir(path).absolutePath());
    LblDir->setText(QDir::toNativeSeparators(m_diretorio));
    DirectoryListBox1->clear();
    QDir dir(m_diretorio);
    if (!dir.isRoot())
        DirectoryListBox1->addItem(QStringLiteral(".."));
    DirectoryListBox1->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
    DirectoryListBox1Change();
}

void TFrmImportaDados::DirectoryListBox1Change()
{
    CheckArquivos->clear();
    if (m_mascara.isEmpty())
        return;
    // Matched without regard to case, in name order.
    const QStringList names
        = QDir(m_diretorio).entryList({m_mascara}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(name, CheckArquivos);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    BbtImporta->setEnabled(false);
}

void TFrmImportaDados::CheckArquivosClick()
{
    BbtImporta->setEnabled(algumMarcado(CheckArquivos));
}

void TFrmImportaDados::BbtImportaClick()
{
    QStringList caminhos;
    for (int i = 0; i < CheckArquivos->count(); ++i)
        if (CheckArquivos->item(i)->checkState() == Qt::Checked)
            caminhos << QDir(m_diretorio).filePath(CheckArquivos->item(i)->text());
    executa([&] {
        const QString resumo = Importacao::resumo(m_importacao->importa(caminhos));
        Mensagem::informa(QStringLiteral("Importação Concluída\n\n") + resumo);
    });
    BbtImporta->setEnabled(false);
    desmarcaTodos(CheckArquivos);
}
