#pragma once

#include "Movimento.h"

#include <QVariant>

#include <functional>
#include <optional>

// What an item row of the month must satisfy before it is stored: the medicines bought and
// the proof documents. No widgets: the window shows the refusal and moves the focus to the
// box it names.
namespace Movimento {

// The box a refusal sends the user back to.
enum class Campo {
    Nenhum,
    Medicamento,
    Quantidade,
    ValorUnitario,
    TipoDocumento,
    TipoFavorecido,
    Valor,
    Favorecido,
    Documento
};

struct Recusa {
    QString mensagem; // empty: accepted
    Campo campo = Campo::Nenhum;
    bool aceita() const { return mensagem.isEmpty(); }
};

// A medicine bought, as typed; null where nothing was typed.
struct ItemExecucao {
    QVariant medicamento;
    QVariant quantidade;
    QVariant unitario;
};

Recusa verificaItem(const ItemExecucao &item);
// Quantity × unit price, not rounded; none when either is missing or 0.
std::optional<double> valorTotal(const ItemExecucao &item);

// A proof document, as typed or as stored.
struct Documento {
    QString tipoDoc; // a TipoDocumento code; empty when none is chosen
    QVariant tipoFavorecido; // a TipoFavorecido code; null when none is chosen
    QString favorecido; // taxpayer number
    QString numero;
    QVariant valor;
};

// The party's number as it is stored: the digits of a CPF or CNPJ typed with its usual mask
// (ddd.ddd.ddd-dd, dd.ddd.ddd/dddd-dd), anything else as typed, for the check to judge.
QString favorecidoDigitado(const QString &texto);
// The longest text typed for a party: a CNPJ with its mask.
inline constexpr int tamanhoFavorecidoDigitado = 18;

// What changed against the stored row; everything for a new row.
struct Mudancas {
    bool documento = true; // number or party
    bool tipoFavorecido = true;
};
Mudancas mudancas(const Documento &digitado, const std::optional<Documento> &guardado);

// The checks of a document that need no database, in the order the user meets them.
Recusa verificaDocumento(const Documento &documento);
// All checks of a document: the ones above, then the look-ups of the same document or the
// same party anywhere in the table, for what changed.
Recusa verificaDocumento(Database &db, const Documento &documento,
                         const std::optional<Documento> &guardado);

// Stores a row of the month as one transaction with the look at the month, which it holds
// until the commit: a month closed or sent meanwhile, also by another workstation, is
// refused and nothing is stored.
Recusa gravaNoMesAberto(Database &db, const ChaveMes &chave, const std::function<void()> &grava);

} // namespace Movimento
