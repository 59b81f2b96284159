#pragma once

#include "data/Database.h"

#include <QString>

#include <array>

// What the export and the import share: the installation, the four file kinds and the
// municipality code that names the files.

struct Instalacao {
    QString ano;
    QString uf;
    int cidade = 0; // 0 on a state installation

    // The parameter row; throws ExchangeError when it is missing.
    static Instalacao ler(Database &db);
};

struct TipoArquivo {
    QString tipo; // the file name without prefix and extension, "TB_MOVIMENTO"
    int colunas; // columns of the table, in the file's order
    int chaves; // the first columns that make the key
    int omitida; // 1-based position of the sequence number left out of inserts, or 0
    bool porMes; // the export selects the rows of the chosen months only

    QString tabela() const { return tipo + QStringLiteral("_MUNICIPIO"); }
    QString nomeArquivo() const { return tipo + QStringLiteral(".TXT"); }
};

// In the order the export writes them.
const std::array<TipoArquivo, 4> &tiposArquivo();
// The kind named by a file name (its 13th character up to the extension, exact case), or null.
const TipoArquivo *tipoDoArquivo(const QString &fileName);

// Length of the prefix of state, year and municipality code in a file name.
constexpr int tamanhoPrefixo = 12;

// The municipality's CO_MUNICIPIO_IBGE left-padded with "0" to 6 characters; empty when the
// municipality does not exist.
QString codigoIbge(Database &db, int cidade);

// "1 arquivo importado", "1.234 arquivos importados": a count in the program's locale and the
// words that agree with it.
QString contagem(qint64 n, const QString &um, const QString &varios);
