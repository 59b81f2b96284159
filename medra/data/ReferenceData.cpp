#include "ReferenceData.h"

#include <QDate>
#include <QFile>
#include <QTextStream>

#include <functional>

// Q_INIT_RESOURCE has to be called outside any namespace, so it is wrapped in this global
// function.
static void initResources()
{
    Q_INIT_RESOURCE(refdata);
}

namespace ReferenceData {

namespace {

// Splits one CSV line on commas, where a comma inside double quotes stays in the field and a
// doubled quote inside quotes stands for one quote. For example, a,"b,""c""",d gives a | b,"c" |
// d. Fields are not trimmed.
QStringList splitCsvLine(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is appended even when it is empty, so a line ending in a comma gives a
    // trailing empty field.
    fields.append(field);
    return fields;
}

// Inserts every data row of a CSV resource, binding the values made of each row in order.
void insertRows(Database &db, Transaction &tx, const QString &resource, const QString &sql,
                const std::function<QVariantList(const QStringList &)> &values)
{
    Statement insert(db, sql);
    const QVector<QStringList> rows = readCsv(resource);
    // Row 0 is the header line and is skipped.
    for (int r = 1; r < rows.size(); ++r) {
        const QVariantList row = values(rows[r]);
        for (int p = 0; p < row.size(); ++p)
            insert.bind(insert.paramNames().at(p), row[p]);
        insert.execute(tx);
    }
}

} // namespace

QVector<QStringList> readCsv(const QString &resource)
{
    initResources();
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Dados de referência ausentes: %1").arg(resource));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QVector<QStringList> rows;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Blank lines are dropped, so row numbers do not match line numbers in the file.
        if (!line.trimmed().isEmpty())
            rows.append(splitCsvLine(line));
    }
    return rows;
}

void load(Database &db)
{
    // Every table is filled in one transaction, and commit is reached only after all of the
    // inserts have run.
    Transaction tx(db);
    insertRows(db, tx, QStringLiteral(":/refdata/estados.csv"),
               QStringLiteral("insert into TB_UNIDADE_FEDERACAO (CO_UF, NO_UF) values (:U, :N)"),
               [](const QStringList &f) {
                   // Column 1 of the states file is not used.
                   return QVariantList {f[0], f[2]};
               });
    insertRows(db, tx, QStringLiteral(":/refdata/municipios.csv"),
               QStringLiteral("insert into TB_CIDADE (CO_SEQ_CIDADE, NO_CIDADE, CO_UF, "
                              "CO_MUNICIPIO_IBGE) values (:C, :N, :U, :I)"),
               [](const QStringList &f) {
                   // Column 1 gives both the sequence number and, from its first six characters,
                   // the IBGE code; column 0 holds the state.
                   return QVariantList {f[1].toInt(), f[2], f[0], f[1].left(6)};
               });
    insertRows(db, tx, QStringLiteral(":/refdata/medicamentos.csv"),
               QStringLiteral("insert into TB_ELENCO_MINIMO (CO_SEQ_MEDICAMENTO, "
                              "DS_MEDICAMENTO, ST_ELENCO_MINIMO) values (:C, :D, :S)"),
               [](const QStringList &f) {
                   return QVariantList {f[0].toInt(), f[1], f[2]};
               });
    insertRows(db, tx, QStringLiteral(":/refdata/elenco_uf.csv"),
               QStringLiteral("insert into RL_ELENCOMINIMO_UF (CO_UF, CO_MEDICAMENTO, "
                              "DT_VALIDADE) values (:U, :M, :V)"),
               [](const QStringList &f) {
                   // The validity date must be in ISO form; any other text gives an invalid QDate.
                   return QVariantList {f[0], f[1].toInt(), QDate::fromString(f[2], Qt::ISODate)};
               });
    insertRows(db, tx, QStringLiteral(":/refdata/formas_pactuacao.csv"),
               QStringLiteral("insert into TB_FORMA_PACTUACAO (CO_FORMA_PACTUACAO, "
                              "DS_FORMA_PACTUACAO) values (:C, :D)"),
               [](const QStringList &f) {
                   // Both columns are bound as text, unlike the integer codes of the other tables.
                   return QVariantList {f[0], f[1]};
               });
    insertRows(db, tx, QStringLiteral(":/refdata/itens_censo.csv"),
               QStringLiteral("insert into TB_ITEM_CENSO_IBGE (CO_ITEM_CENSO, DS_ITEM_CENSO) "
                              "values (:C, :D)"),
               [](const QStringList &f) {
                   return QVariantList {f[0].toInt(), f[1]};
               });
    tx.commit();
}

} // namespace ReferenceData
