/*
 * Helpers for the exchange tests. They hold column lists matching the headers of the exported
 * files and the four follow-up tables with their sort keys. They also insert parameter and month
 * rows for 2001 in SP, snapshot every row as text for before-and-after comparisons, and write and
 * read raw files.
 */
#pragma once

// Shared by the exchange tests: installations, follow-up rows and exchange file texts.

#include "data/Database.h"

#include <QFile>
#include <QStringList>
#include <QVariantMap>

namespace fixture {

// Same order as the header line of the exported movement file.
inline const QStringList movimento = {"NU_ANO_COMPET",
                                      "CO_UF",
                                      "CO_CIDADE",
                                      "NU_MES_COMPET",
                                      "VL_SALDO_ANTERIOR",
                                      "VL_ALOC_FEDERAL",
                                      "VL_ALOC_ESTADUAL",
                                      "VL_ALOC_MUNICIPAL",
                                      "VL_REC_GASTOS",
                                      "SITUACAO",
                                      "VL_TOT_OUTROS_PACTUADA",
                                      "VL_ALOC_MED",
                                      "DT_FECHAMENTO",
                                      "DT_ENVIO",
                                      "VL_RENDIMENTOS_APLICADOS"};
inline const QStringList execucao
    = {"NU_ANO_COMPET",      "CO_UF",          "CO_CIDADE",   "NU_MES_COMPET", "CO_SEQ_MED",
       "CO_SEQ_MEDICAMENTO", "QT_MEDICAMENTO", "VL_UNITARIO", "VL_TOTAL",      "ST_ORIGEM"};
inline const QStringList fonte
    = {"NU_ANO_COMPET",      "CO_UF",       "CO_CIDADE",     "NU_MES_COMPET",
       "CO_SEQ_DOC",         "ST_TIPO_DOC", "NU_FAVORECIDO", "NR_NUMERO_DOC",
       "ST_TIPO_FAVORECIDO", "DT_DOC",      "VL_DOC"};
inline const QStringList saldo
    = {"NU_ANO_COMPET", "CO_UF", "CO_CIDADE", "VL_SALDO_MUNICIPIO", "NU_MES_COMPET"};

// The four tables with the columns that order their rows.
inline const QList<QPair<QString, QString>> tabelas
    = {{"TB_MOVIMENTO_MUNICIPIO", "CO_CIDADE, NU_MES_COMPET"},
       {"TB_EXECUCAO_FISICA_MUNICIPIO", "CO_CIDADE, NU_MES_COMPET, CO_SEQ_MED"},
       {"TB_FONTE_COMPROVACAO_MUNICIPIO", "CO_CIDADE, NU_MES_COMPET, CO_SEQ_DOC"},
       {"TB_SALDO_INICIAL_MUNICIPIO", "CO_CIDADE"}};

constexpr int saoPaulo = 3550308; // IBGE code 355030

// Fixed to system MEDRA and year 2001; the UF and the municipality come from the caller.
inline void parametros(Database &db, const QString &uf, int cidade)
{
    db.execute("insert into TB_PARAMETRO_MEDRA (SG_SISTEMA, NU_ANO_COMPET, CO_UF, CO_CIDADE) "
               "values ('MEDRA', '2001', :UF, :CIDADE)",
               {{"UF", uf}, {"CIDADE", cidade}});
}

// Inserts one row; columns not given are null.
inline void insere(Database &db, const QString &table, const QVariantMap &values)
{
    // Parameter names repeat the column names, so one map serves both as the column list and as
    // the bound values; keys() returns the same sorted order both times it is called, so columns
    // and placeholders line up.
    QStringList params;
    for (const QString &column : values.keys())
        params << ":" + column;
    db.execute(QString("insert into %1 (%2) values (%3)")
                   .arg(table, values.keys().join(", "), params.join(", ")),
               values);
}

// A month row for 2001 in SP, with the month passed as text.
inline QVariantMap mes(int cidade, const QString &mes, const QString &situacao)
{
    return {{"NU_ANO_COMPET", "2001"},
            {"CO_UF", "SP"},
            {"CO_CIDADE", cidade},
            {"NU_MES_COMPET", mes},
            {"SITUACAO", situacao}};
}

// Takes values by copy and overwrites or adds each key of more, so the caller's map is left
// unchanged.
inline QVariantMap with(QVariantMap values, const QVariantMap &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        values[it.key()] = it.value();
    return values;
}

// Every row of a table as text, in key order: what a test compares before and after.
inline QStringList linhas(Database &db, const QString &table, const QString &order,
                          const QString &columns = "*")
{
    Transaction tx(db, Transaction::ReadOnly);
    Statement st(db, QString("select %1 from %2 order by %3").arg(columns, table, order));
    st.execute(tx);
    QStringList rows;
    while (st.next()) {
        QStringList values;
        for (int c = 0; c < st.columnCount(); ++c) {
            const QVariant v = st.value(c);
            // Null becomes the marker <null>, so a null value and an empty string stay distinct in
            // the comparison.
            values << (v.isNull() ? QString("<null>") : v.toString());
        }
        // Values of a row are joined with |, which gives one string per row.
        rows << values.join("|");
    }
    return rows;
}

inline QStringList todas(Database &db)
{
    QStringList rows;
    // Each table's name comes before its rows, so the tables stay apart in one flat list.
    for (const auto &[table, order] : tabelas)
        rows << table << linhas(db, table, order);
    return rows;
}

// An exchange file: a header of column names, then the rows, one value per line.
inline QByteArray arquivo(const QStringList &header, const QList<QStringList> &rows)
{
    // Values are separated by \n and each line ends in \r\n; the text goes through toLatin1, so
    // characters outside Latin-1 are not kept.
    QByteArray text = header.join("\n").toLatin1() + "\r\n";
    for (const QStringList &row : rows)
        text += row.join("\n").toLatin1() + "\r\n";
    return text;
}

inline QString grava(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed open or a short write stops the whole run.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

inline QByteArray le(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, which compares unequal to any non-empty
    // expected content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace fixture
