/*
 * Builds a state's consolidation panel. A single query pivots each municipality's monthly rows
 * into one line with twelve situation columns, twelve sending-date columns, a month count and two
 * sums. leLinhas turns that line into twelve cells marked with the critique's faults. carrega runs
 * the critique first because its faults feed both the query's fault filter and the cells. The text
 * helpers render a cell for the panel and its exports, and planilha and tabela lay everything out
 * as a spreadsheet that ends in a totals row.
 */
#include "PainelConsolidacao.h"

#include "data/Codigos.h"

#include <QLocale>

#include <algorithm>

namespace Painel {

namespace {

QString numeroMes(int mes)
{
    // Zero-pads to two digits, so month 3 gives "03" and its situation column "S03".
    return QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'));
}

// The columns a user may order the panel by: the query's own, never a typed text.
bool ordenavel(const QString &coluna)
{
    // The order column is written into the statement's text rather than bound, so only these names
    // and the 24 month columns reach it.
    static const QStringList fixas {colunaCidade, colunaMunicipio, colunaRecebidos, colunaRecebido,
                                    colunaGasto};
    if (fixas.contains(coluna))
        return true;
    for (int mes = 1; mes <= 12; ++mes)
        if (coluna == colunaSituacao(mes) || coluna == colunaEnvio(mes))
            return true;
    return false;
}

} // namespace

QString colunaSituacao(int mes)
{
    return QLatin1Char('S') + numeroMes(mes);
}

QString colunaEnvio(int mes)
{
    return QLatin1Char('E') + numeroMes(mes);
}

int Linha::mesesRecebidos() const
{
    return int(std::count_if(meses.begin(), meses.end(),
                             [](const Celula &c) { return c.estado != Estado::NadaRecebido; }));
}

int Linha::falhas() const
{
    int n = 0;
    for (const Celula &c : meses)
        n += c.falhas;
    return n;
}

QStringList sql(const QString &ordem, bool descendente)
{
    QStringList linhas {QStringLiteral("select c.CO_SEQ_CIDADE, c.NO_CIDADE,")};
    // For month 3, only rows of month 3 give a non-null value inside iif, so max returns that
    // month's SITUACAO, or null when none was received.
    for (int mes = 1; mes <= 12; ++mes)
        linhas << QStringLiteral("max(iif(cast(m.NU_MES_COMPET as integer) = %1, m.SITUACAO, "
                                 "null)) %2,")
                      .arg(mes)
                      .arg(colunaSituacao(mes));
    for (int mes = 1; mes <= 12; ++mes)
        linhas << QStringLiteral("max(iif(cast(m.NU_MES_COMPET as integer) = %1, m.DT_ENVIO, "
                                 "null)) %2,")
                      .arg(mes)
                      .arg(colunaEnvio(mes));
    // The columns come out as 0 code, 1 name, 2 to 13 situations, 14 to 25 sending dates, 26
    // RECEBIDOS, 27 RECEBIDO and 28 GASTO. The year is in the left join, not the where clause, so
    // a municipality with no month still gets a row, with a count of 0 and sums coalesced to 0.
    // Name and code after the chosen column break ties.
    linhas << QStringLiteral("count(m.NU_MES_COMPET) RECEBIDOS,")
           << QStringLiteral("coalesce(sum(coalesce(m.VL_ALOC_FEDERAL, 0) + "
                             "coalesce(m.VL_ALOC_ESTADUAL, 0) + coalesce(m.VL_ALOC_MUNICIPAL, 0) "
                             "+ coalesce(m.VL_ALOC_MED, 0) + "
                             "coalesce(m.VL_RENDIMENTOS_APLICADOS, 0)), 0) RECEBIDO,")
           << QStringLiteral("coalesce(sum(m.VL_REC_GASTOS), 0) GASTO")
           << QStringLiteral("from TB_CIDADE c")
           << QStringLiteral("left join TB_MOVIMENTO_MUNICIPIO m on m.CO_CIDADE = "
                             "c.CO_SEQ_CIDADE and m.CO_UF = c.CO_UF and m.NU_ANO_COMPET = :ANO")
           << QStringLiteral("where c.CO_UF = :UF")
           << QStringLiteral("and (cast(:NOME as varchar(50)) = '' or c.NO_CIDADE containing "
                             "cast(:NOME as varchar(50)))")
           << QStringLiteral("and (cast(:SO_FALHAS as integer) = 0 or position('|' || "
                             "c.CO_SEQ_CIDADE || '|' in cast(:CIDADES as varchar(8000))) > 0)")
           << QStringLiteral("group by c.CO_SEQ_CIDADE, c.NO_CIDADE")
           << QStringLiteral("having cast(:SO_FALTANDO as integer) = 0 or "
                             "count(m.NU_MES_COMPET) < 12")
           << QStringLiteral("order by %1%2, c.NO_CIDADE, c.CO_SEQ_CIDADE")
                  .arg(ordenavel(ordem) ? ordem : colunaMunicipio,
                       descendente ? QStringLiteral(" desc") : QString());
    return linhas;
}

QVariantMap parametros(const QString &ano, const QString &uf, const Filtro &filtro,
                       const QList<Critica::Falha> &falhas)
{
    // Each code is added once between '|' marks, so faults of cities 5, 5 and 12 give "|5|12|";
    // the query looks for '|' code '|', so 12 never matches inside 112.
    QString cidades = QStringLiteral("|");
    for (const Critica::Falha &f : falhas)
        if (!cidades.contains(QLatin1Char('|') + QString::number(f.cidade) + QLatin1Char('|')))
            cidades += QString::number(f.cidade) + QLatin1Char('|');
    // The name is trimmed and cut to the 50 characters the query casts it to; an empty name lets
    // every municipality through.
    return {{QStringLiteral("ANO"), ano},
            {QStringLiteral("UF"), uf},
            {QStringLiteral("NOME"), filtro.nome.trimmed().left(50)},
            {QStringLiteral("SO_FALHAS"), filtro.soComFalhas ? 1 : 0},
            {QStringLiteral("CIDADES"), cidades},
            {QStringLiteral("SO_FALTANDO"), filtro.soFaltando ? 1 : 0}};
}

FalhasPorMes falhasPorMes(const QList<Critica::Falha> &falhas)
{
    FalhasPorMes porMes;
    // Counts per municipality and month: two faults of city 5 in March give 2 under {5, 3}.
    for (const Critica::Falha &f : falhas)
        ++porMes[{f.cidade, f.mes}];
    return porMes;
}

Estado estadoDe(const QString &situacao)
{
    // Any non-null text other than the sent and closed codes counts as open.
    if (situacao == QChar(SituacaoMes::Enviado))
        return Estado::Enviado;
    if (situacao == QChar(SituacaoMes::Fechado))
        return Estado::Fechado;
    if (situacao.isNull())
        return Estado::NadaRecebido;
    return Estado::Aberto;
}

QString textoCelula(const Celula &celula)
{
    QString texto;
    switch (celula.estado) {
    case Estado::NadaRecebido:
        break;
    case Estado::Aberto:
        texto = QStringLiteral("Aberto");
        break;
    case Estado::Fechado:
        texto = QStringLiteral("Fechado");
        break;
    case Estado::Enviado:
        texto
            = QStringLiteral("Enviado %1").arg(celula.envio.toString(QStringLiteral("dd/MM/yyyy")));
        break;
    }
    // A faulty month with nothing received shows "(!)" alone, without a leading space.
    if (celula.falhas)
        texto += texto.isEmpty() ? QStringLiteral("(!)") : QStringLiteral(" (!)");
    return texto;
}

QString textoCurto(const Celula &c)
{
    QString texto;
    switch (c.estado) {
    case Estado::NadaRecebido:
        texto = QStringLiteral("-");
        break;
    case Estado::Aberto:
        texto = QStringLiteral("Ab");
        break;
    case Estado::Fechado:
        texto = QStringLiteral("Fe");
        break;
    case Estado::Enviado:
        texto = c.envio.toString(QStringLiteral("dd/MM"));
        break;
    }
    // A month not received but with a fault gives "- !".
    return c.falhas ? texto + QStringLiteral(" !") : texto;
}

std::array<int, 12> Dados::recebidosNoMes() const
{
    std::array<int, 12> n {};
    for (const Linha &l : linhas)
        for (int i = 0; i < 12; ++i)
            n[i] += l.meses[i].estado != Estado::NadaRecebido;
    return n;
}

std::array<int, 12> Dados::comFalhaNoMes() const
{
    std::array<int, 12> n {};
    for (const Linha &l : linhas)
        for (int i = 0; i < 12; ++i)
            n[i] += l.meses[i].falhas > 0;
    return n;
}

double Dados::recebido() const
{
    double total = 0;
    for (const Linha &l : linhas)
        total += l.recebido;
    return total;
}

double Dados::gasto() const
{
    double total = 0;
    for (const Linha &l : linhas)
        total += l.gasto;
    return total;
}

QStringList cabecalhoPlanilha()
{
    QStringList c {QStringLiteral("Código"), QStringLiteral("Município")};
    for (int mes = 1; mes <= 12; ++mes)
        c << QLocale(QLocale::Portuguese, QLocale::Brazil).standaloneMonthName(mes);
    return c << QStringLiteral("Meses recebidos") << QStringLiteral("Recebido")
             << QStringLiteral("Gasto") << QStringLiteral("Falhas");
}

QList<QStringList> planilha(const Dados &dados)
{
    QList<QStringList> linhas;
    int meses = 0;
    for (const Linha &l : dados.linhas) {
        QStringList campos {QString::number(l.cidade), l.municipio};
        for (const Celula &c : l.meses)
            campos << textoCelula(c);
        campos << QString::number(l.mesesRecebidos()) << ReportSheet::number(l.recebido)
               << ReportSheet::number(l.gasto) << QString::number(l.falhas());
        meses += l.mesesRecebidos();
        linhas << campos;
    }
    // The totals row leaves the code blank and puts the municipality count in the name column.
    QStringList total {QString(),
                       QStringLiteral("Total de municípios: %1").arg(dados.linhas.size())};
    for (int n : dados.recebidosNoMes())
        total << QString::number(n);
    int falhas = 0;
    for (const Linha &l : dados.linhas)
        falhas += l.falhas();
    total << QString::number(meses) << ReportSheet::number(dados.recebido())
          << ReportSheet::number(dados.gasto()) << QString::number(falhas);
    return linhas << total;
}

ReportSheet tabela(const Dados &dados)
{
    ReportSheet sheet(cabecalhoPlanilha());
    sheet.setTitle(QStringLiteral("Painel de Consolidação - %1 - %2").arg(dados.uf, dados.ano));
    const QList<QStringList> linhas = planilha(dados);
    for (qsizetype i = 0; i < linhas.size(); ++i)
        sheet.addRow(linhas[i], i == linhas.size() - 1);
    sheet.setTextColumn(0);
    return sheet;
}

QList<Linha> leLinhas(Database &db, const QString &ano, const QString &uf, const Filtro &filtro,
                      const QList<Critica::Falha> &falhas)
{
    const FalhasPorMes porMes = falhasPorMes(falhas);
    QList<Linha> linhas;
    Transaction tx(db, Transaction::ReadOnly);
    Statement st(db, sql().join(QLatin1Char('\n')));
    st.bindAll(parametros(ano, uf, filtro, falhas));
    st.execute(tx);
    while (st.next()) {
        Linha l;
        l.cidade = int(st.integer(0));
        l.municipio = QString::fromUtf8(st.text(1));
        for (int mes = 1; mes <= 12; ++mes) {
            Celula &c = l.meses[mes - 1];
            // Month 1 reads columns 2 and 14, month 12 columns 13 and 25, matching the query's
            // order.
            const int situacao = 1 + mes;
            const int envio = 13 + mes;
            c.estado = st.isNull(situacao) ? Estado::NadaRecebido
                                           : estadoDe(QString::fromUtf8(st.text(situacao)));
            c.envio = st.isNull(envio) ? QDate() : st.date(envio);
            // A month the critique did not flag gets 0.
            c.falhas = porMes.value({l.cidade, mes});
        }
        l.recebido = st.number(27);
        l.gasto = st.number(28);
        linhas.append(l);
    }
    tx.commit();
    return linhas;
}

Dados carrega(Database &db, const QString &ano, const QString &uf, const Filtro &filtro)
{
    // The critique covers the state's whole year, unfiltered, so its faults can both select
    // municipalities and mark the cells.
    Dados dados {ano, uf, {}, Critica::critica(db, ano, uf)};
    dados.linhas = leLinhas(db, ano, uf, filtro, dados.falhas);
    return dados;
}

} // namespace Painel
