#include "Inicializacao.h"

#include "data/EmbeddedEngine.h"
#include "data/Schema.h"
#include "data/UDMPrincipal.h"
#include "framework/Mensagem.h"
#include "reports/UFormSelecaoModelo.h"
#include "reports/UImprimeGrid.h"
#include "reports/URelModelo.h"
#include "reports/URelModelo2.h"

#include <QDir>
#include <QFileInfo>

bool conectaBanco(TDMPrincipal &dm, const ConnectionSettings &settings)
{
    try {
        const bool local = !EmbeddedEngine::isRemote(settings.database);
        if (local && !QFileInfo::exists(settings.database)) {
            QDir().mkpath(QFileInfo(settings.database).path());
            Schema::createDatabase(settings);
        }
        dm.DataModuleCreate(settings);
        return true;
    } catch (const DbError &e) {
        Mensagem::falha(e.message());
        return false;
    }
}

void criaJanelasDeRelatorio(QWidget *owner)
{
    try {
        FormRelModelo = new TFormRelModelo(QPageLayout::Portrait, owner);
        FormSelecaoModelo = new TFormSelecaoModelo(owner);
        FormRelModelo2 = new TFormRelModelo2(QPageLayout::Portrait, owner);
    } catch (const DbError &) {
        // Without a database the bases have no header to read; the failed connection was
        // already reported and every report then reports its own error.
    }
    // Needs no database; the chart windows print their grids into it.
    FormImprimeGrid = new TFormImprimeGrid(owner);
}
