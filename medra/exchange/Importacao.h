#pragma once

#include "Intercambio.h"

#include <QList>
#include <QStringList>

class LeitorLinhas;

// The import at a state installation of the files that municipal exports wrote. Each file is
// one transaction: it replaces the rows of its municipality, year and months, or it is
// refused whole and the database stays as it was.
class Importacao {
public:
    explicit Importacao(Database &db);

    struct Resultado {
        enum Situacao { Importado, Recusado, Ignorado };
        QString arquivo; // the file name without its directory
        Situacao situacao = Ignorado;
        int registros = 0;
        QString motivo; // why it was refused, naming the row where there is one

        QString texto() const; // one line for the summary
    };

    Resultado importa(const QString &caminho);
    QList<Resultado> importa(const QStringList &caminhos);

    // The names the file list offers: the state, any year and municipality code, "TB", ".txt".
    static QString mascara(const QString &uf);
    static QString resumo(const QList<Resultado> &resultados);

private:
    int importaLinhas(const TipoArquivo &tipo, const QString &nome, LeitorLinhas &leitor);

    Database &m_db;
    Instalacao m_instalacao;
};
