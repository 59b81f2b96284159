/*
 * Runs a chart window without a screen to write its report. imprime validates --ano and -o, then
 * points the DMPrincipal and FormImprimeGrid globals at local objects for the run. It connects,
 * opens the window's query for the year and saves a spreadsheet or a PDF, chosen by the output's
 * extension. graficoFonte and graficoAplicacao differ only in which window they create.
 */
#include "GraficoCommands.h"

#include "Commands.h"

#include "data/UDMPrincipal.h"
#include "reports/UGraficoAplicacaoRecursos.h"
#include "reports/UGraficoFonteComprovacao.h"
#include "reports/UImprimeGrid.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <functional>
#include <memory>

namespace {

using CriaJanela = std::function<std::unique_ptr<JanelaGrafico>()>;

int imprime(const CriaJanela &cria, const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString ano = optionValue(args, QStringLiteral("--ano"));
    const QString arquivo = optionValue(args, QStringLiteral("-o"));
    static const QRegularExpression quatroDigitos(QStringLiteral("^\\d{4}$"));
    if (arquivo.isEmpty() || !quatroDigitos.match(ano).hasMatch()) {
        err << "uso: medra-cli report grafico-fonte|grafico-aplicacao " << usoGraficos() << "\n";
        return 2;
    }
    TDMPrincipal dm;
    DMPrincipal = &dm;
    TFormImprimeGrid impressao;
    FormImprimeGrid = &impressao;
    // The guard clears both globals on every return or exception. Being declared after dm and
    // impressao, it runs before those objects are destroyed.
    const auto semModulo = qScopeGuard([] {
        FormImprimeGrid = nullptr;
        DMPrincipal = nullptr;
    });
    dm.DataModuleCreate(databaseOption(args));
    const std::unique_ptr<JanelaGrafico> janela = cria();
    janela->abreConsulta(ano);
    // A .csv name in any case, or a name ReportSheet treats as a workbook, gets the grid as a
    // sheet; any other name gets a PDF.
    const bool planilha = arquivo.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
        || ReportSheet::isWorkbook(arquivo);
    const QString erro = planilha ? janela->gravaPlanilha(arquivo) : janela->gravaPdf(arquivo);
    if (!erro.isEmpty()) {
        err << "erro: " << erro << "\n";
        return 1;
    }
    out << "gravado: " << arquivo << "\n";
    return 0;
}

} // namespace

int graficoFonte(const QStringList &args, QTextStream &out, QTextStream &err)
{
    return imprime([] { return std::make_unique<TFormGraficoFonteComprovacao>(); }, args, out, err);
}

int graficoAplicacao(const QStringList &args, QTextStream &out, QTextStream &err)
{
    return imprime([] { return std::make_unique<TFormGraficoAplicacaoRecursos>(); }, args, out,
                   err);
}

QString usoGraficos()
{
    return QStringLiteral(
        "--ano AAAA (todos os estados, sem município nem meses; ARQUIVO.csv ou .xlsx: a grade)");
}
