/*
 * Fills a freshly created database with invented example data for one state, all through the
 * caller's transaction. load first checks that no parameter or master-transfer row exists, then
 * runs the pactuation, parameter and follow-up loaders in that order and commits once, joining
 * their one-line summaries. Populations come from population() and monthly amounts from month().
 * Both are pure functions of city, month or year, so repeated loads produce the same numbers.
 * Money is built in integer cents and divided by 100 only when bound, so each month's parts add up
 * exactly.
 */
#include "SampleData.h"

#include "Codigos.h"

#include <QDate>
#include <QList>

#include <cmath>

namespace SampleData {

namespace {

const QString sampleState = QStringLiteral("SE");
const int firstYear = 2001;
const int lastYear = 2005;
// The year of the parameter row and of the follow-up.
const QString followUpYear = QStringLiteral("2005");
// Aracaju, the municipal installation, and two neighbours with follow-up.
const QList<int> followUpCities = {2800308, 2800100, 2800209};
// A valid taxpayer number of an invented distributor.
const QString distributor = QStringLiteral("11222333000181");

// A stable invented population per municipality, census item and year.
double population(int city, int item, int year)
{
    // The city term makes sizes differ between municipalities, and each later year adds 150. Items
    // 1 and 2 split the total 60/40, and items 3 and 4 split it 49/51. In each pair the second
    // value is taken as the remainder, so the pair sums exactly to item 5's total. For example, a
    // total of 3150 gives 1890 urban and 1260 rural.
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

bool hasRows(Database &db, Transaction &tx, const QString &sql)
{
    // True when the query yields at least one row. Only the first row is fetched.
    Statement st(db, sql);
    st.execute(tx);
    return st.next();
}

QList<int> medicines(Database &db, Transaction &tx)
{
    // Returns up to three of the lowest-coded medicines on the minimum list that are valid for the
    // sample state. The limit matches the three prices in month(), so items[k] stays in range. If
    // fewer medicines qualify, fewer items are recorded.
    Statement st(db,
                 QStringLiteral("select first 3 M.CO_SEQ_MEDICAMENTO from TB_ELENCO_MINIMO M "
                                "join RL_ELENCOMINIMO_UF U on U.CO_MEDICAMENTO = "
                                "M.CO_SEQ_MEDICAMENTO and U.CO_UF = :U "
                                "where M.ST_ELENCO_MINIMO = 'S' order by 1"));
    st.bind(QStringLiteral("U"), sampleState);
    st.execute(tx);
    QList<int> codes;
    while (st.next())
        codes << st.value(0).toInt();
    return codes;
}

// Amounts are kept in cents so that the month's totals agree to the cent, as closing needs.
struct Month {
    qint64 federal, estadual, municipal, gastos;
    QList<qint64> items; // the total of each medicine bought
};

Month month(int city, int m)
{
    // The federal transfer varies by city in steps of 10000 cents. The state and municipal
    // transfers are 50000 cents each.
    Month result {100000 + (city % 7) * 10000, 50000, 50000, 0, {}};
    const qint64 prices[] = {15, 42, 110}; // unit prices in cents
    for (int k = 0; k < 3; ++k) {
        // Quantity times unit price, using the same quantity formula that carregaAcompanhamento
        // binds, so the unit price derived there comes out exact. For m = 1 this gives 110·15 +
        // 115·42 + 120·110 = 1650 + 4830 + 13200 = 19680 cents spent.
        const qint64 total = (100 + m * 10 + k * 5) * prices[k];
        result.items << total;
        result.gastos += total;
    }
    return result;
}

// Month 1 sent, 12 still open, the others closed.
QString situation(int m)
{
    return comoTexto(m == 1        ? SituacaoMes::Enviado
                         : m == 12 ? SituacaoMes::Aberto
                                   : SituacaoMes::Fechado);
}

} // namespace

QString carregaPactuacoes(Database &db, Transaction &tx)
{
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
    // One master transfer row per year, since the year is that table's key. Then, for each city,
    // five census rows (items 1 to 5) and one pactuation row. The pactuation row takes item 5's
    // total as its population and the same year as its census year, because :A fills both columns.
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
            // The modality code cycles through "1", "2" and "3" by city. It is bound as text
            // because the column is a varchar.
            pact.bindAll({{QStringLiteral("A"), ano},
                          {QStringLiteral("U"), sampleState},
                          {QStringLiteral("C"), city},
                          {QStringLiteral("F"), QString::number(1 + city % 3)},
                          {QStringLiteral("P"), population(city, 5, year)}});
            pact.execute(tx);
        }
    }
    return QStringLiteral("%1 municípios de %2 pactuados de %3 a %4, populações do censo e "
                          "repasses padrão")
        .arg(cities.size())
        .arg(sampleState)
        .arg(firstYear)
        .arg(lastYear);
}

