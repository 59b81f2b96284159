#pragma once

#include "Database.h"

#include <QString>

// Invented data for trying the program: the municipalities of Sergipe pactuated for 2001 to
// 2005 with census populations and standard transfer amounts, the parameter row of an
// installation, and a year of follow-up of a few municipalities with medicines and documents
// (some months closed, one sent): at a state installation without Aracaju's, which its
// import brings. Never loaded into a database by itself.
namespace SampleData {

enum class Instalacao { Municipal, Estadual };

// The whole example in one transaction; what was added, in one line. Throws DbError, changing
// nothing, when the database already holds a parameter row or the example.
QString load(Database &db, Instalacao instalacao = Instalacao::Municipal);

// The parts of the example, each in the caller's transaction, each returning its line.
QString carregaPactuacoes(Database &db, Transaction &tx);
QString carregaParametros(Database &db, Transaction &tx, Instalacao instalacao);
QString carregaAcompanhamento(Database &db, Transaction &tx, Instalacao instalacao);

} // namespace SampleData
