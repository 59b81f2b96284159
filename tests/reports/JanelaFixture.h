#pragma once

// Shared by the tests of report windows: what a preview shows, printed to a PDF.

#include "RelatorioFixture.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

namespace fixture {

// A fresh database whose data module is the program's, which the windows read.
class BancoDoPrograma : public Banco {
public:
    BancoDoPrograma() { DMPrincipal = dm.get(); }
    ~BancoDoPrograma() { DMPrincipal = nullptr; }
};

// Runs an action of a window; a preview that it opens is printed to the PDF and closed. The
// PDF's pages, or none when no preview opened.
template<class Acao> QStringList capturaPreview(const QString &pdf, Acao acao)
{
    QFile::remove(pdf);
    bool aberto = false;
    QTimer espera;
    espera.setInterval(20);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        espera.stop();
        aberto = true;
        preview->printer()->setOutputFileName(pdf);
        preview->findChild<QPrintPreviewWidget *>()->print();
        preview->reject();
    });
    espera.start();
    acao();
    espera.stop();
    return aberto ? paginas(pdf) : QStringList();
}

} // namespace fixture
