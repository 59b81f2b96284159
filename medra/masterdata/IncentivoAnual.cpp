/*
 * Rebuilds TB_TOTAL_INCENTIVO_ANUAL for one year. calcula deletes the year's rows, then runs three
 * Passo passes in a fixed order inside one transaction: standard shares, then state exceptions,
 * then municipal exceptions. A set of the municipalities already written decides whether each
 * later pass updates a row or inserts one. totais sums the table for the year.
 */
#include "IncentivoAnual.h"

#include <QSet>

namespace IncentivoAnual {

namespace {

// One pass over the pactuations of the year: the select gives the key, the population and
// the per-inhabitant amounts of the shares that the insert and the update write.
struct Passo {
    QString select;
    QString insert;
    QString update;
    QStringList parcelas; // share parameters, in the order of the select's amount columns
};

// The row key for updates: year, state and municipality.
const QString chave = QStringLiteral(
    "Where nu_ano_compet = :nu_ano_compet and co_uf = :co_uf and co_cidade = :co_cidade");

// Joined on the year only, so each pactuation of the year is paired with that year's standard
// amounts.
const Passo padrao {
    QStringLiteral("Select a.co_uf, a.co_cidade, a.qt_populacao, b.vl_repasse_federal_mestre, "
                   "b.vl_repasse_estadual_mestre, b.vl_repasse_municipal_mestre "
                   "from TB_CIDADE_PACTUACAO a,TB_REPASSE_MESTRE b "
                   "where a.nu_ano_compet = :ano "
                   "and a.nu_ano_compet = b.nu_ano_compet"),
    QStringLiteral(
        "Insert into TB_TOTAL_INCENTIVO_ANUAL "
        "(nu_ano_compet, co_uf, co_cidade, vl_federal, vl_estadual, vl_municipal) values "
        "(:nu_ano_compet, :co_uf, :co_cidade, :vl_federal, :vl_estadual, :vl_municipal)"),
    {}, // each pactuation is a municipality of its own: every row is new
    {QStringLiteral("vl_federal"), QStringLiteral("vl_estadual"), QStringLiteral("vl_municipal")},
};

const Passo excessaoEstadual {
    QStringLiteral("Select a.co_uf, a.co_cidade, a.qt_populacao, b.vl_repasse_estadual_excessao "
                   "from TB_CIDADE_PACTUACAO a,TB_REPASSE_ESTADUAL_EXCESSAO b "
                   "where a.nu_ano_compet = :ano "
                   "and b.nu_ano_compet = a.nu_ano_compet "
                   "and b.co_uf = a.co_uf"),
    QStringLiteral("Insert into TB_TOTAL_INCENTIVO_ANUAL "
                   "(nu_ano_compet, co_uf, co_cidade, vl_estadual) values "
                   "(:nu_ano_compet, :co_uf, :co_cidade, :vl_estadual)"),
    QStringLiteral("Update TB_TOTAL_INCENTIVO_ANUAL set vl_estadual = :vl_estadual ") + chave,
    {QStringLiteral("vl_estadual")},
};

const Passo excessaoMunicipal {
    QStringLiteral("Select a.co_uf, a.co_cidade, a.qt_populacao, b.vl_repasse_municipal_excessao "
                   "from TB_CIDADE_PACTUACAO a,TB_REPASSE_MUNICIPAL_EXCESSAO b "
                   "where a.nu_ano_compet = :ano "
                   "and b.co_uf = a.co_uf "
                   "and b.co_cidade = a.co_cidade "
                   "and b.nu_ano_compet = a.nu_ano_compet"),
    QStringLiteral("Insert into TB_TOTAL_INCENTIVO_ANUAL "
                   "(nu_ano_compet, co_uf, co_cidade, vl_municipal) values "
                   "(:nu_ano_compet, :co_uf, :co_cidade, :vl_municipal)"),
    QStringLiteral("Update TB_TOTAL_INCENTIVO_ANUAL set vl_municipal = :vl_municipal ") + chave,
    {QStringLiteral("vl_municipal")},
};

// Select column order in every pass: 0 state, 1 municipality, 2 population, then the share amounts
// from column 3 on.
constexpr int colunaPopulacao = 2;
constexpr int primeiraColunaValor = 3;

QVariant produto(const QVariant &populacao, const QVariant &valor)
{
    // A null population or amount binds a null share, not 0.
    if (populacao.isNull() || valor.isNull())
        return {};
    return populacao.toDouble() * valor.toDouble();
}

// A municipality that an earlier pass wrote has its row: the pass updates its shares there;
// the others get a row with the pass's shares only. Any failure ends the calculation.
void executa(Database &db, Transaction &tx, const QString &ano, const Passo &passo,
             QSet<QPair<QString, int>> &escritos)
{
    Statement select(db, passo.select);
    Statement insert(db, passo.insert);
    Statement update(db, passo.update);
    select.bind(QStringLiteral("ano"), ano);
    select.execute(tx);
    while (select.next()) {
        // The key pair is (state, municipality). It is built the same way in each pass, so a row
        // written by an earlier pass is found in the set.
        const QPair<QString, int> municipio {select.value(0).toString(), select.value(1).toInt()};
        const QVariant populacao = select.value(colunaPopulacao);
        // Example: population 1000 with a standard state amount of 2 inserts vl_estadual 2000. If
        // its state has an exception amount of 1.5, the second pass finds the pair and updates
        // vl_estadual to 1500. A municipality with an exception but no standard row gets a new row
        // holding only that share.
        Statement &escrita = escritos.contains(municipio) ? update : insert;
        escrita.bind(QStringLiteral("nu_ano_compet"), ano);
        escrita.bind(QStringLiteral("co_uf"), municipio.first);
        escrita.bind(QStringLiteral("co_cidade"), municipio.second);
        for (int i = 0; i < passo.parcelas.size(); ++i)
            escrita.bind(passo.parcelas[i],
                         produto(populacao, select.value(primeiraColunaValor + i)));
        escrita.execute(tx);
        // Marked only after its write has run, for the passes that follow.
        escritos.insert(municipio);
    }
}

} // namespace

TotaisIncentivo calcula(Database &db, const QString &ano)
{
    Transaction tx(db);
    {
        // Deleting first makes a rerun for the same year replace its rows, never add to them.
        Statement apaga(db,
                        QStringLiteral("Delete from TB_TOTAL_INCENTIVO_ANUAL where "
                                       "nu_ano_compet = :ano"));
        apaga.bind(QStringLiteral("ano"), ano);
        apaga.execute(tx);
    }
    QSet<QPair<QString, int>> escritos;
    // The order matters: the standard pass must write the rows that the exception passes update.
    for (const Passo *passo : {&padrao, &excessaoEstadual, &excessaoMunicipal})
        executa(db, tx, ano, *passo, escritos);
    // The totals are read before the commit; the result is returned only once the commit has run.
    const TotaisIncentivo resultado = totais(db, ano);
    tx.commit();
    return resultado;
}

TotaisIncentivo totais(Database &db, const QString &ano)
{
    Transaction tx(db, Transaction::ReadOnly);
    Statement soma(db,
                   QStringLiteral("select count(*), sum(vl_federal), sum(vl_estadual), "
                                  "sum(vl_municipal) from TB_TOTAL_INCENTIVO_ANUAL "
                                  "where nu_ano_compet = :ano"));
    soma.bind(QStringLiteral("ano"), ano);
    soma.execute(tx);
    TotaisIncentivo t;
    if (soma.next()) {
        t.municipios = soma.value(0).toInt();
        t.federal = soma.value(1).toDouble();
        t.estadual = soma.value(2).toDouble();
        t.municipal = soma.value(3).toDouble();
    }
    tx.commit();
    return t;
}

} // namespace IncentivoAnual
