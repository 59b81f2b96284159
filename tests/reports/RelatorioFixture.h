#pragma once

// Shared by the report tests: a data module over a fresh database, the installation's
// parameter row, follow-up months with their medicines and documents, yearly incentives,
// the selection a window leaves, and the text of a PDF as pdftotext lays it out.

#include "TestDatabase.h"

#include "data/UDMPrincipal.h"
#include "reports/URelModelo2.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace fixture {

constexpr int aracaju = 2800308;
constexpr int lagarto = 2803500;
constexpr int estancia = 2802106;

// Medicines of the reference list: two of the minimum list, one other.
constexpr int albendazol = 8; // "Albendazol 400 mg comprimido mastigável"
constexpr int alopurinol = 10; // "Alopurinol 100 mg comprimido"
constexpr int alendronato = 9; // "Alendronato de sódio 70 mg comprimido", not minimum

// A fresh database with a data module connected to it.
class Banco {
public:
    Banco() : dm(std::make_unique<TDMPrincipal>()) { dm->DataModuleCreate(tdb.settings()); }

    Database &db() { return dm->IBDatabaseGeral; }

    // The installation's parameter row, with its report heading lines; year 2002.
    void parametros(const QString &uf, int cidade)
    {
        db().execute("insert into TB_PARAMETRO_MEDRA (SG_SISTEMA, NO_SISTEMA, DS_CABECALHO1, "
                     "DS_CABECALHO2, DS_CABECALHO3, NU_ANO_COMPET, CO_UF, CO_CIDADE) values "
                     "('MEDRA', 'Sistema de Acompanhamento da Assistência Farmacêutica Básica', "
                     "'MINISTÉRIO DA SAÚDE', 'SECRETARIA DE POLÍTICAS DE SAÚDE', "
                     "'DEPARTAMENTO DE ATENÇÃO BÁSICA', '2002', :UF, :CIDADE)",
                     {{"UF", uf}, {"CIDADE", cidade}});
    }

    // One month of a municipality of Sergipe in 2002; amounts: previous balance, federal,
    // state, municipal, in kind, spent and, if given, the income of the invested funds.
    void mes(int cidade, const QString &mes, const QList<double> &valores)
    {
        db().execute("insert into TB_MOVIMENTO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                     "NU_MES_COMPET, VL_SALDO_ANTERIOR, VL_ALOC_FEDERAL, VL_ALOC_ESTADUAL, "
                     "VL_ALOC_MUNICIPAL, VL_ALOC_MED, VL_REC_GASTOS, VL_RENDIMENTOS_APLICADOS, "
                     "SITUACAO) values ('2002', 'SE', :CIDADE, :MES, :SALDO, :FEDERAL, "
                     ":ESTADUAL, :MUNICIPAL, :MED, :GASTOS, :RENDIMENTOS, '2')",
                     {{"CIDADE", cidade},
                      {"MES", mes},
                      {"SALDO", valores.value(0)},
                      {"FEDERAL", valores.value(1)},
                      {"ESTADUAL", valores.value(2)},
                      {"MUNICIPAL", valores.value(3)},
                      {"MED", valores.value(4)},
                      {"GASTOS", valores.value(5)},
                      {"RENDIMENTOS", valores.value(6)}});
    }

    // A municipality's yearly incentive of 2002 in Sergipe.
    void incentivo(int cidade, double federal, double estadual, double municipal)
    {
        db().execute("insert into TB_TOTAL_INCENTIVO_ANUAL (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                     "VL_FEDERAL, VL_ESTADUAL, VL_MUNICIPAL) values ('2002', 'SE', :C, :F, :E, "
                     ":M)",
                     {{"C", cidade}, {"F", federal}, {"E", estadual}, {"M", municipal}});
    }

