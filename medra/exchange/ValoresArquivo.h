#pragma once

#include "data/Database.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// The values of an exchange file turned into what the database stores, checked on the way.
// Values arrive as the file's Windows-1252 bytes.
namespace ValoresArquivo {

// Why a value or a row is refused; the caller adds the file and the row.
struct Invalido {
    QString motivo;
};

// Amounts must stay exact to the cent in the column and in the reports' two decimals.
constexpr double valorMaximo = 1e13;

// Integers as digits, amounts with a decimal comma and no grouping (empty is 0), dates
// dd/mm/yyyy with an optional hh:mm:ss, texts as they stand, handed on as UTF-8 bytes.
// Throws Invalido.
QVariant valor(const ColumnInfo &column, const QByteArray &bytes);

// The text cut to 40 characters for a message.
QString trecho(const QString &text);
// The bytes of a file read as its code page and cut for a message.
QString trecho(const QByteArray &bytes);

} // namespace ValoresArquivo
