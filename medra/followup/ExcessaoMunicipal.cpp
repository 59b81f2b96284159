/*
 * Reads a state's municipalities in name order and inserts one exception row for each, all in one
 * transaction. It counts rows written and rows that already existed. The insert has year, state
 * and value bound once; only the city is rebound for each row.
 */
#include "ExcessaoMunicipal.h"

namespace ExcessaoMunicipal {

Geracao gera(Database &db, const QString &ano, const QString &uf, double valor)
{
    Transaction tx(db);
    Statement cidades(db,
                      QStringLiteral("select CO_SEQ_CIDADE from TB_CIDADE where CO_UF = "
                                     ":CO_UF order by no_cidade"));
    Statement grava(db,
                    QStringLiteral("insert into TB_REPASSE_MUNICIPAL_EXCESSAO ( NU_ANO_COMPET, "
                                   "CO_UF, CO_CIDADE, VL_REPASSE_MUNICIPAL_EXCESSAO ) values "
                                   "(:NU_ANO_COMPET, :CO_UF, :CO_CIDADE, "
                                   ":VL_REPASSE_MUNICIPAL_EXCESSAO)"));
    grava.bind(QStringLiteral("NU_ANO_COMPET"), ano);
    grava.bind(QStringLiteral("CO_UF"), uf);
    grava.bind(QStringLiteral("VL_REPASSE_MUNICIPAL_EXCESSAO"), valor);
    cidades.bind(QStringLiteral("CO_UF"), uf);
    cidades.execute(tx);
    Geracao resultado;
    while (cidades.next()) {
        grava.bind(QStringLiteral("CO_CIDADE"), cidades.value(0));
        try {
            grava.execute(tx);
            ++resultado.gravadas;
        } catch (const DbError &e) {
            // A unique violation means the municipality already has a row, which is kept and
            // counted. Any other error leaves the loop before the commit.
            if (!e.isUniqueViolation())
                throw;
            ++resultado.mantidas;
        }
    }
    tx.commit();
    return resultado;
}

} // namespace ExcessaoMunicipal
