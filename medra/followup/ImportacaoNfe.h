#pragma once

#include "LeitorNfe.h"
#include "RegrasItens.h"

#include <optional>

// Purchases of the open month taken from electronic invoices: each invoice becomes a
// "Nota Fiscal" proof document and one medicine row per product line, stored with the same
// checks as typed rows. A supplier's product is tied to a medicine of the list once, with
// how many of the medicine's units one invoice unit holds, and that is used from then on.
namespace Nfe {

// A supplier's product as a medicine of the list; no medicine: outside the list, left out.
struct Associacao {
    std::optional<int> medicamento;
    int fator = 1;
};

// The learned association of the product code of this emitter, if any.
std::optional<Associacao> associacao(Database &db, const QString &emitente, const QString &codigo);
// Learns (or relearns) it.
void associa(Database &db, const QString &emitente, const Produto &produto,
             const Associacao &associacao);

struct Medicamento {
    int codigo = 0;
    QString nome;
};
// The medicines of the state's list, by name.
QList<Medicamento> medicamentosDoEstado(Database &db, const QString &uf);

// What the window offers first for a product not yet associated: the medicine another
// supplier's product of the same GTIN is, else the one whose name shares most words with the
// product's; the factor from a "C/ 500" in the product's name.
Associacao sugestao(Database &db, const Produto &produto, const QList<Medicamento> &lista);

// A product line with its association and what it stores.
struct Linha {
    Produto produto;
    std::optional<Associacao> associacao; // none: not associated yet
    qint64 quantidade = 0; // qCom × factor, in the medicine's units
    double unitario = 0; // vUnCom ÷ factor
    bool armazenada() const { return associacao && associacao->medicamento; }
};

// One invoice ready to store, or what keeps it from being stored.
struct Importacao {
    NotaFiscal nota;
    QList<Linha> linhas;
    char tipoFavorecido = 0; // the emitter's kind among the stored documents; 0 when new
    QStringList recusas;

    bool aceita() const { return recusas.isEmpty(); }
    // The lines still to associate.
    QList<Produto> semAssociacao() const;
    double somaMedicamentos() const; // vProd of the lines that are stored
};

// Reads the associations and checks the invoice as a typed document and typed rows are
// checked, against the month (which must be the installation's open month) and what is
// stored: the file's own refusal, the emitter's CNPJ, a date outside the month, the same
// invoice already stored or twice in `anteriores`, every product not associated, a quantity
// that does not come out whole.
Importacao prepara(Database &db, const Movimento::ChaveMes &mes, const Leitura &leitura,
                   const QList<Importacao> &anteriores = {});

// Every refusal of the set as "file: reason".
QStringList recusas(const QList<Importacao> &importacoes);

// The installation's open month: the one month row of its year that is open; none when there
// is none (or, from a broken database, several).
std::optional<Movimento::ChaveMes> mesAberto(Database &db, const Movimento::ChaveMes &instalacao);

// Stores every invoice of the set, all or none, in one transaction that holds the month
// open: the documents and their rows are checked again there, as another workstation may
// have typed them meanwhile. tipoFavorecidoNovo is the kind of an emitter not stored before;
// origem, who bought (OrigemCompra). A set with refusals is refused whole.
Movimento::Recusa grava(Database &db, const Movimento::ChaveMes &mes,
                        const QList<Importacao> &importacoes, char origem, char tipoFavorecidoNovo);

} // namespace Nfe