    // A municipality's pactuation of 2002 in Sergipe.
    void pactuacao(int cidade, const QString &forma)
    {
        db().execute("insert into TB_CIDADE_PACTUACAO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                     "CO_FORMA_PACTUACAO) values ('2002', 'SE', :C, :F)",
                     {{"C", cidade}, {"F", forma}});
    }

    // A medicine bought in a month of 2002 in Sergipe.
    void compra(int cidade, const QString &mes, int medicamento, int quantidade, double unitario)
    {
        db().execute("insert into TB_EXECUCAO_FISICA_MUNICIPIO (NU_ANO_COMPET, CO_UF, "
                     "CO_CIDADE, NU_MES_COMPET, CO_SEQ_MEDICAMENTO, QT_MEDICAMENTO, "
                     "VL_UNITARIO, VL_TOTAL, ST_ORIGEM) values ('2002', 'SE', :C, :M, :MED, :Q, "
                     ":U, :T, '1')",
                     {{"C", cidade},
                      {"M", mes},
                      {"MED", medicamento},
                      {"Q", quantidade},
                      {"U", unitario},
                      {"T", quantidade * unitario}});
    }

    // A proof document of a month of 2002 in Sergipe.
    void documento(int cidade, const QString &mes, const QString &tipoDoc,
                   const QString &tipoFavorecido, const QString &numero, const QDate &data,
                   double valor, const QString &favorecido = "13937032000160")
    {
        db().execute("insert into TB_FONTE_COMPROVACAO_MUNICIPIO (NU_ANO_COMPET, CO_UF, "
                     "CO_CIDADE, NU_MES_COMPET, ST_TIPO_DOC, NU_FAVORECIDO, NR_NUMERO_DOC, "
                     "ST_TIPO_FAVORECIDO, DT_DOC, VL_DOC) values ('2002', 'SE', :C, :M, :TD, "
                     ":F, :N, :TF, :D, :V)",
                     {{"C", cidade},
                      {"F", favorecido},
                      {"M", mes},
                      {"TD", tipoDoc},
                      {"N", numero},
                      {"TF", tipoFavorecido},
                      {"D", data},
                      {"V", valor}});
    }

    // The month's value of other pactuated medicines, as the follow-up window stores it.
    void outrosPactuados(int cidade, const QString &mes, double valor)
    {
        db().execute("update TB_MOVIMENTO_MUNICIPIO set VL_TOT_OUTROS_PACTUADA = :V where "
                     "NU_ANO_COMPET = '2002' and CO_UF = 'SE' and CO_CIDADE = :C and "
                     "NU_MES_COMPET = :M",
                     {{"V", valor}, {"C", cidade}, {"M", mes}});
    }

    // A selection of Sergipe with the state and municipality lists positioned as the selection
    // window leaves them.
    SelecaoRelatorio selecao(int cidade, int inicio = 1, int fim = 12)
    {
        dm->TB_Unidade_Federacao.open();
        dm->TB_Cidade.open();
        dm->TB_Unidade_Federacao.locate("CO_UF", "SE");
        SelecaoRelatorio s;
        s.uf = "SE";
        s.nomeUf = "Sergipe";
        if (cidade && dm->TB_Cidade.locate("CO_SEQ_CIDADE", cidade)) {
            s.cidade = cidade;
            s.nomeCidade = dm->TB_Cidade.fieldByName("NO_CIDADE")->asString();
        }
        s.mesInicio = inicio;
        s.mesFim = fim;
        s.nomeMesInicio = NomesDosMeses().at(inicio - 1);
        s.nomeMesFim = NomesDosMeses().at(fim - 1);
        return s;
    }

    // The first column of a query's rows.
    QVariantList coluna(const QString &sql)
    {
        Transaction tx(db(), Transaction::ReadOnly);
        Statement statement(db(), sql);
        statement.execute(tx);
        QVariantList valores;
        while (statement.next())
            valores << statement.value(0);
        tx.commit();
        return valores;
    }

    TestDatabase tdb;
    std::unique_ptr<TDMPrincipal> dm;
};

inline QString executa(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of each page of a PDF.
inline QStringList paginas(const QString &pdf)
{
    QStringList pages = executa("pdftotext", {"-layout", pdf, "-"}).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The words of a line, as pdftotext separates them by runs of blanks.
inline QStringList colunas(const QString &linha)
{
    static const QRegularExpression blanks("\\s{2,}");
    return linha.trimmed().split(blanks, Qt::SkipEmptyParts);
}

// A report with its selection in the header, printed to a PDF; its pages as text, none when it
// printed nothing.
inline QStringList imprime(TFormRelModelo &rel, const SelecaoRelatorio &s, const QString &pdf)
{
    rel.mostraSelecao(s);
    rel.RelModelo.setTimestamp(QDateTime(QDate(2002, 6, 3), QTime(9, 15, 42)));
    QFile::remove(pdf);
    return rel.RelModelo.printToPdf(pdf) ? paginas(pdf) : QStringList();
}

// The lines of a page whose words, as pdftotext separates them, start with the text.
inline QList<QStringList> linhasCom(const QString &pagina, const QString &inicio)
{
    QList<QStringList> linhas;
    for (const QString &linha : pagina.split('\n')) {
        const QStringList c = colunas(linha);
        if (!c.isEmpty() && c.first().startsWith(inicio))
            linhas << c;
    }
    return linhas;
}

inline QString tamanhoDaPagina(const QString &pdf)
{
    static const QRegularExpression size("Page size:\\s+([^\\n]+)");
    return size.match(executa("pdfinfo", {pdf})).captured(1).trimmed();
}

} // namespace fixture
