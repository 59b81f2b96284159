#pragma once

#include <QList>
#include <QString>

// A kind of favoured party or of proof document as the selection lists offer it.
struct TipoAquisicao {
    QString nome;
    QString codigo;
};

// "Distribuidora" to "Sec. Est. de Saúde" with their TipoFavorecido codes, in the lists' order.
const QList<TipoAquisicao> &TiposDeFavorecido();
// "Nota Fiscal", "Empenho", "Depósito", "Guia de Remessa" with their TipoDocumento codes.
const QList<TipoAquisicao> &TiposDeDocumento();

// The kind whose code or name (ignoring case) is the text; null when none is.
const TipoAquisicao *tipoAquisicao(const QList<TipoAquisicao> &tipos, const QString &texto);
// The name of a document kind's code; an unknown code as it stands.
QString nomeTipoDocumento(const QString &codigo);
