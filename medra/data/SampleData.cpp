#include "SampleData.h"

#include <cmath>

namespace SampleData {

namespace {

const QString sampleState = QStringLiteral("SE");
const int firstYear = 2001;
const int lastYear = 2005;

// A stable invented population per municipality, census item and year.
double population(int city, int item, int year)
{
    const double total = 3000 + (city * 7919 % 97) * 1000 + (year - firstYear) * 150;
    switch (item) {
    case 1:
        return std::round(total * 0.6); // urbana
    case 2:
        return total - std::round(total * 0.6); // rural
    case 3:
        return std::round(total * 0.49); // masculina
    case 4:
        return total - std::round(total * 0.49); // feminina
    default:
        return total;
    }
}

} // namespace

QString load(Database &db)
{
    Transaction tx(db);
    QList<int> cities;
    {
        Statement select(db,
                         QStringLiteral("select CO_SEQ_CIDADE from TB_CIDADE where CO_UF = :U "
                                        "order by CO_SEQ_CIDADE"));
        select.bind(QStringLiteral("U"), sampleState);
        select.execute(tx);
        while (select.next())
            cities << select.value(0).toInt();
    }
    Statement census(db,
                     QStringLiteral("insert into RL_CIDADE_ITEMCENSOIBGE (CO_CIDADE, "
                                    "NU_ANO_CENSO, CO_ITEM_CENSO, QT_POPULACAO) values (:C, "
                                    ":A, :I, :P)"));
    Statement pact(db,
                   QStringLiteral("insert into TB_CIDADE_PACTUACAO (NU_ANO_COMPET, CO_UF, "
                                  "CO_CIDADE, CO_FORMA_PACTUACAO, QT_POPULACAO, NU_ANO_CENSO) "
                                  "values (:A, :U, :C, :F, :P, :A)"));
    Statement mestre(db,
                     QStringLiteral("insert into TB_REPASSE_MESTRE (NU_ANO_COMPET, "
                                    "VL_REPASSE_MUNICIPAL_MESTRE, VL_REPASSE_ESTADUAL_MESTRE, "
                                    "VL_REPASSE_FEDERAL_MESTRE) values (:A, 0.5, 0.5, 1.0)"));
    for (int year = firstYear; year <= lastYear; ++year) {
        const QString ano = QString::number(year);
        mestre.bind(QStringLiteral("A"), ano);
        mestre.execute(tx);
        for (int city : cities) {
            for (int item = 1; item <= 5; ++item) {
                census.bindAll({{QStringLiteral("C"), city},
                                {QStringLiteral("A"), ano},
                                {QStringLiteral("I"), item},
                                {QStringLiteral("P"), population(city, item, year)}});
                census.execute(tx);
            }
            pact.bindAll({{QStringLiteral("A"), ano},
                          {QStringLiteral("U"), sampleState},
                          {QStringLiteral("C"), city},
                          {QStringLiteral("F"), QString::number(1 + city % 3)},
                          {QStringLiteral("P"), population(city, 5, year)}});
            pact.execute(tx);
        }
    }
    tx.commit();
    return QStringLiteral("Dados de exemplo (fictícios) carregados: %1 municípios de %2 "
                          "pactuados de %3 a %4, populações do censo e repasses padrão.")
        .arg(cities.size())
        .arg(sampleState)
        .arg(firstYear)
        .arg(lastYear);
}

} // namespace SampleData
