/*
 * Loads sample transfer exceptions and computes the annual incentive of each sample year, all in
 * one transaction. It writes one state exception and one municipal exception for exceptionYear,
 * then calls IncentivoAnual::calcula from firstYear to lastYear. It returns a one-line summary.
 */
#include "SampleIncentive.h"

#include "IncentivoAnual.h"

namespace SampleIncentive {

namespace {

const QString exceptionYear = QStringLiteral("2005");
const int aracaju = 2800308;
const int firstYear = 2001;
const int lastYear = 2005;

} // namespace

QString load(Database &db)
{
    Transaction tx(db);
    {
        Statement state(db,
                        QStringLiteral("insert into TB_REPASSE_ESTADUAL_EXCESSAO (NU_ANO_COMPET, "
                                       "CO_UF, VL_REPASSE_ESTADUAL_EXCESSAO) values (:A, 'SE', "
                                       "0.8)"));
        // The state and the amount are fixed in the SQL; only the year is bound.
        state.bind(QStringLiteral("A"), exceptionYear);
        state.execute(tx);
        Statement city(db,
                       QStringLiteral("insert into TB_REPASSE_MUNICIPAL_EXCESSAO (NU_ANO_COMPET, "
                                      "CO_UF, CO_CIDADE, VL_REPASSE_MUNICIPAL_EXCESSAO) values "
                                      "(:A, 'SE', :C, 0.75)"));
        city.bindAll({{QStringLiteral("A"), exceptionYear}, {QStringLiteral("C"), aracaju}});
        city.execute(tx);
    }
    int municipalities = 0;
    // Years run in order, so every later year's count overwrites the earlier one.
    for (int year = firstYear; year <= lastYear; ++year)
        municipalities = IncentivoAnual::calcula(db, QString::number(year)).municipios;
    tx.commit();
    // The municipality count shown is the one from lastYear's calculation.
    return QStringLiteral("Exceções de repasse de %1: estadual de SE e municipal de Aracaju; "
                          "incentivo anual calculado de %2 a %3 (%4 municípios por ano).")
        .arg(exceptionYear)
        .arg(firstYear)
        .arg(lastYear)
        .arg(municipalities);
}

} // namespace SampleIncentive
