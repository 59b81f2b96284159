/*
 * Turns one NF-e XML, given as bytes or as a file path, into a Leitura. leCampos walks the
 * document once, keeping a stack of open element names and storing the text of known leaf elements
 * into Campos, chosen by campo from the parent's name. Verificacao then checks those strings in a
 * fixed order, fills the NotaFiscal and stops at the first refusal. The file overload refuses an
 * unreadable or oversized file before any parsing. On a refusal the nota keeps whatever was filled
 * before it, so only lida() says whether it can be used.
 */
#include "LeitorNfe.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace Nfe {

namespace {

// The root element's namespace URI must equal this text exactly, or the file is refused in
// leCampos.
const QString espacoNfe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// Authorised, and authorised after its deadline.
const QStringList autorizadas = {QStringLiteral("100"), QStringLiteral("150")};

// What one file says, field by field, before it is checked.
struct Campos {
    // Taken from the first infNFe only; a later infNFe cannot replace it.
    QString id;
    QString numero, serie, emissao, ambiente;
    QString cnpj, cpf, nome;
    QString valor;
    QString situacao, motivo, chaveAutorizada; // protNFe/infProt
    // Set when a protNFe element is met. Without it the file is a bare NFe, and the infProt checks
    // are skipped.
    bool autorizacao = false;
    struct Linha {
        QString item, codigo, gtin, descricao, unidade, quantidade, unitario, valor;
    };
    QList<Linha> linhas;
};

// The leaf elements read, by their parent and name.
QString *campo(Campos &c, const QString &pai, const QStringView nome)
{
    // pai is the innermost open element, so a name counts only under that parent: a CNPJ under
    // dest is ignored. A leaf that appears twice keeps the last text read.
    if (pai == u"ide") {
        if (nome == u"nNF")
            return &c.numero;
        if (nome == u"serie")
            return &c.serie;
        // Both forms land in the same field, so whichever comes later in the file wins.
        if (nome == u"dhEmi" || nome == u"dEmi")
            return &c.emissao;
        if (nome == u"tpAmb")
            return &c.ambiente;
    } else if (pai == u"emit") {
        if (nome == u"CNPJ")
            return &c.cnpj;
        if (nome == u"CPF")
            return &c.cpf;
        if (nome == u"xNome")
            return &c.nome;
    } else if (pai == u"prod" && !c.linhas.isEmpty()) {
        Campos::Linha &l = c.linhas.last();
        if (nome == u"cProd")
            return &l.codigo;
        if (nome == u"cEAN")
            return &l.gtin;
        if (nome == u"xProd")
            return &l.descricao;
        if (nome == u"uCom")
            return &l.unidade;
        if (nome == u"qCom")
            return &l.quantidade;
        if (nome == u"vUnCom")
            return &l.unitario;
        if (nome == u"vProd")
            return &l.valor;
    } else if (pai == u"ICMSTot" && nome == u"vNF") {
        return &c.valor;
    } else if (pai == u"infProt") {
        if (nome == u"cStat")
            return &c.situacao;
        if (nome == u"xMotivo")
            return &c.motivo;
        if (nome == u"chNFe")
            return &c.chaveAutorizada;
    }
    return nullptr;
}

// Reads the fields; the message of what stopped the reading, or empty.
QString leCampos(QXmlStreamReader &xml, Campos &c)
{
    // pilha holds the open elements that were not read whole as leaves. raiz tells an empty or
    // non-XML input apart from XML that broke midway.
    QStringList pilha;
    bool raiz = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        // Refusing DTDs and entity references means no outside or expanded content ever reaches
        // the fields.
        case QXmlStreamReader::DTD:
            return QStringLiteral("o arquivo declara um DTD, o que uma NF-e não faz");
        case QXmlStreamReader::EntityReference:
            return QStringLiteral("o arquivo usa entidades, o que uma NF-e não faz");
        case QXmlStreamReader::StartElement: {
            const QStringView nome = xml.name();
            // Only the root is checked here. For example, a file whose root is "nfeProc" in
            // another namespace is refused by the next test.
            if (pilha.isEmpty() && nome != u"nfeProc" && nome != u"NFe")
                return QStringLiteral("não é uma NF-e (elemento principal %1)").arg(nome);
            if (pilha.isEmpty() && xml.namespaceUri() != espacoNfe)
                return QStringLiteral("não é uma NF-e do leiaute nacional (namespace \"%1\")")
                    .arg(xml.namespaceUri());
            raiz = true;
            // readElementText consumes the leaf up to and including its end element, so it is not
            // pushed, and continue skips the push to keep pilha balanced with the pops. A matched
            // leaf with child elements makes the reader fail, which surfaces below as malformed
            // XML.
            if (QString *destino = pilha.isEmpty() ? nullptr : campo(c, pilha.last(), nome)) {
                *destino = xml.readElementText().trimmed();
                continue;
            }
            if (nome == u"infNFe" && c.id.isEmpty())
                c.id = xml.attributes().value(QLatin1String("Id")).toString();
            else if (nome == u"det") {
                // The 991st det is refused before it is appended, so linhas never exceeds
                // itensMaximos.
                if (c.linhas.size() >= itensMaximos)
                    return QStringLiteral("mais de %1 itens, o máximo de uma NF-e")
                        .arg(itensMaximos);
                c.linhas.append(Campos::Linha());
                // nItem is kept as text and converted later with toInt.
                c.linhas.last().item = xml.attributes().value(QLatin1String("nItem")).toString();
            } else if (nome == u"protNFe")
                c.autorizacao = true;
            pilha.append(nome.toString());
            break;
        }
        case QXmlStreamReader::EndElement:
            pilha.removeLast();
            break;
        default:
            break;
        }
    }
    // An error before any start element means there was nothing usable to parse.
    if (xml.hasError() && !raiz)
        return QStringLiteral("não é uma NF-e (arquivo vazio ou que não é XML)");
    if (xml.hasError())
        return QStringLiteral("XML malformado (linha %1): %2")
            .arg(xml.lineNumber())
            .arg(xml.errorString());
    return {};
}

