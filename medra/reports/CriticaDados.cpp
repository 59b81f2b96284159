/*
 * Checks one state's year of municipal medicine data against a set of rules and lists each breach
 * as a Falha. leAno reads everything the rules need in one read-only transaction into an Ano. Per
 * municipality and month, that means the movement figures, the sums of items bought and of proof
 * documents, and the unit prices paid, plus the documents already breaking a date or payee rule.
 * critica then adds the month-sequence and closing checks per municipality and the price outliers
 * against each medicine's median. It fills in municipality names and sorts by name, code, month
 * and rule. tabela and planilha turn the list into a ReportSheet.
 */
#include "CriticaDados.h"

#include "data/Codigos.h"
#include "data/Valores.h"
#include "followup/Movimento.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <array>
#include <map>
#include <tuple>
#include <vector>

namespace Critica {

namespace {

// Closed or sent: the months whose totals the closing compared.
bool finalizado(const QString &situacao)
{
    // The situation column holds a single character, compared against the two finished states.
    return situacao == QChar(SituacaoMes::Fechado) || situacao == QChar(SituacaoMes::Enviado);
}

// One municipality-month. recebido marks that a movement row was read. itens and totalItens come
// from the execution rows, and itensSemTotal counts those with a null total. notasEGuias and guias
// are sums of the proof documents.
struct Mes {
    bool recebido = false;
    QString situacao;
    Movimento::ValoresMovimento valores;
    int itens = 0;
    int itensSemTotal = 0;
    double totalItens = 0;
    double notasEGuias = 0;
    double guias = 0;
};

struct Municipio {
    QString nome;
    // Thirteen slots, so a month number indexes directly; index 0 is never filled, which also
    // makes it a month never received.
    std::array<Mes, 13> meses; // by month number; 0 unused
};

struct Preco {
    int cidade;
    int mes;
    int medicamento;
    double unitario;
};

// Everything the rules look at, read in one snapshot of the database.
struct Ano {
    std::map<int, Municipio> municipios;
    // A pointer into the map stays valid as more municipalities are added, since std::map never
    // moves its nodes.
    std::pair<const int, Municipio> *ultimo = nullptr; // of mesDe
    QHash<int, QString> medicamentos;
    std::vector<Preco> precos;
    QList<Falha> documentos;
};

// A template, not a std::function: the items of a state's year are hundreds of thousands of
// rows.
template<class Leitor>
void consulta(Database &db, Transaction &tx, const QString &sql, const QVariantMap &params,
              Leitor &&leitor)
{
    // Each row goes to the reader while the statement is still positioned on it.
    Statement st(db, sql);
    st.bindAll(params);
    st.execute(tx);
    while (st.next())
        leitor(st);
}

// The month of a row whose first columns are the municipality and the month; null for a month
// number out of the year, which no rule can place. The rows of a municipality come together,
// so the last one found is tried first.
Mes *mesDe(Ano &a, const Statement &row)
{
    // Columns 0 and 1 must be the municipality and the month. A municipality absent from TB_CIDADE
    // is added here with an empty name.
    const int mes = int(row.integer(1));
    if (mes < 1 || mes > 12)
        return nullptr;
    const int cidade = int(row.integer(0));
    if (!a.ultimo || a.ultimo->first != cidade)
        a.ultimo = &*a.municipios.try_emplace(cidade).first;
    return &a.ultimo->second.meses[mes];
}

QString textoDe(const Statement &row, int column)
{
    // A null column reads as an empty text.
    return row.isNull(column) ? QString() : QString::fromUtf8(row.text(column));
}

double numeroDe(const Statement &row, int column)
{
    // A null column reads as 0, so a missing amount counts as zero in every comparison.
    return row.isNull(column) ? 0 : row.number(column);
}

void leMovimento(Database &db, Transaction &tx, const QVariantMap &p, Ano &a)
{
    consulta(db, tx,
             QStringLiteral("select CO_CIDADE, cast(NU_MES_COMPET as integer), SITUACAO, "
                            "VL_SALDO_ANTERIOR, VL_ALOC_FEDERAL, VL_ALOC_ESTADUAL, "
                            "VL_ALOC_MUNICIPAL, VL_RENDIMENTOS_APLICADOS, VL_ALOC_MED, "
                            "VL_REC_GASTOS from TB_MOVIMENTO_MUNICIPIO "
                            "where NU_ANO_COMPET = :ANO and CO_UF = :UF"),
             p, [&](const Statement &row) {
                 Mes *m = mesDe(a, row);
                 if (!m)
                     return;
                 // Marks the month as received; gaps between received months are what MesFaltando
                 // reports.
                 m->recebido = true;
                 m->situacao = textoDe(row, 2);
                 Movimento::ValoresMovimento &v = m->valores;
                 v.saldoAnterior = numeroDe(row, 3);
                 v.federal = numeroDe(row, 4);
                 v.estadual = numeroDe(row, 5);
                 v.municipal = numeroDe(row, 6);
                 v.rendimentos = numeroDe(row, 7);
                 v.medicamentos = numeroDe(row, 8);
                 v.gastos = numeroDe(row, 9);
             });
}

void leComprovacao(Database &db, Transaction &tx, const QVariantMap &p, Ano &a)
{
    // Per municipality and month, column 2 sums invoices and remittance guides together and column
    // 3 sums guides alone; closing compares the first with spending and the second with medicines
    // allocated.
    consulta(db, tx,
             QStringLiteral("select CO_CIDADE, cast(NU_MES_COMPET as integer), "
                            "sum(iif(ST_TIPO_DOC in (%1, %2), VL_DOC, 0)), "
                            "sum(iif(ST_TIPO_DOC = %2, VL_DOC, 0)) "
                            "from TB_FONTE_COMPROVACAO_MUNICIPIO "
                            "where NU_ANO_COMPET = :ANO and CO_UF = :UF group by 1, 2")
                 .arg(emSql(TipoDocumento::NotaFiscal), emSql(TipoDocumento::GuiaRemessa)),
             p, [&](const Statement &row) {
                 if (Mes *m = mesDe(a, row)) {
                     m->notasEGuias = numeroDe(row, 2);
                     m->guias = numeroDe(row, 3);
                 }
             });
}

// The medicines bought, read once for the months' totals and for the prices: they are the
// bulk of a state's year.
void leExecucao(Database &db, Transaction &tx, const QVariantMap &p, Ano &a)
{
    // Medicine names, used only to name a medicine in a price breach.
    consulta(
        db, tx, QStringLiteral("select CO_SEQ_MEDICAMENTO, DS_MEDICAMENTO from TB_ELENCO_MINIMO"),
        {},
        [&](const Statement &row) { a.medicamentos.insert(int(row.integer(0)), textoDe(row, 1)); });
    consulta(db, tx,
             QStringLiteral("select CO_CIDADE, cast(NU_MES_COMPET as integer), "
                            "CO_SEQ_MEDICAMENTO, VL_UNITARIO, VL_TOTAL "
                            "from TB_EXECUCAO_FISICA_MUNICIPIO "
                            "where NU_ANO_COMPET = :ANO and CO_UF = :UF"),
             p, [&](const Statement &row) {
                 Mes *m = mesDe(a, row);
                 if (!m)
                     return;
                 // Every item counts; one without a total is counted apart, so closing can tell an
                 // incomplete total from a wrong one.
                 ++m->itens;
                 if (row.isNull(4))
                     ++m->itensSemTotal;
                 else
                     m->totalItens += row.number(4);
                 // Null and non-positive prices stay out of the medians and are never checked.
                 if (!row.isNull(3) && row.number(3) > 0)
                     a.precos.push_back({int(row.integer(0)), int(row.integer(1)),
                                         int(row.integer(2)), row.number(3)});
             });
}

bool umDigitoRepetido(const QString &numero)
{
    // True when every character equals a leading digit: "00000000000" and "7" pass, "" and "1121"
    // do not.
    return !numero.isEmpty() && numero.at(0).isDigit()
        && numero.count(numero.at(0)) == numero.size();
}

// Only the documents that break a rule come back: the others are many.
void leDocumentos(Database &db, Transaction &tx, const QVariantMap &p, Ano &a)
{
    // The query keeps only documents whose date is outside their competence month or year, or
    // whose payee is one repeated digit. The checks below then decide which rule each breaks, so
    // one document can yield both breaches.
    consulta(
        db, tx,
        QStringLiteral("select CO_CIDADE, cast(NU_MES_COMPET as integer), DT_DOC, NU_FAVORECIDO, "
                       "NR_NUMERO_DOC, VL_DOC, ST_TIPO_DOC "
                       "from TB_FONTE_COMPROVACAO_MUNICIPIO "
                       "where NU_ANO_COMPET = :ANO and CO_UF = :UF and "
                       "(extract(year from DT_DOC) <> cast(NU_ANO_COMPET as integer) "
                       "or extract(month from DT_DOC) <> cast(NU_MES_COMPET as integer) "
                       "or NU_FAVORECIDO similar to '0+|1+|2+|3+|4+|5+|6+|7+|8+|9+') "
                       "order by CO_SEQ_DOC"),
        p, [&](const Statement &row) {
            const int cidade = int(row.integer(0));
            const int mes = int(row.integer(1));
            const QDate data = row.isNull(2) ? QDate() : row.date(2);
            const QString favorecido = textoDe(row, 3);
            const QString documento = QStringLiteral("%1 %2 de %3")
                                          .arg(textoDe(row, 6), textoDe(row, 4),
                                               data.toString(QStringLiteral("dd/MM/yyyy")));
            const double valor = numeroDe(row, 5);
            // A document without a date is not judged on its date.
            if (data.isValid()
                && (data.year() != p.value(QStringLiteral("ANO")).toInt() || data.month() != mes))
                a.documentos.append(
                    {cidade, {}, mes, Regra::DataDocumento, documento, valor, std::nullopt});
            if (umDigitoRepetido(favorecido))
                a.documentos.append({cidade,
                                     {},
                                     mes,
                                     Regra::FavorecidoRepetido,
                                     documento + QStringLiteral(", favorecido ") + favorecido,
                                     valor,
                                     std::nullopt});
        });
}

void leMunicipios(Database &db, Transaction &tx, const QVariantMap &p, Ano &a)
{
    // Binds only the state, since this query has no year parameter.
    consulta(
        db, tx, QStringLiteral("select CO_SEQ_CIDADE, NO_CIDADE from TB_CIDADE where CO_UF = :UF"),
        {{QStringLiteral("UF"), p.value(QStringLiteral("UF"))}},
        [&](const Statement &row) { a.municipios[int(row.integer(0))].nome = textoDe(row, 1); });
}

// Municipalities are read first, so the later readers find their names. All reads share one
// read-only transaction, so the rules see a single state of the data.
Ano leAno(Database &db, const QString &ano, const QString &uf)
{
    const QVariantMap p {{QStringLiteral("ANO"), ano}, {QStringLiteral("UF"), uf}};
    Ano a;
    Transaction tx(db, Transaction::ReadOnly);
    leMunicipios(db, tx, p, a);
    leMovimento(db, tx, p, a);
    leExecucao(db, tx, p, a);
    leComprovacao(db, tx, p, a);
    leDocumentos(db, tx, p, a);
    tx.commit();
    return a;
}

// Takes its copy because nth_element reorders it: the middle element lands in place with no larger
// one before it. For an even count it is averaged with the largest of the lower half; for {4, 1,
// 3, 2}, centro is 3 and the lower half holds 1 and 2, giving (2 + 3) / 2 = 2.5. Every group
// passed in holds at least one price, because a group only exists after a push.
double mediana(std::vector<double> valores)
{
    const size_t meio = valores.size() / 2;
    const auto centro = valores.begin() + std::ptrdiff_t(meio);
    std::nth_element(valores.begin(), centro, valores.end());
    if (valores.size() % 2)
        return *centro;
    return (*std::max_element(valores.begin(), centro) + *centro) / 2;
}

void criticaPrecos(const Ano &a, QList<Falha> &falhas)
{
    QHash<int, std::vector<double>> porMedicamento;
    for (const Preco &p : a.precos)
        porMedicamento[p.medicamento].push_back(p.unitario);
    QHash<int, double> medianas;
    // A medicine with fewer than minimoPrecos prices gets no median, so its prices are never
    // flagged.
    for (auto it = porMedicamento.cbegin(); it != porMedicamento.cend(); ++it)
        if (it->size() >= minimoPrecos)
            medianas.insert(it.key(), mediana(*it));
    for (const Preco &p : a.precos) {
        const auto m = medianas.constFind(p.medicamento);
        // A price is flagged above the median times fatorPreco or below the median divided by it.
        // The detail names the medicine, or gives its code when the medicine is not in
        // TB_ELENCO_MINIMO.
        if (m != medianas.cend() && (p.unitario > *m * fatorPreco || p.unitario < *m / fatorPreco))
            falhas.append({p.cidade,
                           {},
                           p.mes,
                           Regra::PrecoUnitario,
                           a.medicamentos.value(p.medicamento, QString::number(p.medicamento)),
                           p.unitario,
                           *m});
    }
}

void criticaFechamento(int cidade, int mes, const Mes &m, QList<Falha> &falhas)
{
    const auto falha = [&](Regra regra, double valor, double esperado) {
        falhas.append({cidade, {}, mes, regra, {}, valor, esperado});
    };
    const double gastos = m.valores.gastos;
    // Spending with no items bought, or any item lacking a total, is reported as ItensSemTotal.
    // Only otherwise is spending compared with the items' total, which an incomplete total would
    // also fail.
    if ((m.itens == 0 && !Valores::igualAoCentavo(gastos, 0)) || m.itensSemTotal > 0)
        falhas.append({cidade, {}, mes, Regra::ItensSemTotal, {}, gastos, std::nullopt});
    else if (!Valores::igualAoCentavo(gastos, m.totalItens))
        falha(Regra::GastoExecucao, gastos, m.totalItens);
    // Spending against invoices plus guides, and medicines allocated against guides, are checked
    // whatever the item checks found.
    if (!Valores::igualAoCentavo(gastos, m.notasEGuias))
        falha(Regra::GastoComprovacao, gastos, m.notasEGuias);
    if (!Valores::igualAoCentavo(m.valores.medicamentos, m.guias))
        falha(Regra::MedicamentosGuia, m.valores.medicamentos, m.guias);
}

void criticaMeses(int cidade, const Municipio &municipio, QList<Falha> &falhas)
{
    const auto &meses = municipio.meses;
    // The first and last received months; with none, primeiro stays 0 and the loop below never
    // runs.
    int primeiro = 0;
    int ultimo = 0;
    for (int mes = 1; mes <= 12; ++mes) {
        if (!meses[mes].recebido)
            continue;
        primeiro = primeiro ? primeiro : mes;
        ultimo = mes;
    }
    for (int mes = primeiro; mes && mes <= ultimo; ++mes) {
        const Mes &m = meses[mes];
        // Only gaps between received months are reported; months before the first or after the
        // last are not.
        if (!m.recebido) {
            falhas.append({cidade, {}, mes, Regra::MesFaltando, {}, std::nullopt, std::nullopt});
            continue;
        }
        const Mes &anterior = meses[mes - 1];
        // The opening balance must equal the previous month's saldoAtual. This is skipped when
        // that month is missing, because the gap is already reported as MesFaltando.
        if (mes > 1 && anterior.recebido
            && !Valores::igualAoCentavo(m.valores.saldoAnterior, anterior.valores.saldoAtual()))
            falhas.append({cidade,
                           {},
                           mes,
                           Regra::SaldoAnterior,
                           {},
                           m.valores.saldoAnterior,
                           anterior.valores.saldoAtual()});
        // Closing totals are checked only for closed or sent months; an open month may still
        // change.
        if (finalizado(m.situacao))
            criticaFechamento(cidade, mes, m, falhas);
    }
}

} // namespace

QString nomeRegra(Regra regra)
{
    switch (regra) {
    case Regra::SaldoAnterior:
        return QStringLiteral("Saldo anterior diferente do saldo do mês anterior");
    case Regra::GastoExecucao:
        return QStringLiteral("Recursos gastos diferentes do total da execução física");
    case Regra::GastoComprovacao:
        return QStringLiteral("Recursos gastos diferentes das notas fiscais e guias de remessa");
    case Regra::MedicamentosGuia:
        return QStringLiteral("Medicamentos alocados diferentes das guias de remessa");
    case Regra::ItensSemTotal:
        return QStringLiteral("Mês fechado sem o total dos itens");
    case Regra::PrecoUnitario:
        return QStringLiteral(
            "Preço unitário mais de 5 vezes acima ou abaixo da mediana do estado");
    case Regra::DataDocumento:
        return QStringLiteral("Documento com data fora do mês");
    case Regra::FavorecidoRepetido:
        return QStringLiteral("CPF/CGC do favorecido com um só dígito repetido");
    case Regra::MesFaltando:
        return QStringLiteral("Mês não recebido entre meses recebidos");
    }
    // Reached only for a value outside the listed rules.
    return {};
}

QStringList cabecalhoPlanilha()
{
    // The order must match the columns that planilha builds.
    return {QStringLiteral("Código"),  QStringLiteral("Município"), QStringLiteral("Mês"),
            QStringLiteral("Regra"),   QStringLiteral("Detalhe"),   QStringLiteral("Valor"),
            QStringLiteral("Esperado")};
}

QList<QStringList> planilha(const QList<Falha> &falhas)
{
    // An absent value leaves its cell empty; present ones are formatted by ReportSheet::number.
    const auto valor
        = [](const std::optional<double> &v) { return v ? ReportSheet::number(*v) : QString(); };
    QList<QStringList> linhas;
    for (const Falha &f : falhas)
        linhas << QStringList {QString::number(f.cidade), f.municipio, QString::number(f.mes),
                               nomeRegra(f.regra),        f.detalhe,   valor(f.valor),
                               valor(f.esperado)};
    return linhas;
}

ReportSheet tabela(const QList<Falha> &falhas, const QString &ano, const QString &uf)
{
    ReportSheet sheet(cabecalhoPlanilha(), planilha(falhas));
    sheet.setTitle(QStringLiteral("Crítica dos Dados"));
    sheet.setSelection({QStringLiteral("Ano : %1   Estado : %2").arg(ano, uf)});
    // The code and detail columns are marked as text.
    sheet.setTextColumn(0);
    sheet.setTextColumn(4);
    return sheet;
}

QList<Falha> critica(Database &db, const QString &ano, const QString &uf)
{
    const Ano a = leAno(db, ano, uf);
    // Document breaches come first, then the month rules by ascending municipality code, then the
    // price breaches.
    QList<Falha> falhas = a.documentos;
    for (const auto &[cidade, municipio] : a.municipios)
        criticaMeses(cidade, municipio, falhas);
    criticaPrecos(a, falhas);
    for (Falha &f : falhas) {
        const auto m = a.municipios.find(f.cidade);
        // Falhas from documents may name a municipality never read, which shows its code. One
        // added by mesDe but missing from TB_CIDADE shows its empty name.
        f.municipio = m == a.municipios.end() ? QString::number(f.cidade) : m->second.nome;
    }
    // Sorted by name, with the code separating municipalities of the same name. The sort is
    // stable, so falhas equal on all four keys, such as several prices in one month, keep the
    // order in which they were found.
    std::stable_sort(falhas.begin(), falhas.end(), [](const Falha &x, const Falha &y) {
        return std::tie(x.municipio, x.cidade, x.mes, x.regra)
            < std::tie(y.municipio, y.cidade, y.mes, y.regra);
    });
    return falhas;
}

} // namespace Critica
