#pragma once

#include "data/Database.h"
#include "data/RowStatement.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

// The values of an exchange file turned into what the database stores, checked on the way.
// Values arrive as the file's Windows-1252 bytes.
namespace ValoresArquivo {

// Why a value or a row is refused; the caller adds the file and the row.
struct Invalido {
    QString motivo;
};

// Amounts must stay exact to the cent in the column and in the reports' two decimals.
constexpr double valorMaximo = 1e13;

// A value of a file read into the type its column stores.
struct Valor {
    enum Tipo { Nulo, Inteiro, Decimal, Momento, Texto };
    Tipo tipo = Nulo;
    qint64 inteiro = 0;
    double decimal = 0;
    QDate data;
    QTime hora;
    QByteArray texto; // UTF-8

    // Into the statement's parameter at position.
    void escreve(RowStatement &statement, int position) const;
};

// Integers as digits, amounts with a decimal comma and no grouping (empty is 0), dates
// dd/mm/yyyy with an optional hh:mm:ss, texts as they stand. Throws Invalido.
Valor valor(const ColumnInfo &column, const QByteArray &bytes);

// The text cut to 40 characters for a message.
QString trecho(const QString &text);
// The bytes of a file read as its code page and cut for a message.
QString trecho(const QByteArray &bytes);

} // namespace ValoresArquivo