QString carregaParametros(Database &db, Transaction &tx, Instalacao instalacao)
{
    // A state installation records 0 in CO_CIDADE, while a municipal one records the first
    // follow-up city.
    const int city = instalacao == Instalacao::Municipal ? followUpCities.first() : 0;
    Statement insert(db,
                     QStringLiteral("insert into TB_PARAMETRO_MEDRA (SG_SISTEMA, NO_SISTEMA, "
                                    "DS_CABECALHO1, DS_CABECALHO2, DS_CABECALHO3, NU_ANO_COMPET, "
                                    "CO_UF, CO_CIDADE) values ('MEDRA', :N, :C1, :C2, :C3, :A, "
                                    ":U, :CIDADE)"));
    insert.bindAll({{QStringLiteral("N"),
                     QStringLiteral("Acompanhamento da Assistência "
                                    "Farmacêutica Básica")},
                    {QStringLiteral("C1"), QStringLiteral("Governo do Estado de Sergipe")},
                    {QStringLiteral("C2"), QStringLiteral("Secretaria de Estado da Saúde")},
                    {QStringLiteral("C3"), QStringLiteral("Exemplo fictício")},
                    {QStringLiteral("A"), followUpYear},
                    {QStringLiteral("U"), sampleState},
                    {QStringLiteral("CIDADE"), city}});
    insert.execute(tx);
    return instalacao == Instalacao::Municipal
        ? QStringLiteral("parâmetros de uma instalação municipal (%1, %2)")
              .arg(city)
              .arg(followUpYear)
        : QStringLiteral("parâmetros de uma instalação estadual (%1, %2)")
              .arg(sampleState, followUpYear);
}

