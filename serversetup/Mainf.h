#pragma once

#include "Platform.h"

#include <QPointer>
#include <QThread>
#include <QWidget>

class QFrame;
class QLabel;
class QProgressBar;
class TForm1;

// Hands the whole library run to the window's thread and waits for it, so that the library
// and its callbacks run there and keep the progress window alive.
class TIBSilentThread : public QThread {
    Q_OBJECT
public:
    explicit TIBSilentThread(TForm1 *form);

protected:
    void run() override;

private:
    TForm1 *m_form;
};

// The borderless progress window of the database server's installation and removal.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Install, Uninstall };

    TForm1(const Platform &platform, Mode mode, QWidget *parent = nullptr);
    ~TForm1() override;

    // Asks the question and starts the work; false when the program ends here.
    bool FormCreate();

    int statusCallback(int value, const QString &text);
    int errorCallback(int code, const QString &text);
    // Runs on the window's thread, started by the worker.
    void runLibrary();

private:
    void criaComponentes();
    void centraNaTela();
    void setHints(const QString &hint);
    void paraServidor();
    void executaServico(const QString &verb, const QString &service);
    void paraProcessos();
    void terminaProcesso(qint64 pid);
    void iniciaTrabalho();
    void IBSilentThreadTerminate();
    void gravaIndicador();
    void apagaRegistro();
    void reportaStatus(int status);
    bool pararPedido() const;

    QFrame *Panel1;
    QLabel *Label1;
    QProgressBar *CGauge1;

    Platform m_platform;
    Mode m_mode;
    PlatformKind m_kind = PlatformKind::Unknown;
    InstallLibrary::Handle m_options = 0;
    // The question's title, also the title of the program's own message boxes.
    QString m_titulo;
    QString m_pergunta;
    int m_ultimoValor = 0;
    QPointer<TIBSilentThread> m_worker;
};
