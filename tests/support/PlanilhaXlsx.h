#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace fixture {

// A workbook's first sheet as a reader of the file format sees it, read with unzip and an XML
// parser of its own: every cell by its address ("B7") with its type ("s" a text of the shared
// list, "n" a number, "str" a formula's text), its value (the text itself for a text), the
// number format of its style ("General" when none), whether that style is bold, and whether
// it holds a formula.
struct CelulaXlsx {
    QString tipo;
    QString valor;
    QString formato;
    bool negrito = false;
    bool formula = false;
};

class PlanilhaXlsx {
public:
    explicit PlanilhaXlsx(const QString &arquivo)
    {
        const QStringList textos = leTextos(parte(arquivo, "xl/sharedStrings.xml"));
        leEstilos(parte(arquivo, "xl/styles.xml"));
        leCelulas(parte(arquivo, "xl/worksheets/sheet1.xml"), textos);
    }

    QMap<QString, CelulaXlsx> celulas;

    CelulaXlsx operator[](const QString &endereco) const { return celulas.value(endereco); }
    // The address of the first cell holding the text; empty when none does.
    QString ondeEsta(const QString &texto) const
    {
        for (auto c = celulas.cbegin(); c != celulas.cend(); ++c)
            if (c->tipo == "s" && c->valor == texto)
                return c.key();
        return {};
    }
    // The row number and the column letter of an address.
    static int linha(const QString &endereco)
    {
        return endereco.mid(coluna(endereco).size()).toInt();
    }
    static QString coluna(const QString &endereco)
    {
        qsizetype i = 0;
        while (i < endereco.size() && endereco[i].isLetter())
            ++i;
        return endereco.left(i);
    }

private:
    static QByteArray parte(const QString &arquivo, const char *nome)
    {
        QProcess unzip;
        unzip.start("unzip", {"-p", arquivo, nome});
        if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
            qFatal("unzip -p %s %s failed", qPrintable(arquivo), nome);
        return unzip.readAllStandardOutput();
    }

    static QStringList leTextos(const QByteArray &xml)
    {
        QStringList textos;
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() && r.name() == u"si")
                textos << QString();
            else if (r.isStartElement() && r.name() == u"t")
                textos.last() += r.readElementText();
        }
        return textos;
    }

    void leEstilos(const QByteArray &xml)
    {
        QMap<QString, QString> formatos {{"0", "General"}, {"14", "mm-dd-yy"}};
        QList<bool> fontesNegritas;
        QXmlStreamReader r(xml);
        QString secao;
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            const auto nome = r.name();
            const auto at = r.attributes();
            if (nome == u"fonts" || nome == u"cellXfs" || nome == u"cellStyleXfs")
                secao = nome.toString();
            else if (nome == u"numFmt")
                formatos[at.value("numFmtId").toString()] = at.value("formatCode").toString();
            else if (nome == u"font" && secao == "fonts")
                fontesNegritas << false;
            else if (nome == u"b" && secao == "fonts")
                fontesNegritas.last() = true;
            else if (nome == u"xf" && secao == "cellXfs")
                m_estilos << qMakePair(formatos.value(at.value("numFmtId").toString(), "?"),
                                       fontesNegritas.value(at.value("fontId").toInt()));
        }
    }

    void leCelulas(const QByteArray &xml, const QStringList &textos)
    {
        QXmlStreamReader r(xml);
        QString endereco;
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            if (r.name() == u"c") {
                endereco = r.attributes().value("r").toString();
                CelulaXlsx &c = celulas[endereco];
                c.tipo = r.attributes().value("t").toString();
                if (c.tipo.isEmpty())
                    c.tipo = "n";
                const auto estilo = m_estilos.value(r.attributes().value("s").toInt(),
                                                    qMakePair(QString("General"), false));
                c.formato = estilo.first;
                c.negrito = estilo.second;
            } else if (r.name() == u"f") {
                celulas[endereco].formula = true;
            } else if (r.name() == u"v") {
                CelulaXlsx &c = celulas[endereco];
                c.valor = r.readElementText();
                if (c.tipo == "s")
                    c.valor = textos.value(c.valor.toInt());
            }
        }
    }

    QList<QPair<QString, bool>> m_estilos;
};

} // namespace fixture
