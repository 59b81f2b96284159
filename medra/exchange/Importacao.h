#pragma once

#include "Intercambio.h"

#include <QList>
#include <QStringList>

#include <functional>

// The import at a state installation of the files that municipal exports wrote. Each file is
// all-or-nothing: it replaces the rows of its municipality, year and months, or it is refused
// whole. A run commits every few seconds and at its end; a file counts as imported only once
// the commit holding it is done.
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
        QString situacaoTexto() const; // "importado", "recusado" or "ignorado"
    };

    // Before each file: its 0-based position, the number of files and its name. Returning
    // false stops the run before that file; what was imported before it is kept.
    using AoComecar = std::function<bool(int indice, int total, const QString &arquivo)>;
    // Each file's final result, in order.
    using AoConcluir = std::function<void(const Resultado &)>;

    Resultado importa(const QString &caminho);
    QList<Resultado> importa(const QStringList &caminhos, const AoComecar &aoComecar = {},
                             const AoConcluir &aoConcluir = {});

    // The names the file list offers: the state, any year and municipality code, "TB", ".txt".
    static QString mascara(const QString &uf);
    // The files of a directory that the mask matches, without regard to case, in name order.
    static QStringList arquivos(const QString &diretorio, const QString &uf);
    static QString resumo(const QList<Resultado> &resultados);
    // "3 arquivos importados (1.234 registros), 1 recusado": the line above the list.
    static QString sumario(const QList<Resultado> &resultados);

private:
    Database &m_db;
    Instalacao m_instalacao;
};
