/*
 * Holds the fixed lists of favoured-party kinds and document kinds, pairing each name shown to the
 * user with the code produced by comoTexto. Lookups find a kind by its code or its name, ignoring
 * case, or turn a document code into its name.
 */
#include "TiposAquisicao.h"

#include "data/Codigos.h"

const QList<TipoAquisicao> &TiposDeFavorecido()
{
    // A function-local static is built once on first call and lives to the end of the program, so
    // pointers returned by tipoAquisicao stay valid.
    static const QList<TipoAquisicao> tipos = {
        {QStringLiteral("Distribuidora"), comoTexto(TipoFavorecido::Distribuidora)},
        {QStringLiteral("Drogaria/Farmácia"), comoTexto(TipoFavorecido::DrogariaFarmacia)},
        {QStringLiteral("Industria Privada"), comoTexto(TipoFavorecido::IndustriaPrivada)},
        {QStringLiteral("Industria Pública"), comoTexto(TipoFavorecido::IndustriaPublica)},
        {QStringLiteral("Sec. Est. de Saúde"), comoTexto(TipoFavorecido::SecretariaEstadualSaude)},
    };
    return tipos;
}

const QList<TipoAquisicao> &TiposDeDocumento()
{
    static const QList<TipoAquisicao> tipos = {
        {QStringLiteral("Nota Fiscal"), comoTexto(TipoDocumento::NotaFiscal)},
        {QStringLiteral("Empenho"), comoTexto(TipoDocumento::Empenho)},
        {QStringLiteral("Depósito"), comoTexto(TipoDocumento::Deposito)},
        {QStringLiteral("Guia de Remessa"), comoTexto(TipoDocumento::GuiaRemessa)},
    };
    return tipos;
}

const TipoAquisicao *tipoAquisicao(const QList<TipoAquisicao> &tipos, const QString &texto)
{
    for (const TipoAquisicao &tipo : tipos) {
        // The first kind in list order whose code or name matches wins.
        if (tipo.codigo.compare(texto, Qt::CaseInsensitive) == 0
            || tipo.nome.compare(texto, Qt::CaseInsensitive) == 0)
            return &tipo;
    }
    return nullptr;
}

QString nomeTipoDocumento(const QString &codigo)
{
    for (const TipoAquisicao &tipo : TiposDeDocumento()) {
        // Unlike tipoAquisicao, this comparison is case-sensitive and checks only the code.
        if (tipo.codigo == codigo)
            return tipo.nome;
    }
    return codigo;
}
