#include "TiposAquisicao.h"

const QList<TipoAquisicao> &TiposDeFavorecido()
{
    static const QList<TipoAquisicao> tipos = {
        {QStringLiteral("Distribuidora"), QStringLiteral("1")},
        {QStringLiteral("Drogaria/Farmácia"), QStringLiteral("2")},
        {QStringLiteral("Industria Privada"), QStringLiteral("3")},
        {QStringLiteral("Industria Pública"), QStringLiteral("4")},
        {QStringLiteral("Sec. Est. de Saúde"), QStringLiteral("5")},
    };
    return tipos;
}

const QList<TipoAquisicao> &TiposDeDocumento()
{
    static const QList<TipoAquisicao> tipos = {
        {QStringLiteral("Nota Fiscal"), QStringLiteral("N")},
        {QStringLiteral("Empenho"), QStringLiteral("E")},
        {QStringLiteral("Depósito"), QStringLiteral("D")},
        {QStringLiteral("Guia de Remessa"), QStringLiteral("G")},
    };
    return tipos;
}

const TipoAquisicao *tipoAquisicao(const QList<TipoAquisicao> &tipos, const QString &texto)
{
    for (const TipoAquisicao &tipo : tipos) {
        if (tipo.codigo.compare(texto, Qt::CaseInsensitive) == 0
            || tipo.nome.compare(texto, Qt::CaseInsensitive) == 0)
            return &tipo;
    }
    return nullptr;
}

QString nomeTipoDocumento(const QString &codigo)
{
    for (const TipoAquisicao &tipo : TiposDeDocumento()) {
        if (tipo.codigo == codigo)
            return tipo.nome;
    }
    return codigo;
}
