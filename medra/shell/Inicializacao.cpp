#include "Inicializacao.h"

#include "data/EmbeddedEngine.h"
#include "data/Schema.h"
#include "data/UDMPrincipal.h"
#include "framework/Mensagem.h"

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