QString carregaAcompanhamento(Database &db, Transaction &tx, Instalacao instalacao)
{
    // The state holds its other municipalities' months: Aracaju's come with its import.
    const QList<int> cities
        = instalacao == Instalacao::Municipal ? followUpCities : followUpCities.mid(1);
    // Read from reference data already loaded at creation, in the same transaction.
    const QList<int> codes = medicines(db, tx);
    Statement saldo(db,
                    QStringLiteral("insert into TB_SALDO_INICIAL_MUNICIPIO (NU_ANO_COMPET, "
                                   "CO_UF, CO_CIDADE, VL_SALDO_MUNICIPIO, NU_MES_COMPET) values "
                                   "(:A, :U, :C, :V, '1')"));
    Statement movimento(
        db,
        QStringLiteral("insert into TB_MOVIMENTO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                       "NU_MES_COMPET, VL_SALDO_ANTERIOR, VL_ALOC_FEDERAL, VL_ALOC_ESTADUAL, "
                       "VL_ALOC_MUNICIPAL, VL_REC_GASTOS, SITUACAO, VL_TOT_OUTROS_PACTUADA, "
                       "VL_ALOC_MED, DT_FECHAMENTO, DT_ENVIO, VL_RENDIMENTOS_APLICADOS) "
                       "values (:A, :U, :C, :M, :SALDO, :FED, :EST, :MUN, :GASTOS, :S, 0, 0, "
                       ":FECHA, :ENVIO, 0)"));
    Statement item(db,
                   QStringLiteral("insert into TB_EXECUCAO_FISICA_MUNICIPIO (NU_ANO_COMPET, "
                                  "CO_UF, CO_CIDADE, NU_MES_COMPET, CO_SEQ_MEDICAMENTO, "
                                  "QT_MEDICAMENTO, VL_UNITARIO, VL_TOTAL, ST_ORIGEM) values (:A, "
                                  ":U, :C, :M, :MED, :Q, :P, :T, :ORIGEM)"));
    Statement documento(
        db,
        QStringLiteral("insert into TB_FONTE_COMPROVACAO_MUNICIPIO (NU_ANO_COMPET, CO_UF, "
                       "CO_CIDADE, NU_MES_COMPET, ST_TIPO_DOC, NU_FAVORECIDO, NR_NUMERO_DOC, "
                       "ST_TIPO_FAVORECIDO, DT_DOC, VL_DOC) values (:A, :U, :C, :M, :TIPO, :F, "
                       ":NR, :TIPO_FAVORECIDO, :D, :V)"));
    // These values are the same for every row, so they are bound once before the loops and stay
    // bound through the later bindAll calls and executions.
    item.bind(QStringLiteral("ORIGEM"), comoTexto(OrigemCompra::Municipio));
    documento.bind(QStringLiteral("TIPO"), comoTexto(TipoDocumento::NotaFiscal));
    documento.bind(QStringLiteral("TIPO_FAVORECIDO"), comoTexto(TipoFavorecido::Distribuidora));
    const int year = followUpYear.toInt();
    int rows = 0;
    for (int city : cities) {
        const QVariantMap key = {{QStringLiteral("A"), followUpYear},
                                 {QStringLiteral("U"), sampleState},
                                 {QStringLiteral("C"), city}};
        // The opening balance is 2500.00. It is written as the city's initial balance, is month
        // 1's previous balance, and is then carried forward month by month.
        qint64 balance = 250000;
        saldo.bindAll(key);
        saldo.bind(QStringLiteral("V"), balance / 100.0);
        saldo.execute(tx);
        for (int m = 1; m <= 12; ++m) {
            const Month amounts = month(city, m);
            const QString mes = QString::number(m);
            movimento.bindAll(key);
            // The closing date is the fifth of the next month (month 1 gives 5 February, month 11
            // gives 5 December). It is null for month 12, which stays open. Only month 1, the sent
            // month, gets a sending date, 10 February.
            movimento.bindAll(
                {{QStringLiteral("M"), mes},
                 {QStringLiteral("SALDO"), balance / 100.0},
                 {QStringLiteral("FED"), amounts.federal / 100.0},
                 {QStringLiteral("EST"), amounts.estadual / 100.0},
                 {QStringLiteral("MUN"), amounts.municipal / 100.0},
                 {QStringLiteral("GASTOS"), amounts.gastos / 100.0},
                 {QStringLiteral("S"), situation(m)},
                 {QStringLiteral("FECHA"),
                  m < 12 ? QVariant(QDate(year, m, 1).addMonths(1).addDays(4)) : QVariant()},
                 {QStringLiteral("ENVIO"), m == 1 ? QVariant(QDate(year, 2, 10)) : QVariant()}});
            movimento.execute(tx);
            for (int k = 0; k < codes.size(); ++k) {
                const qint64 quantity = 100 + m * 10 + k * 5;
                item.bindAll(key);
                // The unit price is the item total over the quantity. For example, 4830 cents /
                // 100 / 115 = 0.42, one of month()'s prices. CO_SEQ_MED is not supplied, so the
                // numbering trigger assigns it.
                item.bindAll({{QStringLiteral("M"), mes},
                              {QStringLiteral("MED"), codes[k]},
                              {QStringLiteral("Q"), quantity},
                              {QStringLiteral("P"), amounts.items[k] / 100.0 / quantity},
                              {QStringLiteral("T"), amounts.items[k] / 100.0}});
                item.execute(tx);
            }
            documento.bindAll(key);
            // One invoice per month covering the whole month's spending, numbered by month and
            // city and dated the 15th.
            documento.bindAll({{QStringLiteral("M"), mes},
                               {QStringLiteral("F"), distributor},
                               {QStringLiteral("NR"), QStringLiteral("NF %1/%2").arg(m).arg(city)},
                               {QStringLiteral("D"), QDate(year, m, 15)},
                               {QStringLiteral("V"), amounts.gastos / 100.0}});
            documento.execute(tx);
            // Counts the movement row, the document row and one row per medicine. Each city's
            // initial-balance row is not counted.
            rows += 2 + int(codes.size());
            // Carries the closing balance into the next month's previous balance. With city % 7 ==
            // 0, month 1 ends at 250000 + 200000 − 19680 = 430320 cents.
            balance += amounts.federal + amounts.estadual + amounts.municipal - amounts.gastos;
        }
    }
    return QStringLiteral("acompanhamento de %1 de %2 municípios (%3 registros; mês 1 enviado, "
                          "2 a 11 fechados, 12 aberto)")
        .arg(followUpYear)
        .arg(cities.size())
        .arg(rows);
}

QString load(Database &db, Instalacao instalacao)
{
    Transaction tx(db);
    // Both checks run in the same transaction as the inserts and throw before any insert is made.
    if (hasRows(db, tx, QStringLiteral("select 1 from TB_PARAMETRO_MEDRA"))
        || hasRows(db, tx, QStringLiteral("select 1 from TB_REPASSE_MESTRE")))
        throw DbError(QStringLiteral("Este banco de dados já tem parâmetros ou dados cadastrados: "
                                     "os dados de exemplo vão apenas num banco recém-criado. "
                                     "Nada foi alterado."));
    // Braced-list elements are evaluated in order, so pactuations, then parameters, then follow-up
    // are loaded in that sequence.
    const QStringList lines = {carregaPactuacoes(db, tx), carregaParametros(db, tx, instalacao),
                               carregaAcompanhamento(db, tx, instalacao)};
    // A single commit covers all three parts.
    tx.commit();
    return QStringLiteral("Dados de exemplo (fictícios) carregados: ")
        + lines.join(QStringLiteral("; ")) + QLatin1Char('.');
}

} // namespace SampleData
