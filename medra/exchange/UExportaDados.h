#pragma once

#include "JanelaIntercambio.h"

#include <memory>

class Database;
class Exportacao;
class QComboBox;
class QLabel;

// "Exporta Dados": the closed and sent months of the installation's year, checked by the
// user and written to the export directory.
class TFrmExportaDados : public JanelaIntercambio {
    Q_OBJECT

public:
    TFrmExportaDados(Database &db, const QString &diretorio, QWidget *parent = nullptr);
    ~TFrmExportaDados() override;

    QLabel *LblMunicipio;
    QLabel *Label1;
    QListWidget *CheckMes;
    QComboBox *CBMesExtenso;
    QToolButton *BbtGera;

public Q_SLOTS:
    void FormShow();
    void CheckMesClick();
    void BbtGeraClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fechaAoMostrar();

    Database &m_db;
    QString m_diretorio;
    std::unique_ptr<Exportacao> m_exportacao;
};