// A decimal number written as the layout writes it: digits, "." and up to 2 or 10 decimals.
std::optional<double> decimal(const QString &texto, int decimais)
{
    // Allows 1 to 15 integer digits, a point and up to 2 or 10 decimals, with no sign, comma or
    // exponent. For example, "12.5" passes with 2 decimals, while "12,50" and "10.123" do not.
    static const QRegularExpression duas(QStringLiteral("^\\d{1,15}(\\.\\d{1,2})?$"));
    static const QRegularExpression dez(QStringLiteral("^\\d{1,15}(\\.\\d{1,10})?$"));
    if (!(decimais == 2 ? duas : dez).match(texto).hasMatch())
        return std::nullopt;
    return texto.toDouble();
}

// qCom in ten-thousandths, without passing through a binary fraction.
std::optional<qint64> quantidade(const QString &texto)
{
    // Digit strings are combined as integers. "2.5" gives 2 × 10000 + "5000" = 25000, and "3"
    // gives 30000 because the empty capture pads to "0000". At most 11 integer digits keeps the
    // product within qint64.
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,11})(?:\\.(\\d{1,4}))?$"));
    const QRegularExpressionMatch m = forma.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLongLong() * escalaQuantidade
        + m.captured(2).leftJustified(4, u'0').toLongLong();
}

// The date the emitter wrote ("2026-12-05T10:30:00-03:00" or "2026-12-05"), not converted to
// another time zone: the invoice's day is the one printed on it.
QDate data(const QString &texto)
{
    // Keeps only the first ten characters, the yyyy-MM-dd part. Shorter or non-ISO text gives an
    // invalid QDate, which tudo refuses.
    return QDate::fromString(texto.left(10), Qt::ISODate);
}

// Binds the nota being filled to the raw fields. Each method returns the first refusal as a
// message, or an empty string.
struct Verificacao {
    NotaFiscal &nota;
    const Campos &c;

    QString produtos()
    {
        // Stops at the first bad line; lines accepted before it stay appended to nota.produtos.
        for (const Campos::Linha &l : c.linhas) {
            const QString qual = QStringLiteral("item %1").arg(l.item);
            if (l.codigo.isEmpty() || l.descricao.isEmpty())
                return QStringLiteral("%1 sem código ou descrição do produto").arg(qual);
            const std::optional<qint64> q = quantidade(l.quantidade);
            const std::optional<double> unitario = decimal(l.unitario, 10);
            const std::optional<double> valor = decimal(l.valor, 2);
            // A quantity that parses to zero is refused like malformed text.
            if (!q || *q == 0)
                return QStringLiteral("%1: quantidade \"%2\" inválida").arg(qual, l.quantidade);
            if (!unitario || !valor)
                return QStringLiteral("%1: valor unitário \"%2\" ou valor \"%3\" inválido")
                    .arg(qual, l.unitario, l.valor);
            Produto p;
            p.item = l.item.toInt();
            p.codigo = l.codigo;
            // The "SEM GTIN" placeholder, in any letter case, becomes an empty GTIN.
            p.gtin = l.gtin.compare(u"SEM GTIN", Qt::CaseInsensitive) == 0 ? QString() : l.gtin;
            p.descricao = l.descricao;
            p.unidade = l.unidade;
            p.quantidade = *q;
            p.unitario = *unitario;
            p.valor = *valor;
            nota.produtos.append(p);
        }
        return {};
    }

