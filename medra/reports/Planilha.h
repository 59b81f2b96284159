#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A table written as a spreadsheet of a Brazilian office opens it: UTF-8 with a byte order mark,
// fields separated by ";", amounts with a decimal comma.
namespace Planilha {

// An amount as the spreadsheet reads it: "1234,56", no thousands separator.
QString valor(double valor);
// The file is replaced whole or left as it was; false, with the reason in *erro, on failure.
bool grava(const QString &arquivo, const QStringList &cabecalho, const QList<QStringList> &linhas,
           QString *erro);

} // namespace Planilha
