#pragma once

#include <QString>

// Names compared as the database compares them (collation UNICODE_CI_AI): without regard to
// case or accents, so that "acido" and "ÁCIDO" find "Ácido fólico".
namespace Nomes {

// The name without accents, in one case.
QString chave(const QString &nome);

bool comecaCom(const QString &nome, const QString &inicio);

} // namespace Nomes
