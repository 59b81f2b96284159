/*
 * Checks a medicine row and a proof document of the month before they are stored, and stores a row
 * only while the month is open. Each check returns a Recusa whose empty message means accepted and
 * whose Campo names the box to send the user back to; the first failing rule wins. The document
 * check runs the rules that need no database first, then looks up the same document or party in
 * the table only for what mudancas reports as changed against the stored row. gravaNoMesAberto
 * wraps the caller's write in a transaction that first reads and locks the month's SITUACAO.
 */
#include "RegrasItens.h"

#include "CheckDoc.h"
#include "data/Codigos.h"
#include "data/Valores.h"

#include <QRegularExpression>

namespace Movimento {

namespace {

// Fourteen zeros, the length of an unmasked CNPJ; such a party is refused before the number is
// checked at all.
const QString zeros = QStringLiteral("00000000000000");

bool positivo(const QVariant &valor)
{
    return !valor.isNull() && valor.toDouble() > 0;
}

} // namespace

// Order of the checks: medicine, unit price, quantity, then the total; only the first failure is
// reported.
Recusa verificaItem(const ItemExecucao &item)
{
    if (item.medicamento.isNull())
        return {QStringLiteral("Informe o Medicamento"), Campo::Medicamento};
    if (!positivo(item.unitario))
        return {QStringLiteral("informe o Valor Unitário"), Campo::ValorUnitario};
    if (!positivo(item.quantidade))
        return {QStringLiteral("informe a Quantidade"), Campo::Quantidade};
    // Both factors were checked above 0 just before, so valorTotal has a value here; an oversized
    // total sends the user to the quantity.
    if (*valorTotal(item) > Valores::maximo)
        return {QStringLiteral("Valor Total acima do maior valor aceito (%1): confira a "
                               "quantidade e o valor unitário")
                    .arg(Valores::mostraValor(Valores::maximo, 2)),
                Campo::Quantidade};
    return {};
}

// A negative factor still gives a value; only 0 or unreadable gives none. Example: 1000 ×
// 0.12345678 gives 123.45678.
std::optional<double> valorTotal(const ItemExecucao &item)
{
    const double unitario = item.unitario.toDouble();
    const double quantidade = item.quantidade.toDouble();
    if (unitario == 0 || quantidade == 0)
        return std::nullopt;
    return quantidade * unitario;
}

// Only the two full masks are stripped: "123.456.789-01" becomes "12345678901", while
// "123456789-01" or a partial mask is returned unchanged for verificaDocumento to refuse.
QString favorecidoDigitado(const QString &texto)
{
    static const QRegularExpression mascaras(
        QStringLiteral("^([0-9]{3}\\.[0-9]{3}\\.[0-9]{3}-[0-9]{2}|[0-9]{2}\\.[0-9]{3}\\.[0-9]{3}/"
                       "[0-9]{4}-[0-9]{2})$"));
    if (!mascaras.match(texto).hasMatch())
        return texto;
    QString digitos = texto;
    digitos.remove(QRegularExpression(QStringLiteral("[./-]")));
    return digitos;
}

Mudancas mudancas(const Documento &digitado, const std::optional<Documento> &guardado)
{
    // A new row: both flags keep their default true, so every look-up runs.
    if (!guardado)
        return {};
    Mudancas m;
    m.documento
        = digitado.numero != guardado->numero || digitado.favorecido != guardado->favorecido;
    // The held type is read as a number; one that is not counts as unchanged.
    bool numerico = false;
    const int tipoGuardado = guardado->tipoFavorecido.toString().toInt(&numerico);
    // A typed type that is not numeric reads as 0, so a stored "2" against a cleared choice counts
    // as changed.
    m.tipoFavorecido = numerico && tipoGuardado != digitado.tipoFavorecido.toString().toInt();
    return m;
}

Recusa verificaDocumento(const Documento &documento)
{
    const QString &tipo = documento.tipoDoc;
    if (tipo.isEmpty())
        return {QStringLiteral("Informe o Tipo do Documento !!"), Campo::TipoDocumento};
    // Only a deposit may go without a party type.
    if (tipo != QChar(TipoDocumento::Deposito) && documento.tipoFavorecido.isNull())
        return {QStringLiteral("Informe o Tipo do Favorecido !!"), Campo::TipoFavorecido};
    if (tipo == QChar(TipoDocumento::GuiaRemessa)
        && documento.tipoFavorecido.toString() != QChar(TipoFavorecido::SecretariaEstadualSaude))
        return {QStringLiteral("Tipo Favorecido só pode ser SES"), Campo::TipoFavorecido};
    if (!positivo(documento.valor))
        return {QStringLiteral("informe o Valor"), Campo::Valor};
    // Tested before the number check, with its own message.
    if (documento.favorecido == zeros)
        return {QStringLiteral("identificação Inválida"), Campo::Favorecido};
    // The party number is judged by TCheckDoc in its moCGC mode; a false result refuses it.
    TCheckDoc cgc;
    cgc.setMode(TCheckDoc::moCGC);
    cgc.setInput(documento.favorecido);
    if (!cgc.result())
        return {QStringLiteral("Identificação Inválida !!"), Campo::Favorecido};
    return {};
}

Recusa verificaDocumento(Database &db, const Documento &documento,
                         const std::optional<Documento> &guardado)
{
    if (Recusa r = verificaDocumento(documento); !r.aceita())
        return r;
    // The look-ups run only for changed parts, because the stored row itself would otherwise be
    // found as a duplicate when only its value is edited.
    const Mudancas m = mudancas(documento, guardado);
    if (m.documento && documentoJaLancado(db, documento.numero, documento.favorecido))
        return {QStringLiteral("Documento já lançado para este favorecido"), Campo::Documento};
    // With no type chosen (a deposit) the party's type counts as "0".
    const QString tipo = documento.tipoFavorecido.isNull() ? QStringLiteral("0")
                                                           : documento.tipoFavorecido.toString();
    if (m.tipoFavorecido && favorecidoComOutroTipo(db, documento.favorecido, tipo))
        return {QStringLiteral("Favorecido já lançado com outro tipo"), Campo::Favorecido};
    return {};
}

Recusa gravaNoMesAberto(Database &db, const ChaveMes &chave, const std::function<void()> &grava)
{
    // The read of the month and the caller's write share this transaction.
    Transaction tx(db);
    Statement mes(db,
                  QStringLiteral("select situacao from tb_movimento_municipio\n"
                                 "where nu_ano_compet = :nu_ano_compet and co_uf = :co_uf\n"
                                 "and co_cidade = :co_cidade and nu_mes_compet = :nu_mes_compet\n"
                                 "with lock"));
    mes.bindAll(chave.params());
    mes.execute(tx);
    // A month without a row counts as not open.
    const bool aberto = mes.next() && mes.value(0).toString() == QChar(SituacaoMes::Aberto);
    mes.close();
    // Returning here skips the commit, so nothing of grava is stored.
    if (!aberto)
        return {QStringLiteral("Movimento já está fechado/exportado"), Campo::Nenhum};
    // If grava throws, the commit below is not reached.
    grava();
    tx.commit();
    return {};
}

} // namespace Movimento
