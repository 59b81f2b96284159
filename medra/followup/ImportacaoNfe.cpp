/*
 * Brings purchase invoices into a municipality's month. prepara checks one read invoice: its
 * emission date against the month, duplicates among the set and in the database, and each
 * product's association with a medicine from the state's list. It gathers every problem as a
 * refusal text. grava refuses the whole set if any invoice has refusals; otherwise it writes one
 * document per invoice and one item per stored line inside the open month, checking each document
 * again there. Associations by emitter and product code live in TB_NFE_PRODUTO, written by associa
 * and suggested by sugestao.
 */
#include "ImportacaoNfe.h"

#include "data/Codigos.h"
#include "data/Nomes.h"
#include "data/Valores.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <limits>

namespace Nfe {

using namespace Movimento;

namespace {

// A refusal met while storing, after the checks that came before passed.
struct RecusaNaGravacao {
    // Thrown out of grava's callback so that the first refusal found there ends the writing and
    // becomes grava's result.
    Recusa recusa;
};

// Product code to association, for one emitter. A null medicine column leaves the association
// without a medicine, but it still counts as associated.
QHash<QString, Associacao> associacoesDoEmitente(Database &db, const QString &emitente)
{
    QHash<QString, Associacao> associacoes;
    Transaction tx(db, Transaction::ReadOnly);
    Statement row(db,
                  QStringLiteral("select CO_PRODUTO, CO_SEQ_MEDICAMENTO, QT_FATOR from "
                                 "TB_NFE_PRODUTO where NU_CNPJ_EMITENTE = :E"));
    row.bind(QStringLiteral("E"), emitente);
    row.execute(tx);
    while (row.next()) {
        Associacao a;
        if (!row.isNull(1))
            a.medicamento = int(row.integer(1));
        a.fator = int(row.integer(2));
        associacoes.insert(row.value(0).toString(), a);
    }
    return associacoes;
}

// The favorecido type stored for this number in any earlier document. No row, or a value that is
// not exactly one character, gives 0, which documento replaces with the type for new favorecidos.
char tipoFavorecidoGuardado(Database &db, const QString &favorecido)
{
    const QString tipo
        = db.selectValue(QStringLiteral("select first 1 ST_TIPO_FAVORECIDO from "
                                        "TB_FONTE_COMPROVACAO_MUNICIPIO where NU_FAVORECIDO = :F "
                                        "and ST_TIPO_FAVORECIDO is not null"),
                         {{QStringLiteral("F"), favorecido}})
              .toString();
    return tipo.size() == 1 ? tipo.at(0).toLatin1() : 0;
}

Documento documento(const Importacao &i, char tipoFavorecidoNovo)
{
    // A stored type wins over the type given for new favorecidos.
    const char tipo = i.tipoFavorecido ? i.tipoFavorecido : tipoFavorecidoNovo;
    return {comoTexto(TipoDocumento::NotaFiscal), comoTexto(tipo), i.nota.emitente, i.nota.numero,
            i.nota.valor};
}

QString descricaoDoItem(const Produto &p)
{
    return QStringLiteral("item %1 (%2 %3)").arg(p.item).arg(p.codigo, p.descricao);
}

// Formats the scaled quantity back in invoice units with four decimals, then strips trailing zeros
// and the comma before them. With a comma decimal separator, "12,5000" becomes "12,5" and "3,0000"
// becomes "3".
QString quantidadeDaNota(qint64 quantidade)
{
    return QLocale()
        .toString(double(quantidade) / escalaQuantidade, 'f', 4)
        .remove(QRegularExpression(QStringLiteral(",?0+$")));
}

// The line as it is stored, or the reason it cannot be.
QString calculaLinha(Linha &linha, const QSet<int> &lista)
{
    const Produto &p = linha.produto;
    // Only stored lines are computed and checked; the rest give no error here.
    if (!linha.armazenada())
        return {};
    const int fator = linha.associacao->fator;
    // The quantity times the factor must be a whole number of medicine units. For example, 1.5
    // boxes with a factor of 2 gives 3 units, but with a factor of 3 it gives 4.5 and is refused.
    const qint64 escalada = p.quantidade * fator;
    if (escalada % escalaQuantidade != 0)
        return QStringLiteral("%1: a quantidade %2 × fator %3 não dá um número inteiro de "
                              "unidades do medicamento")
            .arg(descricaoDoItem(p), quantidadeDaNota(p.quantidade))
            .arg(fator);
    // Turns boxes into units: the quantity is multiplied by the factor, and the unit price is
    // divided by it.
    linha.quantidade = escalada / escalaQuantidade;
    linha.unitario = p.unitario / fator;
    if (!lista.contains(*linha.associacao->medicamento))
        return QStringLiteral("%1: o medicamento associado (%2) não é da lista do estado")
            .arg(descricaoDoItem(p))
            .arg(*linha.associacao->medicamento);
    // grava stores the quantity as int, so anything above qint32's maximum is refused here.
    if (linha.quantidade > std::numeric_limits<qint32>::max())
        return QStringLiteral("%1: quantidade grande demais").arg(descricaoDoItem(p));
    // The remaining item rules come from verificaItem; its message is prefixed with the item.
    const Recusa r
        = verificaItem({*linha.associacao->medicamento, linha.quantidade, linha.unitario});
    if (!r.aceita())
        return QStringLiteral("%1: %2").arg(descricaoDoItem(p), r.mensagem);
    return {};
}

QSet<int> codigosDoEstado(Database &db, const QString &uf)
{
    QSet<int> codigos;
    for (const Medicamento &m : medicamentosDoEstado(db, uf))
        codigos.insert(m.codigo);
    return codigos;
}

// The month is 1-based: it matches QDate::month and indexes nomesMeses after subtracting 1.
void verificaData(Importacao &i, const ChaveMes &mes)
{
    const QDate data = i.nota.emissao;
    if (data.year() == mes.ano.toInt() && data.month() == mes.mes)
        return;
    i.recusas << QStringLiteral("data de emissão %1 fora do mês aberto (%2/%3)")
                     .arg(data.toString(QStringLiteral("dd/MM/yyyy")), nomesMeses().at(mes.mes - 1),
                          mes.ano);
}

// A repeat of an earlier invoice in the set (same emitter and number) gives one refusal and skips
// the database check. Otherwise the document is checked with the stored type, or as a distributor.
void verificaNota(Database &db, Importacao &i, const QList<Importacao> &anteriores)
{
    for (const Importacao &a : anteriores)
        if (a.nota.emitente == i.nota.emitente && a.nota.numero == i.nota.numero) {
            i.recusas << QStringLiteral("a mesma nota já está em %1").arg(a.nota.arquivo);
            return;
        }
    const Recusa r = Movimento::verificaDocumento(db, documento(i, TipoFavorecido::Distribuidora),
                                                  std::nullopt);
    if (!r.aceita())
        i.recusas << QStringLiteral("%1 (emitente %2, nota %3)")
                         .arg(r.mensagem, i.nota.emitente, i.nota.numero);
}

// Month key parameters plus the document's fields; the document date is the invoice's emission
// date.
void insereDocumento(Statement &insert, Transaction &tx, const ChaveMes &mes, const Documento &d,
                     const QDate &data)
{
    QVariantMap p = mes.params();
    p[QStringLiteral("ST_TIPO_DOC")] = d.tipoDoc;
    p[QStringLiteral("NU_FAVORECIDO")] = d.favorecido;
    p[QStringLiteral("NR_NUMERO_DOC")] = d.numero;
    p[QStringLiteral("ST_TIPO_FAVORECIDO")] = d.tipoFavorecido;
    p[QStringLiteral("DT_DOC")] = data;
    p[QStringLiteral("VL_DOC")] = d.valor;
    insert.bindAll(p);
    insert.execute(tx);
}

} // namespace

// Loads every association of the emitter and picks the one for this code; nullopt when there is
// none.
std::optional<Associacao> associacao(Database &db, const QString &emitente, const QString &codigo)
{
    const QHash<QString, Associacao> associacoes = associacoesDoEmitente(db, emitente);
    const auto a = associacoes.constFind(codigo);
    return a == associacoes.cend() ? std::nullopt : std::optional<Associacao>(*a);
}

// Update or insert keyed by emitter and product code. The description is cut to 120 characters, a
// GTIN that is not 8 to 14 digits is stored empty, and a missing medicine is stored as null.
void associa(Database &db, const QString &emitente, const Produto &produto,
             const Associacao &associacao)
{
    static const QRegularExpression gtin(QStringLiteral("^\\d{8,14}$"));
    db.execute(
        QStringLiteral("update or insert into TB_NFE_PRODUTO (NU_CNPJ_EMITENTE, CO_PRODUTO, "
                       "DS_PRODUTO, CO_GTIN, CO_SEQ_MEDICAMENTO, QT_FATOR) values (:E, :P, :D, "
                       ":G, :M, :F) matching (NU_CNPJ_EMITENTE, CO_PRODUTO)"),
        {{QStringLiteral("E"), emitente},
         {QStringLiteral("P"), produto.codigo},
         {QStringLiteral("D"), produto.descricao.left(120)},
         {QStringLiteral("G"), gtin.match(produto.gtin).hasMatch() ? produto.gtin : QString()},
         {QStringLiteral("M"),
          associacao.medicamento ? QVariant(*associacao.medicamento) : QVariant()},
         {QStringLiteral("F"), associacao.fator}});
}

// distinct keeps each medicine once even if the relation lists it more than once for the state.
QList<Medicamento> medicamentosDoEstado(Database &db, const QString &uf)
{
    QList<Medicamento> lista;
    Transaction tx(db, Transaction::ReadOnly);
    Statement row(db,
                  QStringLiteral("select distinct E.CO_SEQ_MEDICAMENTO, E.DS_MEDICAMENTO "
                                 "from TB_ELENCO_MINIMO E join RL_ELENCOMINIMO_UF R "
                                 "on R.CO_MEDICAMENTO = E.CO_SEQ_MEDICAMENTO where R.CO_UF "
                                 "= :UF order by E.DS_MEDICAMENTO"));
    row.bind(QStringLiteral("UF"), uf);
    row.execute(tx);
    while (row.next())
        lista.append({int(row.integer(0)), row.value(1).toString()});
    return lista;
}

// The factor comes from "c/ N" in the product's key form: "c/30" gives 30, and "c/ 0" gives 1
// through qMax.
Associacao sugestao(Database &db, const Produto &produto, const QList<Medicamento> &lista)
{
    Associacao a;
    static const QRegularExpression porCaixa(QStringLiteral("\\bc/ *(\\d{1,6})\\b"));
    const QString nome = Nomes::chave(produto.descricao);
    if (const QRegularExpressionMatch m = porCaixa.match(nome); m.hasMatch())
        a.fator = qMax(1, m.captured(1).toInt());
    // A medicine already tied to the same GTIN, by any emitter, is taken at once and the word
    // match is skipped.
    if (!produto.gtin.isEmpty()) {
        const QVariant medicamento = db.selectValue(
            QStringLiteral("select first 1 CO_SEQ_MEDICAMENTO from TB_NFE_PRODUTO where "
                           "CO_GTIN = :G and CO_SEQ_MEDICAMENTO is not null"),
            {{QStringLiteral("G"), produto.gtin}});
        if (!medicamento.isNull()) {
            a.medicamento = medicamento.toInt();
            return a;
        }
    }
    // Words and numbers apart: "500MG" shares "500" and "mg" with "500 mg".
    static const QRegularExpression palavra(QStringLiteral("[a-z]+|\\d+"));
    auto palavras = [](const QString &texto) {
        QSet<QString> set;
        for (const QRegularExpressionMatch &m : palavra.globalMatch(Nomes::chave(texto)))
            set.insert(m.captured());
        return set;
    };
    const QSet<QString> doProduto = palavras(produto.descricao);
    // Otherwise the medicine sharing the most words wins. A tie keeps the earlier one in the list,
    // and no shared word leaves the medicine unset. "dipirona 500mg" against "Dipirona 500 mg"
    // shares 3 words.
    int melhor = 0;
    for (const Medicamento &m : lista) {
        const int comuns = int(palavras(m.nome).intersect(doProduto).size());
        if (comuns > melhor) {
            melhor = comuns;
            a.medicamento = m.codigo;
        }
    }
    return a;
}

// Lines without any association. An association that has no medicine does not count here.
QList<Produto> Importacao::semAssociacao() const
{
    QList<Produto> produtos;
    for (const Linha &l : linhas)
        if (!l.associacao)
            produtos.append(l.produto);
    return produtos;
}

// Adds the invoice values of the stored lines only.
double Importacao::somaMedicamentos() const
{
    double soma = 0;
    for (const Linha &l : linhas)
        if (l.armazenada())
            soma += l.produto.valor;
    return soma;
}

Importacao prepara(Database &db, const ChaveMes &mes, const Leitura &leitura,
                   const QList<Importacao> &anteriores)
{
    Importacao i;
    i.nota = leitura.nota;
    // An unread invoice carries only its read error and no lines.
    if (!leitura.lida()) {
        i.recusas << leitura.erro;
        return i;
    }
    verificaData(i, mes);
    // Set before verificaNota, because documento reads it.
    i.tipoFavorecido = tipoFavorecidoGuardado(db, i.nota.emitente);
    verificaNota(db, i, anteriores);
    const QHash<QString, Associacao> associacoes = associacoesDoEmitente(db, i.nota.emitente);
    const QSet<int> lista = codigosDoEstado(db, mes.uf);
    QStringList semAssociacao;
    for (const Produto &p : i.nota.produtos) {
        Linha linha {p, std::nullopt};
        // Each line is kept even when refused, so the caller sees every product.
        if (associacoes.contains(p.codigo))
            linha.associacao = associacoes.value(p.codigo);
        else
            semAssociacao << descricaoDoItem(p);
        if (const QString erro = calculaLinha(linha, lista); !erro.isEmpty())
            i.recusas << erro;
        i.linhas.append(linha);
    }
    // All unassociated products are gathered into one refusal, joined with "; ".
    if (!semAssociacao.isEmpty())
        i.recusas << QStringLiteral("produtos sem medicamento associado: %1")
                         .arg(semAssociacao.join(QStringLiteral("; ")));
    return i;
}

// Each refusal is prefixed with its invoice's file name.
QStringList recusas(const QList<Importacao> &importacoes)
{
    QStringList todas;
    for (const Importacao &i : importacoes)
        for (const QString &r : i.recusas)
            todas << QStringLiteral("%1: %2").arg(i.nota.arquivo, r);
    return todas;
}

// Exactly one open month among the registered ones; none, or two or more, gives nullopt.
std::optional<ChaveMes> mesAberto(Database &db, const ChaveMes &instalacao)
{
    std::optional<ChaveMes> aberto;
    for (const int numero : mesesRegistrados(db, instalacao)) {
        ChaveMes mes = instalacao;
        mes.mes = numero;
        if (situacao(db, mes) != comoTexto(SituacaoMes::Aberto))
            continue;
        if (aberto)
            return std::nullopt;
        aberto = mes;
    }
    return aberto;
}

Recusa grava(Database &db, const ChaveMes &mes, const QList<Importacao> &importacoes, char origem,
             char tipoFavorecidoNovo)
{
    // Any refusal in the set refuses the whole set, one per line, and nothing is written.
    if (const QStringList todas = recusas(importacoes); !todas.isEmpty())
        return {todas.join(u'\n')};
    try {
        // The callback uses whatever transaction is active on db while it runs.
        return gravaNoMesAberto(db, mes, [&] {
            Transaction &tx = *db.activeTransaction();
            Statement documentos(
                db,
                QStringLiteral("insert into TB_FONTE_COMPROVACAO_MUNICIPIO (NU_ANO_COMPET, "
                               "CO_UF, CO_CIDADE, NU_MES_COMPET, ST_TIPO_DOC, NU_FAVORECIDO, "
                               "NR_NUMERO_DOC, ST_TIPO_FAVORECIDO, DT_DOC, VL_DOC) values "
                               "(:nu_ano_compet, :co_uf, :co_cidade, :nu_mes_compet, "
                               ":ST_TIPO_DOC, :NU_FAVORECIDO, :NR_NUMERO_DOC, "
                               ":ST_TIPO_FAVORECIDO, :DT_DOC, :VL_DOC)"));
            Statement itens(
                db,
                QStringLiteral("insert into TB_EXECUCAO_FISICA_MUNICIPIO (NU_ANO_COMPET, "
                               "CO_UF, CO_CIDADE, NU_MES_COMPET, CO_SEQ_MEDICAMENTO, "
                               "QT_MEDICAMENTO, VL_UNITARIO, VL_TOTAL, ST_ORIGEM) values "
                               "(:nu_ano_compet, :co_uf, :co_cidade, :nu_mes_compet, :M, :Q, "
                               ":U, :T, :O)"));
            for (const Importacao &i : importacoes) {
                const Documento d = documento(i, tipoFavorecidoNovo);
                // Seen inside the transaction: the set's earlier invoices and what another
                // workstation stored meanwhile.
                if (const Recusa r = Movimento::verificaDocumento(db, d, std::nullopt); !r.aceita())
                    throw RecusaNaGravacao {
                        {QStringLiteral("%1: %2 (emitente %3, nota %4)")
                             .arg(i.nota.arquivo, r.mensagem, i.nota.emitente, i.nota.numero)}};
                // The document is inserted before the next invoice is checked, so a later invoice
                // of the same set that repeats it is caught by the check above.
                insereDocumento(documentos, tx, mes, d, i.nota.emissao);
                for (const Linha &l : i.linhas) {
                    // Lines that are not stored are not written as items.
                    if (!l.armazenada())
                        continue;
                    QVariantMap p = mes.params();
                    p[QStringLiteral("M")] = *l.associacao->medicamento;
                    // Fits in int: calculaLinha refuses quantities above qint32's maximum.
                    p[QStringLiteral("Q")] = int(l.quantidade);
                    p[QStringLiteral("U")] = l.unitario;
                    // The total is the invoice line's value, while the unit price is per medicine
                    // unit.
                    p[QStringLiteral("T")] = l.produto.valor;
                    p[QStringLiteral("O")] = comoTexto(origem);
                    itens.bindAll(p);
                    itens.execute(tx);
                }
            }
            // Runs after every document and item has been inserted.
            gravaTotalOutros(db, mes);
        });
    } catch (const RecusaNaGravacao &r) {
        // A refusal from inside becomes the result; any other exception propagates.
        return r.recusa;
    }
}

} // namespace Nfe
