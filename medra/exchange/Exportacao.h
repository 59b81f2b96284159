#pragma once

#include "ExchangeError.h"
#include "Intercambio.h"

#include "data/Dataset.h"

#include <QList>
#include <QStringList>

// An export refused because of one month's data or state, so that the window can say which.
class MesRecusado : public ExchangeError {
public:
    MesRecusado(int mes, const QString &message) : ExchangeError(message), mes(mes) { }
    const int mes;
};

// The export of a municipal installation's closed months to the four exchange files, and the
// marking of the months written as sent.
class Exportacao {
public:
    explicit Exportacao(Database &db);

    const Instalacao &instalacao() const { return m_instalacao; }
    QString nomeMunicipio() const;
    // Months of the installation's year that are closed or sent, ascending.
    QList<int> mesesDisponiveis() const;
    // State, year and the 6-character municipality code that begin every file name.
    QString prefixo() const;

    struct Resultado {
        QStringList arquivos; // the files written, with their directory
        QList<int> mesesMarcados; // the months that went from closed to sent
    };

    // Writes the files of the given months into the directory (created when missing) and
    // marks those of them that were closed as sent today. All files are written under a
    // temporary name first; nothing is renamed or marked unless all were written. Throws
    // ExchangeError (MesRecusado when one month is the cause) or DbError; on failure no file
    // and no month changes.
    Resultado exporta(const QString &diretorio, const QList<int> &meses);

private:
    QStringList sqlDe(const TipoArquivo &tipo, const QList<int> &meses) const;
    QVariantMap chave() const;
    // The stored month texts of the movement rows that are closed, not yet sent.
    static QStringList mesesFechados(const Dataset &movimento);
    // The months this export marked; one another export marked meanwhile is left out.
    QList<int> marca(const QStringList &meses);

    Database &m_db;
    Instalacao m_instalacao;
};
