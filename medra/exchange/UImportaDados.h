#pragma once

#include "Importacao.h"
#include "JanelaIntercambio.h"

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

// "Importa Dados": the exchange files of the installation's state in a chosen directory,
// checked by the user and imported each all-or-nothing, with a progress dialog and a list of
// what became of every file; and the undo of the last import.
class TFrmImportaDados : public JanelaIntercambio {
    Q_OBJECT

public:
    // diretorio: where the list starts when it exists.
    TFrmImportaDados(Database &db, const QString &diretorio, QWidget *parent = nullptr);
    ~TFrmImportaDados() override;

    QLabel *Label2;
    QLabel *LblDir;
    QComboBox *DriveComboBox1;
    QListWidget *DirectoryListBox1;
    QLabel *Label3;
    QListWidget *CheckArquivos;
    QToolButton *BbtImporta;
    QLabel *LblUltima; // the last import, while it can be undone
    QPushButton *BbtDesfaz;

    QString diretorio() const { return m_diretorio; }
    void setDiretorio(const QString &path);

public Q_SLOTS:
    void DirectoryListBox1Change();
    void CheckArquivosClick();
    void BbtImportaClick();
    void BbtDesfazClick();

private:
    void FormCreate(const QString &diretorio);
    void mostraUltima();
    void mostraResultado(const QList<Importacao::Resultado> &resultados, int total,
                         bool interrompida);

    Database &m_db;
    QString m_uf;
    QString m_diretorio;
    std::unique_ptr<Importacao> m_importacao;
};
