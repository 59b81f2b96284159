#pragma once

#include "Intercambio.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

class RowStatement;

// What an import replaces is kept in the database, in the import's own transaction: for each
// month (or year's initial balance) of a municipality that it writes, the rows the month held
// before. Undoing the last import puts exactly those rows back and removes the months it
// brought where there were none; the cost grows with the import, not with the database.
namespace DesfazImportacao {

struct Ultima {
    QDateTime quando; // when the import began
    QStringList arquivos; // the files it imported, by name
    int meses = 0; // months and initial balances it wrote
    qint64 linhas = 0; // rows they held before it, to be put back

    // "18/12/2026 às 10:32: 12 arquivos, 40 meses"
    QString texto() const;
};

// The last import that changed the database, while it can still be undone.
std::optional<Ultima> ultima(Database &db);

// Undoes the last import in one transaction and forgets it; throws ExchangeError when there is
// none to undo.
Ultima desfaz(Database &db);

// An import run's record of what it replaces: the first time the run writes a month, that
// month's rows are kept. A run that keeps anything first forgets the previous import's record;
// a file refused (rolled back to its savepoint) and a failed commit leave the record as the
// database holds it.
class Guarda {
public:
    explicit Guarda(Database &db);
    ~Guarda();
    Guarda(const Guarda &) = delete;
    Guarda &operator=(const Guarda &) = delete;

    // Before rows of tipo for the month (mes empty for the year's initial balance) are written;
    // haLinhas: whether the municipality's year may hold rows of tipo.
    void antesDeGravar(Transaction &tx, const TipoArquivo &tipo, const QByteArray &ano,
                       const QByteArray &uf, int cidade, const QByteArray &mes, bool haLinhas,
                       const QString &arquivo);

    void comecaArquivo();
    void recusaArquivo();
    void commitFeito();
    void commitFalhou();

private:
    struct Tabela;
    Tabela &tabela(Transaction &tx, const TipoArquivo &tipo);

    Database &m_db;
    QDateTime m_inicio;
    std::map<const TipoArquivo *, std::unique_ptr<Tabela>> m_tabelas;
    QSet<QByteArray> m_guardadas; // the months kept, as the run's transaction holds them
    QList<QByteArray> m_desdeCommit; // of those, the ones kept since the last commit
    qsizetype m_inicioArquivo = 0; // where the current file's begin in m_desdeCommit
    bool m_esquecida = false; // the previous import's record is deleted
    bool m_esquecidaNoCommit = false;
    bool m_esquecidaAntesDoArquivo = false;
};

} // namespace DesfazImportacao
