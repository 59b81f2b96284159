/*
 * Builds the synthetic data and the databases the benchmarks work on. `ano` makes one
 * municipality's year as four text tables, and `municipios` lists a state's municipalities from
 * `TB_CIDADE`. `novoBanco` creates a database file, sets its parameters through
 * `fixture::parametros` and returns only the settings, so callers attach again themselves.
 * `LinhaDeComando` reads the state and the `--option value` pairs from the arguments.
 */
#pragma once

// A state's year of follow-up as its municipalities' exchange files hold it, and a new state
// database to import it into: what the exchange and import benchmarks work on.

#include "data/Codigos.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "exchange/Fixture.h"

#include <QDir>
#include <QStringList>

// One table's rows as the files hold them: text values, one list per row.
struct Tabela {
    QString tipo;
    QStringList colunas;
    QList<QStringList> linhas;
};

// A year of one municipality: itens medicines and as many documents a month.
inline QList<Tabela> ano(const QString &uf, int cidade, int itens,
                         const QString &competencia = "2001")
{
    const QString c = QString::number(cidade);
    Tabela mov {"TB_MOVIMENTO", fixture::movimento, {}};
    Tabela exe {"TB_EXECUCAO_FISICA", fixture::execucao, {}};
    Tabela fon {"TB_FONTE_COMPROVACAO", fixture::fonte, {}};
    // The initial balance is a single row for the year, not one per month.
    Tabela sal {"TB_SALDO_INICIAL", fixture::saldo, {{competencia, uf, c, "2500,5", "1"}}};
    for (int m = 1; m <= 12; ++m) {
        const QString mes = QString::number(m);
        // For example, month 3 of competencia "2001" gives "05/03/2001".
        const QString dia = QStringLiteral("%1/%2/%3")
                                .arg(5, 2, 10, QChar('0'))
                                .arg(m, 2, 10, QChar('0'))
                                .arg(competencia);
        // Only month 1 is `Enviado` and carries the date in the second-to-last column; months 2 to
        // 12 are `Fechado` with that column empty. With itens = 20 the ninth column is "300,75".
        mov.linhas << QStringList {competencia,
                                   uf,
                                   c,
                                   mes,
                                   "1234,56",
                                   "1000",
                                   "500",
                                   "500",
                                   QString::number(itens * 15) + ",75",
                                   comoTexto(m == 1 ? SituacaoMes::Enviado : SituacaoMes::Fechado),
                                   "0",
                                   "0",
                                   dia,
                                   m == 1 ? dia : "",
                                   "12,34"};
        // Each month adds itens rows to both the physical-execution table and the source table, so
        // a year holds 12 × itens rows in each.
        for (int i = 0; i < itens; ++i) {
            // The sixth column cycles through 1 to 100 as i grows. The item number i + 1 matches
            // the document number in the source row.
            exe.linhas << QStringList {competencia,
                                       uf,
                                       c,
                                       mes,
                                       QString::number(i + 1),
                                       QString::number(1 + i % 100),
                                       QString::number(10 + i),
                                       "1,5",
                                       QString::number(15 + i) + ",25",
                                       comoTexto(OrigemCompra::Municipio)};
            fon.linhas << QStringList {competencia,
                                       uf,
                                       c,
                                       mes,
                                       QString::number(i + 1),
                                       comoTexto(TipoDocumento::NotaFiscal),
                                       "11222333000181",
                                       QStringLiteral("NF %1/%2").arg(i).arg(m),
                                       comoTexto(TipoFavorecido::Distribuidora),
                                       dia,
                                       QString::number(15 + i) + ",25"};
        }
    }
    // The tables come back in the order execution, source, movement, balance, whatever order they
    // were built in.
    return {exe, fon, mov, sal};
}

inline QList<QPair<int, QString>> municipios(Database &db, const QString &uf)
{
    Transaction tx(db, Transaction::ReadOnly);
    Statement st(db,
                 "select CO_SEQ_CIDADE, CO_MUNICIPIO_IBGE from TB_CIDADE where CO_UF = :U "
                 "order by 1");
    st.bind("U", uf);
    st.execute(tx);
    QList<QPair<int, QString>> result;
    while (st.next())
        result.append({st.value(0).toInt(), st.value(1).toString().rightJustified(6, '0')});
    return result;
}

inline ConnectionSettings novoBanco(const QString &dir, const QString &nome, const QString &uf,
                                    int cidade)
{
    ConnectionSettings settings;
    settings.database = QDir(dir).filePath(nome);
    // The file is created before the attach, which needs it to exist.
    Schema::createDatabase(settings);
    Database db;
    db.attach(settings);
    fixture::parametros(db, uf, cidade);
    return settings;
}

// "[UF] [--opção valor]...": the state (default MG) and the options' values.
struct LinhaDeComando {
    QStringList args;

    QString opcao(const QString &name, const QString &fallback) const
    {
        const qsizetype i = args.indexOf(name);
        // Returns the word after the first occurrence of name. If the name is missing or is the
        // last argument, it returns fallback.
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    }

    QString uf() const
    {
        QString uf = QStringLiteral("MG");
        // Each `--` word skips itself and the value after it. The last remaining word wins,
        // uppercased, so "sp --itens 5" gives "SP".
        for (qsizetype i = 0; i < args.size(); ++i) {
            if (args[i].startsWith(QLatin1String("--")))
                ++i;
            else
                uf = args[i].toUpper();
        }
        return uf;
    }
};