    QString autorizacao()
    {
        if (!c.autorizacao)
            return {};
        if (!autorizadas.contains(c.situacao))
            return QStringLiteral("NF-e não autorizada ou cancelada (situação %1: %2)")
                .arg(c.situacao, c.motivo);
        // A missing chNFe is accepted; a present one must equal the key already taken from Id.
        if (!c.chaveAutorizada.isEmpty() && c.chaveAutorizada != nota.chaveAcesso)
            return QStringLiteral("a autorização é de outra NF-e (chave %1)")
                .arg(c.chaveAutorizada);
        return {};
    }

    QString tudo()
    {
        // The key is stored before the other checks, so autorizacao can compare it with chNFe.
        static const QRegularExpression id(QStringLiteral("^NFe(\\d{44})$"));
        const QRegularExpressionMatch chave = id.match(c.id);
        if (!chave.hasMatch())
            return QStringLiteral("chave de acesso (infNFe Id) ausente ou inválida");
        nota.chaveAcesso = chave.captured(1);
        // Only "2" is refused; any other value, including an empty one, passes.
        if (c.ambiente == u"2")
            return QStringLiteral("NF-e emitida em homologação, sem valor fiscal");
        if (QString erro = autorizacao(); !erro.isEmpty())
            return erro;
        nota.numero = c.numero;
        nota.serie = c.serie;
        if (nota.numero.isEmpty())
            return QStringLiteral("número da nota (nNF) ausente");
        nota.emissao = data(c.emissao);
        if (!nota.emissao.isValid())
            return QStringLiteral("data de emissão \"%1\" inválida").arg(c.emissao);
        // An emitter with neither CNPJ nor CPF gets the first message. One with only a CPF is
        // named in the second.
        if (c.cnpj.isEmpty())
            return c.cpf.isEmpty() ? QStringLiteral("emitente sem CNPJ")
                                   : QStringLiteral("emitente identificado por CPF (%1), não "
                                                    "por CNPJ")
                                         .arg(c.cpf);
        nota.emitente = c.cnpj;
        nota.nomeEmitente = c.nome;
        const std::optional<double> valor = decimal(c.valor, 2);
        if (!valor)
            return QStringLiteral("valor da nota (vNF) \"%1\" ausente ou inválido").arg(c.valor);
        nota.valor = *valor;
        // Checked last among the header fields, so a nota with no det still had its header
        // validated.
        if (c.linhas.isEmpty())
            return QStringLiteral("nota sem itens");
        return produtos();
    }
};

} // namespace

Leitura le(const QString &arquivo, const QByteArray &conteudo)
{
    Leitura leitura;
    leitura.nota.arquivo = arquivo;
    QXmlStreamReader xml(conteudo);
    Campos c;
    leitura.erro = leCampos(xml, c);
    // Verification runs only on fields that were read without error.
    if (leitura.erro.isEmpty())
        leitura.erro = Verificacao {leitura.nota, c}.tudo();
    return leitura;
}

Leitura le(const QString &arquivo)
{
    QFile file(arquivo);
    Leitura recusa;
    recusa.nota.arquivo = arquivo;
    if (!file.open(QIODevice::ReadOnly)) {
        recusa.erro = QStringLiteral("não foi possível ler o arquivo: %1").arg(file.errorString());
        return recusa;
    }
    // The message reports whole megabytes, truncated. A 20.7 MB file reads as "20 MB; o máximo é
    // 16 MB".
    if (file.size() > tamanhoMaximo) {
        recusa.erro
            = QStringLiteral("arquivo grande demais para uma NF-e (%1 MB; o máximo é %2 MB)")
                  .arg(file.size() / (1024 * 1024))
                  .arg(tamanhoMaximo / (1024 * 1024));
        return recusa;
    }
    // At most tamanhoMaximo bytes are read, so a file that grew after the size check is cut there.
    return le(arquivo, file.read(tamanhoMaximo));
}

} // namespace Nfe
