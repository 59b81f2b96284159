/*
 * The backup window. The folder starts from the backup settings, and the user can type another or
 * pick one. The copy button runs Backup::make through executa on a copy of the settings that
 * carries the folder shown in the window. A DbError leaves a failure line and a message. Success
 * lists the file, its size in MB, the time in seconds and the number of tables checked.
 */
#include "uCopiaSeguranca.h"

#include "data/DbErrorText.h"
#include "framework/Mensagem.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

TfrmCopiaSeguranca::TfrmCopiaSeguranca(const ConnectionSettings &database,
                                       const Backup::Settings &settings, QWidget *parent)
    : JanelaCopia(QStringLiteral("Cópia de Segurança"), database,
                  QStringLiteral("Pasta das cópias:"), parent),
      m_settings(settings)
{
    setObjectName(QStringLiteral("frmCopiaSeguranca"));
    BbtCopia = acao(QStringLiteral("BbtCopia"), QStringLiteral("&Copiar (F7)"),
                    QStringLiteral("Fazer a cópia de segurança"), QStyle::SP_DialogSaveButton);
    connect(BbtCopia, &QToolButton::clicked, this, &TfrmCopiaSeguranca::BbtCopiaClick);
    EdtCaminho->setText(settings.directory);
    // The count shown is at least 1, so a keep of 0 or less reads as 1.
    LblEtapa->setText(QStringLiteral("A cópia é conferida restaurando-a num banco provisório; "
                                     "são guardadas as últimas %1 cópias.")
                          .arg(std::max(1, settings.keep)));
}

void TfrmCopiaSeguranca::escolheCaminho()
{
    const QString pasta = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Pasta das cópias"), EdtCaminho->text());
    // An empty result means the dialog was cancelled, and the current path is kept.
    if (!pasta.isEmpty())
        EdtCaminho->setText(pasta);
}

void TfrmCopiaSeguranca::BbtCopiaClick()
{
    // A blank or whitespace-only folder is refused before any work begins.
    if (EdtCaminho->text().trimmed().isEmpty()) {
        Mensagem::informa(QStringLiteral("Informe a pasta das cópias"));
        return;
    }
    // The typed folder applies to this run only; m_settings keeps the configured one for the next
    // time.
    Backup::Settings settings = m_settings;
    settings.directory = EdtCaminho->text().trimmed();
    Backup::Made made;
    try {
        // Runs on the worker thread. made is written by reference and read only after executa
        // returns, when the thread has been joined.
        executa([&](const Backup::Progress &progresso) {
            made = Backup::make(m_database, settings, progresso);
        });
    } catch (const DbError &e) {
        LblResultado->setText(QStringLiteral("A cópia não foi feita."));
        Mensagem::falha(dbErrorText(e));
        return;
    }
    const QLocale locale;
    // The first arg fills %1 to %3 and the second fills %4. The default locale is Brazilian, so
    // 5242880 bytes and 2500 ms read as "5,0 MB em 2,5 s".
    LblResultado->setText(
        QStringLiteral("Cópia verificada: %1\n%2 MB em %3 s; %4 tabelas conferidas.")
            .arg(made.file, locale.toString(double(made.size) / (1024 * 1024), 'f', 1),
                 locale.toString(double(made.milliseconds) / 1000, 'f', 1))
            .arg(made.rows.size()));
}
