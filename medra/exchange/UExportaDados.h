#pragma once

#include "Exportacao.h"
#include "JanelaIntercambio.h"

#include <memory>

class Database;
class QComboBox;
class QLabel;

// "Exporta Dados": the closed and sent months of the installation's year, checked by the
// user and written to the export directory, all or none; a list tells what became of each
// month and file.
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
    QString nomeMes(int mes) const;
    void mostraExportados(const QList<int> &meses, const Exportacao::Resultado &resultado);
    // causa: the month that stopped the export, or 0 when none alone did.
    void mostraRecusa(const QList<int> &meses, const QString &motivo, int causa = 0);

    Database &m_db;
    QString m_diretorio;
    std::unique_ptr<Exportacao> m_exportacao;
};
