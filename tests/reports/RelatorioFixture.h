#pragma once

// Shared by the report tests: a data module over a fresh database, the installation's
// parameter row, follow-up months, and the text of a PDF as pdftotext lays it out.

#include "TestDatabase.h"

#include "data/UDMPrincipal.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace fixture {

constexpr int aracaju = 2800308;
constexpr int lagarto = 2803500;

// A fresh database with the data module connected to it as the program-wide DMPrincipal.
class Banco {
public:
    Banco() : dm(std::make_unique<TDMPrincipal>())
    {
        DMPrincipal = dm.get();
        dm->DataModuleCreate(tdb.settings());
    }
    ~Banco()
    {
        dm.reset();
        DMPrincipal = nullptr;
    }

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

    // One month of a municipality of Sergipe in 2002; amounts in the order of the report's
    // columns: previous balance, federal, state, municipal, in kind, spent.
    void mes(int cidade, const QString &mes, const QList<double> &valores)
    {
        db().execute("insert into TB_MOVIMENTO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, "
                     "NU_MES_COMPET, VL_SALDO_ANTERIOR, VL_ALOC_FEDERAL, VL_ALOC_ESTADUAL, "
                     "VL_ALOC_MUNICIPAL, VL_ALOC_MED, VL_REC_GASTOS, SITUACAO) values ('2002', "
                     "'SE', :CIDADE, :MES, :SALDO, :FEDERAL, :ESTADUAL, :MUNICIPAL, :MED, "
                     ":GASTOS, '2')",
                     {{"CIDADE", cidade},
                      {"MES", mes},
                      {"SALDO", valores.value(0)},
                      {"FEDERAL", valores.value(1)},
                      {"ESTADUAL", valores.value(2)},
                      {"MUNICIPAL", valores.value(3)},
                      {"MED", valores.value(4)},
                      {"GASTOS", valores.value(5)}});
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

inline QString tamanhoDaPagina(const QString &pdf)
{
    static const QRegularExpression size("Page size:\\s+([^\\n]+)");
    return size.match(executa("pdfinfo", {pdf})).captured(1).trimmed();
}

} // namespace fixture
