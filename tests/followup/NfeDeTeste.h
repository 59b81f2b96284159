/*
 * Builds NF-e XML documents for tests from plain string fields, so each value appears in the XML
 * exactly as written. NfeDeTeste holds the invoice header and a list of ItemDeTeste. xml() turns
 * each item into a det element and uses the 44-character access key from chave(). It then either
 * wraps the NFe in nfeProc with a protocol or returns it bare, as UTF-8. grava writes that XML
 * into a file.
 */
#pragma once

#include <QFile>
#include <QList>
#include <QString>

// Electronic invoices written for the tests from the public national layout 4.00: an
// authorised invoice (nfeProc) or a bare one, with the fields the follow-up reads and a few it
// does not, as a supplier's system writes them.
struct ItemDeTeste {
    QString codigo;
    QString descricao;
    // Item values are text with the decimal places the layout shows, inserted as they stand.
    QString quantidade = QStringLiteral("1.0000");
    QString unitario = QStringLiteral("10.0000000000");
    QString valor = QStringLiteral("10.00");
    QString gtin = QStringLiteral("SEM GTIN");
    QString unidade = QStringLiteral("CX");
};

struct NfeDeTeste {
    QString cnpj = QStringLiteral("11222333000181");
    QString nome = QStringLiteral("Distribuidora de Medicamentos Sergipe Ltda");
    QString numero = QStringLiteral("1001");
    QString emissao = QStringLiteral("2003-01-15T10:30:00-03:00");
    QString valor = QStringLiteral("10.00");
    QList<ItemDeTeste> itens;
    bool autorizada = true; // inside nfeProc with its authorisation
    // "100" gives the authorised reason text; any other value gives the denied one.
    QString situacao = QStringLiteral("100");
    QString ambiente = QStringLiteral("1");
    QString emitente; // replaces <CNPJ>...</CNPJ> of emit when set

    // cUF, year and month, CNPJ, model, series, number, kind of issue, code, check digit.
    QString chave() const
    {
        // Example with the defaults: 28, then 03 and 01 from 2003-01-15, the 14-digit CNPJ, 55001,
        // 000001001, 112345678, and 1 from 1001 % 10, which comes to 44 characters in all.
        return QStringLiteral("28") + emissao.mid(2, 2) + emissao.mid(5, 2) + cnpj
            + QStringLiteral("55001") + numero.rightJustified(9, u'0') + QStringLiteral("112345678")
            + QString::number(numero.toInt() % 10);
    }

    QByteArray xml() const
    {
        QString det;
        for (int i = 0; i < itens.size(); ++i) {
            const ItemDeTeste &it = itens.at(i);
            // The one-argument arg fills %1 with the item number, counting from 1. The
            // multi-argument arg then fills %2 to %8 in one pass, and the template reuses gtin,
            // unit, quantity and unit value for the taxable fields.
            det += QStringLiteral(
                       "<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>%3</cEAN>"
                       "<xProd>%4</xProd><NCM>30049099</NCM><CFOP>5102</CFOP><uCom>%5</uCom>"
                       "<qCom>%6</qCom><vUnCom>%7</vUnCom><vProd>%8</vProd><cEANTrib>%3"
                       "</cEANTrib><uTrib>%5</uTrib><qTrib>%6</qTrib><vUnTrib>%7</vUnTrib>"
                       "<indTot>1</indTot></prod><imposto><ICMS><ICMS40><orig>0</orig>"
                       "<CST>40</CST></ICMS40></ICMS></imposto></det>")
                       .arg(i + 1)
                       .arg(it.codigo, it.gtin, it.descricao, it.unidade, it.quantidade,
                            it.unitario, it.valor);
        }
        // emitente replaces the whole CNPJ element, so a test supplies the complete markup.
        const QString identificacao
            = emitente.isEmpty() ? QStringLiteral("<CNPJ>%1</CNPJ>").arg(cnpj) : emitente;
        const QString nfe
            = QStringLiteral(
                  "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" "
                  "Id=\"NFe%1\"><ide><cUF>28</cUF><cNF>12345678</cNF><natOp>Venda</natOp>"
                  "<mod>55</mod><serie>1</serie><nNF>%2</nNF><dhEmi>%3</dhEmi><tpNF>1</tpNF>"
                  "<tpAmb>%4</tpAmb></ide><emit>%5<xNome>%6</xNome><enderEmit><xMun>Aracaju"
                  "</xMun><UF>SE</UF></enderEmit></emit><dest><CNPJ>13128780000100</CNPJ>"
                  "<xNome>Secretaria Municipal de Saude</xNome></dest>%7<total><ICMSTot>"
                  "<vBC>0.00</vBC><vProd>%8</vProd><vNF>%8</vNF></ICMSTot></total>"
                  "<transp><modFrete>9</modFrete></transp></infNFe></NFe>")
                  .arg(chave(), numero, emissao, ambiente, identificacao, nome, det, valor);
        // A bare invoice keeps the XML declaration but has no protocol.
        if (!autorizada)
            return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + nfe).toUtf8();
        // The protocol repeats the key, uses the issue time as the receipt time and always has
        // tpAmb 1, whatever ambiente holds.
        return QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                   "xmlns=\"http://www.portalfiscal.inf.br/nfe\">%1<protNFe versao=\"4.00\">"
                   "<infProt><tpAmb>1</tpAmb><chNFe>%2</chNFe><dhRecbto>%3</dhRecbto>"
                   "<nProt>128030000012345</nProt><cStat>%4</cStat><xMotivo>%5</xMotivo>"
                   "</infProt></protNFe></nfeProc>")
            .arg(nfe, chave(), emissao, situacao,
                 situacao == u"100" ? QStringLiteral("Autorizado o uso da NF-e")
                                    : QStringLiteral("Uso Denegado"))
            .toUtf8();
    }

    // Written into dir as name; the file's path.
    QString grava(const QString &dir, const QString &name) const
    {
        const QString path = dir + u'/' + name;
        QFile file(path);
        // If the file cannot be opened nothing is written, but the path is returned all the same.
        if (file.open(QIODevice::WriteOnly))
            file.write(xml());
        return path;
    }
};
