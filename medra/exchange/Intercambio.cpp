/*
 * Reads the installation's parameter row, holds the table of the four file kinds that export and
 * import share, finds a file's kind from its name, looks up a municipality's code and words counts
 * for messages.
 */
#include "Intercambio.h"

#include "ExchangeError.h"

#include <QLocale>

Instalacao Instalacao::ler(Database &db)
{
    Transaction tx(db, Transaction::ReadOnly);
    Statement st(db,
                 QStringLiteral("select NU_ANO_COMPET, CO_UF, CO_CIDADE from TB_PARAMETRO_MEDRA"));
    st.execute(tx);
    // Only the first row is read, and a table with no row is reported as unregistered parameters.
    if (!st.next())
        throw ExchangeError(QStringLiteral("Parâmetros do sistema não cadastrados"));
    return {st.value(0).toString(), st.value(1).toString(), st.value(2).toInt()};
}

const std::array<TipoArquivo, 4> &tiposArquivo()
{
    // TB_EXECUCAO_FISICA, for example, has 10 columns keyed by the first 4 and leaves its 5th
    // column out of inserts.
    static const std::array<TipoArquivo, 4> tipos = {{
        {QStringLiteral("TB_MOVIMENTO"), 15, 4, 0, true},
        {QStringLiteral("TB_EXECUCAO_FISICA"), 10, 4, 5, true},
        {QStringLiteral("TB_FONTE_COMPROVACAO"), 11, 4, 5, true},
        {QStringLiteral("TB_SALDO_INICIAL"), 5, 3, 0, false},
    }};
    return tipos;
}

const TipoArquivo *tipoDoArquivo(const QString &fileName)
{
    if (fileName.size() < tamanhoPrefixo + 4)
        return nullptr;
    // For a 28-character name ending in TB_MOVIMENTO.TXT, this takes 12 characters from position
    // 12; the last four characters are dropped as the extension without being checked.
    const QString tipo = fileName.mid(tamanhoPrefixo, fileName.size() - tamanhoPrefixo - 4);
    for (const TipoArquivo &t : tiposArquivo())
        if (t.tipo == tipo)
            return &t;
    return nullptr;
}

QString codigoIbge(Database &db, int cidade)
{
    const QVariant code = db.selectValue(
        QStringLiteral(
            "select coalesce(CO_MUNICIPIO_IBGE, '') from TB_CIDADE where CO_SEQ_CIDADE = :C"),
        {{QStringLiteral("C"), cidade}});
    // rightJustified pads but never truncates: "1234" becomes "001234", and a longer code is kept
    // whole.
    return code.isNull() ? QString() : code.toString().rightJustified(6, u'0');
}

QString contagem(qint64 n, const QString &um, const QString &varios)
{
    return QStringLiteral("%1 %2").arg(QLocale().toString(n), n == 1 ? um : varios);
}
