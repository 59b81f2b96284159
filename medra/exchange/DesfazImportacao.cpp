/*
 * Keeps the rows an import replaces so that the last import can be undone. Guarda records each
 * month in TB_DESFAZ_IMPORTACAO the first time a run writes it, and copies that month's stored
 * rows into the matching TB_ANTES_ table. desfaz reads that record, deletes each recorded month
 * and copies the kept rows back, then empties the record. Guarda tracks which keys were kept since
 * the last commit and within the current file. This lets its in-memory set follow savepoint
 * rollbacks and failed commits, so the caller must report each of those events to it.
 */
#include "DesfazImportacao.h"

#include "ExchangeError.h"
#include "data/RowStatement.h"

#include <QLocale>

namespace DesfazImportacao {

namespace {

const QString registro = QStringLiteral("TB_DESFAZ_IMPORTACAO");

// Where the rows a month held before the import are kept: TB_ANTES_MOVIMENTO for
// TB_MOVIMENTO_MUNICIPIO.
QString tabelaAntes(const TipoArquivo &tipo)
{
    // mid(3) drops the first three characters of the type name and puts TB_ANTES_ in their place.
    return QStringLiteral("TB_ANTES_") + tipo.tipo.mid(3);
}

// Linear search by table name; it returns null for a name that is not an import table, and desfaz
// refuses the whole undo in that case.
const TipoArquivo *tipoDaTabela(const QString &tabela)
{
    for (const TipoArquivo &tipo : tiposArquivo())
        if (tipo.tabela() == tabela)
            return &tipo;
    return nullptr;
}

QStringList colunas(Transaction &tx, const QString &tabela)
{
    // The query matches no rows and is run only to learn the columns in table order. Callers take
    // the first tipo.chaves of them as the key columns.
    Statement st(tx.database(), QStringLiteral("select * from %1 where 1 = 0").arg(tabela));
    st.execute(tx);
    st.close();
    QStringList names;
    for (const ColumnInfo &column : st.columns())
        names << column.name;
    return names;
}

// "NU_ANO_COMPET = :NU_ANO_COMPET and ...": the month (or year, for the initial balance) the
// first tipo.chaves columns name.
QString condicao(const TipoArquivo &tipo, const QStringList &nomes)
{
    QStringList conditions;
    // Each key column becomes a named parameter with the column's own name, which is how desfaz
    // binds it.
    for (int j = 0; j < tipo.chaves; ++j)
        conditions << QStringLiteral("%1 = :%1").arg(nomes[j]);
    return conditions.join(QStringLiteral(" and "));
}

// Copies the rows of a month from one table into another of the same columns.
QString copiaSql(const TipoArquivo &tipo, const QStringList &nomes, const QString &de,
                 const QString &para)
{
    const QString lista = nomes.join(u',');
    // The same column list is used on both sides of the copy, so both tables must have every
    // column of the source table.
    return QStringLiteral("insert into %1 (%2) select %2 from %3 where %4")
        .arg(para, lista, de, condicao(tipo, nomes));
}

// An in-memory key used only to tell whether a month was already kept in this run. An initial
// balance has an empty mes, which leaves a trailing '|'.
QByteArray chave(const TipoArquivo &tipo, const QByteArray &ano, const QByteArray &uf, int cidade,
                 const QByteArray &mes)
{
    return tipo.tipo.toLatin1() + '|' + ano + '|' + uf + '|' + QByteArray::number(cidade) + '|'
        + mes;
}

// Empties the record and every TB_ANTES_ table, so that only the latest import that kept anything
// can be undone.
void esquece(Database &db, Transaction &tx)
{
    Statement(db, QStringLiteral("delete from ") + registro).execute(tx);
    for (const TipoArquivo &tipo : tiposArquivo())
        Statement(db, QStringLiteral("delete from ") + tabelaAntes(tipo)).execute(tx);
}

std::optional<Ultima> le(Database &db, Transaction &tx)
{
    // Every record row of a run carries the same start time, so min gives the run's start.
    // count(*) is the number of months recorded, and zero means there is nothing to undo.
    Statement st(db, QStringLiteral("select min(DT_IMPORTACAO), count(*) from ") + registro);
    st.execute(tx);
    if (!st.next() || st.value(1).toInt() == 0)
        return std::nullopt;
    Ultima ultima;
    ultima.quando = st.value(0).toDateTime();
    ultima.meses = st.value(1).toInt();
    st.close();
    Statement arquivos(
        db, QStringLiteral("select distinct NO_ARQUIVO from %1 order by 1").arg(registro));
    arquivos.execute(tx);
    while (arquivos.next())
        ultima.arquivos << arquivos.value(0).toString();
    for (const TipoArquivo &tipo : tiposArquivo()) {
        Statement linhas(db, QStringLiteral("select count(*) from ") + tabelaAntes(tipo));
        linhas.execute(tx);
        // Sums the kept rows over every TB_ANTES_ table; these are the rows desfaz puts back.
        ultima.linhas += linhas.next() ? linhas.value(0).toLongLong() : 0;
    }
    return ultima;
}

} // namespace

QString Ultima::texto() const
{
    return QStringLiteral("%1: %2, %3")
        .arg(QLocale().toString(quando, QStringLiteral("dd/MM/yyyy 'às' HH:mm")),
             contagem(arquivos.size(), QStringLiteral("arquivo"), QStringLiteral("arquivos")),
             contagem(meses, QStringLiteral("mês"), QStringLiteral("meses")));
}

std::optional<Ultima> ultima(Database &db)
{
    Transaction tx(db, Transaction::ReadOnly);
    return le(db, tx);
}

Ultima desfaz(Database &db)
{
    // The whole undo runs in one transaction and commits only at the end, so a throw on any step
    // leaves it uncommitted.
    Transaction tx(db);
    const std::optional<Ultima> desfeita = le(db, tx);
    if (!desfeita)
        throw ExchangeError(QStringLiteral("Não há importação a desfazer."));
    // Both statements of a table are prepared when its first recorded month appears, and are
    // reused for the rest of that table's months.
    struct Passos {
        std::unique_ptr<Statement> apaga, repoe;
        QStringList nomes;
    };
    std::map<const TipoArquivo *, Passos> passos;
    Statement meses(db,
                    QStringLiteral("select NO_TABELA, NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                                   "NU_MES_COMPET from ")
                        + registro);
    meses.execute(tx);
    while (meses.next()) {
        const TipoArquivo *tipo = tipoDaTabela(meses.value(0).toString());
        if (!tipo)
            throw ExchangeError(QStringLiteral("O registro da última importação cita a tabela "
                                               "%1, que não é de importação; nada foi desfeito.")
                                    .arg(meses.value(0).toString()));
        Passos &p = passos[tipo];
        if (!p.apaga) {
            p.nomes = colunas(tx, tipo->tabela());
            p.apaga
                = std::make_unique<Statement>(db,
                                              QStringLiteral("delete from %1 where %2")
                                                  .arg(tipo->tabela(), condicao(*tipo, p.nomes)));
            p.repoe = std::make_unique<Statement>(
                db, copiaSql(*tipo, p.nomes, tabelaAntes(*tipo), tipo->tabela()));
        }
        // The delete runs before the copy, so the month ends with exactly its kept rows, or with
        // none if the import brought it. Query columns 1 to 4 are bound to the table's first
        // chaves columns. An initial balance with three keys binds only year, state and
        // municipality.
        for (Statement *st : {p.apaga.get(), p.repoe.get()}) {
            for (int j = 0; j < tipo->chaves; ++j)
                st->bind(p.nomes[j], meses.value(j + 1));
            st->execute(tx);
        }
    }
    // The read of the record is closed before esquece deletes from that same table.
    meses.close();
    esquece(db, tx);
    tx.commit();
    return *desfeita;
}

// Holds one table's statements for the run. Member order matters here, because nomes must be built
// before guarda's initializer uses it.
struct Guarda::Tabela {
    Tabela(Transaction &tx, const TipoArquivo &tipo)
        : nomes(colunas(tx, tipo.tabela())),
          anota(tx,
                QStringLiteral("insert into %1 (NO_TABELA, NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                               "NU_MES_COMPET, NO_ARQUIVO, DT_IMPORTACAO) values ('%2', :A, :U, "
                               ":C, :M, :ARQUIVO, :QUANDO)")
                    .arg(registro, tipo.tabela())),
          guarda(tx, copiaSql(tipo, nomes, tipo.tabela(), tabelaAntes(tipo)))
    {
    }

    QStringList nomes;
    RowStatement anota;
    RowStatement guarda;
};

// The start time is taken once, so every month recorded by this run carries the same
// DT_IMPORTACAO.
Guarda::Guarda(Database &db) : m_db(db), m_inicio(QDateTime::currentDateTime()) { }

Guarda::~Guarda() = default;

Guarda::Tabela &Guarda::tabela(Transaction &tx, const TipoArquivo &tipo)
{
    std::unique_ptr<Tabela> &t = m_tabelas[&tipo];
    if (!t)
        t = std::make_unique<Tabela>(tx, tipo);
    return *t;
}

void Guarda::antesDeGravar(Transaction &tx, const TipoArquivo &tipo, const QByteArray &ano,
                           const QByteArray &uf, int cidade, const QByteArray &mes, bool haLinhas,
                           const QString &arquivo)
{
    // A month already kept in this run is skipped. By then its table may hold the run's own
    // inserts, and copying those would overwrite the true previous rows.
    const QByteArray k = chave(tipo, ano, uf, cidade, mes);
    if (m_guardadas.contains(k))
        return;
    // The previous record is deleted only when this run first keeps something, so a run that
    // writes nothing leaves the last import undoable.
    if (!m_esquecida) {
        esquece(m_db, tx);
        m_esquecida = true;
    }
    Tabela &t = tabela(tx, tipo);
    t.anota.setText(0, ano);
    t.anota.setText(1, uf);
    t.anota.setInteger(2, cidade);
    if (mes.isEmpty())
        t.anota.setNull(3);
    else
        t.anota.setText(3, mes);
    t.anota.setText(4, arquivo.toUtf8());
    t.anota.setMoment(5, m_inicio.date(), m_inicio.time());
    t.anota.execute(tx);
    // With no stored rows there is nothing to copy. The month is still recorded so that undo
    // deletes what the import brings.
    if (haLinhas) {
        t.guarda.setText(0, ano);
        t.guarda.setText(1, uf);
        t.guarda.setInteger(2, cidade);
        // The month is bound only for kinds keyed by month, those with more than three key
        // columns.
        if (tipo.chaves > 3)
            t.guarda.setText(3, mes);
        t.guarda.execute(tx);
    }
    m_guardadas.insert(k);
    m_desdeCommit << k;
}

void Guarda::comecaArquivo()
{
    // Marks where this file's keys begin, so that refusing the file forgets only its own keys.
    m_inicioArquivo = m_desdeCommit.size();
    m_esquecidaAntesDoArquivo = m_esquecida;
}

void Guarda::recusaArquivo()
{
    // Rolling back to the savepoint also undoes any esquece done during this file, so m_esquecida
    // goes back to its earlier value.
    for (qsizetype i = m_inicioArquivo; i < m_desdeCommit.size(); ++i)
        m_guardadas.remove(m_desdeCommit[i]);
    m_desdeCommit.resize(m_inicioArquivo);
    m_esquecida = m_esquecidaAntesDoArquivo;
}

void Guarda::commitFeito()
{
    // Once committed, these keys and the deletion are in the database, so later rollbacks must not
    // touch them.
    m_desdeCommit.clear();
    m_inicioArquivo = 0;
    m_esquecidaNoCommit = m_esquecida;
}

void Guarda::commitFalhou()
{
    // A failed commit loses everything since the last commit, including an esquece done in that
    // span.
    for (const QByteArray &k : std::as_const(m_desdeCommit))
        m_guardadas.remove(k);
    m_desdeCommit.clear();
    m_inicioArquivo = 0;
    m_esquecida = m_esquecidaNoCommit;
}

} // namespace DesfazImportacao
