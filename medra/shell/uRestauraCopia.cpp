/*
 * Restores a chosen backup into a new database file and puts it in place of the current one only
 * after the user confirms. BbtRestauraClick keeps the order: the local-file and other-users check,
 * Backup::restore through executa, the note on whether row counts were checked, the confirmation
 * with a second check, and then substitui, which closes DMPrincipal, calls Backup::replace and
 * reopens it. Each DbError in that path ends with LblResultado saying nothing was changed.
 */
#include "uRestauraCopia.h"

#include "data/DbErrorText.h"
#include "data/EmbeddedEngine.h"
#include "data/UDMPrincipal.h"
#include "framework/Mensagem.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

namespace {

QString quando(const QDateTime &moment)
{
    // The fixed pattern sets the order of day, month, year and time whatever the locale.
    return QLocale().toString(moment, QStringLiteral("dd/MM/yyyy 'às' HH:mm"));
}

} // namespace

TfrmRestauraCopia::TfrmRestauraCopia(Database &db, const ConnectionSettings &database,
                                     const QString &pastaCopias, QWidget *parent)
    : JanelaCopia(QStringLiteral("Restaurar Cópia"), database, QStringLiteral("Cópia:"), parent),
      m_db(db), m_pastaCopias(pastaCopias)
{
    setObjectName(QStringLiteral("frmRestauraCopia"));
    BbtRestaura = acao(QStringLiteral("BbtRestaura"), QStringLiteral("&Restaurar (F7)"),
                       QStringLiteral("Restaurar a cópia"), QStyle::SP_BrowserReload);
    connect(BbtRestaura, &QToolButton::clicked, this, &TfrmRestauraCopia::BbtRestauraClick);
    LblEtapa->setText(QStringLiteral("A cópia é restaurada num arquivo novo e conferida; o banco "
                                     "atual só é substituído depois da sua confirmação."));
}

void TfrmRestauraCopia::escolheCaminho()
{
    // Opens in the folder of the path already typed, or in the backups folder when the field is
    // empty.
    const QString inicio
        = EdtCaminho->text().isEmpty() ? m_pastaCopias : QFileInfo(EdtCaminho->text()).path();
    const QString arquivo = QFileDialog::getOpenFileName(
        this, QStringLiteral("Cópia a restaurar"), inicio,
        QStringLiteral("Cópias de segurança (*.fbk *.FBK *.gbk *.GBK);;Todos os arquivos (*)"));
    if (!arquivo.isEmpty())
        EdtCaminho->setText(arquivo);
}

bool TfrmRestauraCopia::podeSubstituir()
{
    // A database on a server cannot be replaced from here, so this refuses before any restore
    // starts.
    if (EmbeddedEngine::isRemote(m_database.database)) {
        Mensagem::informa(QStringLiteral(
            "O banco de dados está num servidor: a restauração é feita no servidor, por quem o "
            "administra (medra-cli restore ou gbak). Nada foi alterado."));
        return false;
    }
    const QStringList outros = Backup::otherUsers(m_db);
    if (!outros.isEmpty()) {
        Mensagem::informa(
            QStringLiteral("O banco de dados está aberto em outra estação ou programa (%1). "
                           "Feche-os e tente de novo; nada foi alterado.")
                .arg(outros.join(QStringLiteral("; "))));
        return false;
    }
    return true;
}

bool TfrmRestauraCopia::confirma(const Backup::Restored &restaurado)
{
    return Mensagem::confirma(
        QStringLiteral("Substituir o banco de dados atual, alterado pela última vez em %1, pela "
                       "cópia de %2 (%3 tabelas, %4 linhas)?\n\nTudo o que foi feito depois "
                       "da cópia deixará de estar no banco. O banco atual ficará guardado ao "
                       "lado dele até a próxima cópia de segurança.")
            .arg(quando(Backup::lastChange(m_database.database)), quando(restaurado.backupDate))
            .arg(restaurado.rows.size())
            .arg(Backup::totalRows(restaurado.rows)));
}

void TfrmRestauraCopia::substitui(const Backup::Restored &restaurado)
{
    // Destroyed first so its connection does not hold the file being replaced; if replace throws,
    // the module is recreated on the same settings before the error goes on to BbtRestauraClick.
    DMPrincipal->DataModuleDestroy();
    QString guardado;
    try {
        guardado = Backup::replace(m_database.database, restaurado.file);
    } catch (const DbError &) {
        DMPrincipal->DataModuleCreate(m_database);
        throw;
    }
    DMPrincipal->DataModuleCreate(m_database);
    LblResultado->setText(QStringLiteral("Banco de dados restaurado da cópia de %1.\nO banco "
                                         "anterior foi guardado em %2.")
                              .arg(quando(restaurado.backupDate), guardado));
}

void TfrmRestauraCopia::BbtRestauraClick()
{
    const QString arquivo = EdtCaminho->text().trimmed();
    if (arquivo.isEmpty()) {
        Mensagem::informa(QStringLiteral("Informe a cópia a restaurar"));
        return;
    }
    try {
        // Checked before the restore so that no time goes into a copy that could not be put in
        // place.
        if (!podeSubstituir()) {
            LblResultado->setText(QStringLiteral("Nada foi alterado."));
            return;
        }
        Backup::Restored restaurado;
        const QString destino = Backup::restoreTarget(m_database.database);
        // restaurado is captured by reference and read after executa returns.
        executa([&](const Backup::Progress &progresso) {
            restaurado = Backup::restore(arquivo, destino, m_database, progresso);
        });
        LblEtapa->setText(
            restaurado.countsChecked
                ? QStringLiteral("Cópia restaurada e conferida com o que foi copiado.")
                : QStringLiteral("Cópia restaurada (feita por outro programa: as "
                                 "linhas não puderam ser conferidas)."));
        // Another workstation may have opened the database while the copy was restored.
        if (!confirma(restaurado) || !podeSubstituir()) {
            // The restored file is deleted when the user declines or the second check refuses.
            QFile::remove(restaurado.file);
            LblResultado->setText(QStringLiteral("Nada foi alterado."));
            return;
        }
        substitui(restaurado);
    } catch (const DbError &e) {
        LblResultado->setText(QStringLiteral("Nada foi alterado."));
        Mensagem::falha(dbErrorText(e));
    }
}
