#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The electronic invoice (NF-e) as its XML file holds it, national layout 4.00: an authorised
// invoice (nfeProc, the invoice with its authorisation) or a bare one (NFe). Only what the
// follow-up stores is read; the file is outside input, read with no DTD, no entities and a
// bound on its size.
namespace Nfe {

// A product line as the supplier names and counts it.
struct Produto {
    int item = 0; // det/@nItem
    QString codigo; // cProd
    QString gtin; // cEAN; empty for "SEM GTIN"
    QString descricao; // xProd
    QString unidade; // uCom
    qint64 quantidade = 0; // qCom in ten-thousandths: exact, as the layout has 4 decimals
    double unitario = 0; // vUnCom
    double valor = 0; // vProd
};

struct NotaFiscal {
    QString arquivo;
    QString chaveAcesso; // the 44 digits of infNFe/@Id
    QString numero; // nNF
    QString serie;
    QDate emissao; // the date of dhEmi (or dEmi) as the emitter wrote it
    QString emitente; // CNPJ, digits only; empty when the emitter is a person
    QString nomeEmitente;
    double valor = 0; // vNF
    QList<Produto> produtos;
};

struct Leitura {
    NotaFiscal nota;
    QString erro; // empty when the file is a usable invoice
    bool lida() const { return erro.isEmpty(); }
};

// Larger than any invoice of the layout's 990 lines.
inline constexpr qint64 tamanhoMaximo = 16 * 1024 * 1024;
inline constexpr int itensMaximos = 990;

Leitura le(const QString &arquivo);
// The same, from the file's bytes.
Leitura le(const QString &arquivo, const QByteArray &conteudo);

// qCom's scale: the quantity in the invoice's unit is quantidade / escalaQuantidade.
inline constexpr qint64 escalaQuantidade = 10000;

} // namespace Nfe
