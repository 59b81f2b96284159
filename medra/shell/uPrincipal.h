#pragma once

#include "CopiaDiaria.h"

#include "data/Config.h"

#include <QLabel>
#include <QMainWindow>

#include <functional>

class QAction;
class QMenu;
class QToolBar;
class TfrmParametros;

// The main window: the menu from which every other window opens, adapted to the kind of
// installation of the parameter row.
class TfrmPrincipal : public QMainWindow {
    Q_OBJECT

public:
    // relogio: the time the day's backup goes by (a test's own clock).
    explicit TfrmPrincipal(
        const Config &config = {}, QWidget *parent = nullptr,
        CopiaDiaria::Relogio relogio = [] { return QDateTime::currentDateTime(); });

    QAction *action(const QString &name) const;
    // On a database without the parameter row: says what to do first and opens its window.
    void PrimeiroInicio();
    QLabel *LblAcompanhamento = nullptr;
    QLabel *LblCopiaDiaria = nullptr; // in the status bar
    CopiaDiaria *copiaDiaria = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void FormCreate();
    void buildMenu(bool showMaintenance);
    void buildLabels();
    QAction *addEntry(QMenu *menu, const QString &name, const QString &caption);
    void AdaptaMenu();
    bool parametrosCadastrados();
    void Municipal1Click();
    void ConsultaAcompanhamento1Click();
    void PainelConsolidacao1Click();
    void GeraExcessoMunicipal1Click();
    void ElencosPactuados1Click();
    void Parmetros1Click();
    void abreParametros(TfrmParametros *janela);
    // The entries keep their object names ("Importardados1" is the export's).
    void abreExportacao();
    void abreImportacao();
    void abreCopiaSeguranca();
    void abreRestauracao();
    void connectEntry(const QString &name, void (TfrmPrincipal::*handler)());
    template<class Window> void connectWindow(const QString &name);
    // Entries whose window only opens once the parameter row exists.
    void abreComParametros(const std::function<void()> &abre);

    QToolBar *ToolBar1 = nullptr;
    QMenu *Relatrios1 = nullptr;
    QString m_diretorioExportacao;
    ConnectionSettings m_banco;
    Backup::Settings m_copias;
};

extern TfrmPrincipal *frmPrincipal;
