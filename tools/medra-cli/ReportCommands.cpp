#include "Commands.h"
#include "GraficoCommands.h"

#include "data/UDMPrincipal.h"
#include "reports/URelRecAlocGastos.h"

#include <QScopeGuard>

#include <functional>
#include <memory>

namespace {

// The reports the command prints, by name; each makes its report from the selection.
struct Relatorio {
    QString nome;
    std::function<std::unique_ptr<TFormRelModelo2>(const SelecaoRelatorio &)> cria;
    // A report with options of its own prints itself.
    std::function<int(const QStringList &, QTextStream &, QTextStream &)> executa = {};
};

const QList<Relatorio> &relatorios()
{
    static const QList<Relatorio> lista = {
        {QStringLiteral("recursos-alocados"),
         [](const SelecaoRelatorio &s) { return std::make_unique<TFormRelRecAlocGastos>(s); }},
        {QStringLiteral("grafico-fonte"), {}, graficoFonte},
        {QStringLiteral("grafico-aplicacao"), {}, graficoAplicacao},
    };
    return lista;
}

const Relatorio *relatorio(const QString &nome)
{
    for (const Relatorio &r : relatorios()) {
        if (r.nome == nome)
            return &r;
    }
    return nullptr;
}

QString usoRelatorio()
{
    QStringList nomes;
    for (const Relatorio &r : relatorios()) {
        if (r.cria)
            nomes << r.nome;
    }
    return QStringLiteral("report %1 [--db CAMINHO] --uf UF [--municipio CODIGO] --de MES "
                          "--ate MES -o ARQUIVO.pdf\n  %2")
        .arg(nomes.join(QLatin1Char('|')), usoGraficos());
}

// A month by number ("3") or by name ("Março"); 0 when it is neither.
int mes(const QString &texto)
{
    bool numero = false;
    const int valor = texto.toInt(&numero);
    if (numero)
        return valor >= 1 && valor <= 12 ? valor : 0;
    for (int i = 0; i < NomesDosMeses().size(); ++i) {
        if (NomesDosMeses().at(i).compare(texto, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

// The selection as the selection window would leave it: the state and municipality lists
// positioned on the chosen rows, which the report header prints. Empty text when it is valid.
QString seleciona(TDMPrincipal &dm, const QStringList &args, SelecaoRelatorio &selecao)
{
    dm.TB_Parametro_TOLVE.open();
    if (dm.TB_Parametro_TOLVE.isEmpty())
        return QStringLiteral("os parâmetros do sistema não estão cadastrados");
    selecao.uf = optionValue(args, QStringLiteral("--uf")).toUpper();
    dm.TB_Unidade_Federacao.open();
    dm.TB_Cidade.open();
    if (!dm.TB_Unidade_Federacao.locate(QStringLiteral("CO_UF"), selecao.uf))
        return QStringLiteral("estado desconhecido: %1").arg(selecao.uf);
    const QString municipio = optionValue(args, QStringLiteral("--municipio"));
    if (!municipio.isEmpty()) {
        selecao.cidade = municipio.toInt();
        if (!dm.TB_Cidade.locate(QStringLiteral("CO_SEQ_CIDADE"), selecao.cidade))
            return QStringLiteral("o município %1 não é do estado %2").arg(municipio, selecao.uf);
        selecao.nomeCidade = dm.TB_Cidade.fieldByName(QStringLiteral("NO_CIDADE"))->asString();
    }
    return {};
}

int imprime(const Relatorio &r, const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString arquivo = optionValue(args, QStringLiteral("-o"));
    SelecaoRelatorio selecao;
    selecao.mesInicio = mes(optionValue(args, QStringLiteral("--de")));
    selecao.mesFim = mes(optionValue(args, QStringLiteral("--ate")));
    if (arquivo.isEmpty() || optionValue(args, QStringLiteral("--uf")).isEmpty()
        || !selecao.mesInicio || !selecao.mesFim) {
        err << "uso: medra-cli " << usoRelatorio() << "\n";
        return 2;
    }
    selecao.nomeMesInicio = NomesDosMeses().at(selecao.mesInicio - 1);
    selecao.nomeMesFim = NomesDosMeses().at(selecao.mesFim - 1);

    TDMPrincipal dm;
    DMPrincipal = &dm;
    const auto semModulo = qScopeGuard([] { DMPrincipal = nullptr; });
    dm.DataModuleCreate(databaseOption(args));
    if (const QString erro = seleciona(dm, args, selecao); !erro.isEmpty()) {
        err << "erro: " << erro << "\n";
        return 1;
    }
    const std::unique_ptr<TFormRelModelo2> rel = r.cria(selecao);
    rel->mostraSelecao(selecao);
    if (!rel->RelModelo.hasPages()) {
        out << "Nada a imprimir na seleção: nenhum arquivo gravado\n";
        return 0;
    }
    if (!rel->RelModelo.printToPdf(arquivo)) {
        err << "erro: não foi possível gravar " << arquivo << "\n";
        return 1;
    }
    out << "gravado: " << arquivo << "\n";
    return 0;
}

int report(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // "-o FILE" is the one short option; the report's name is what remains.
    QStringList resto = args;
    if (const qsizetype o = resto.indexOf(QStringLiteral("-o")); o >= 0)
        resto.remove(o, qMin<qsizetype>(2, resto.size() - o));
    const QStringList nomes = positionalArgs(resto);
    const Relatorio *r = nomes.size() == 1 ? relatorio(nomes.first()) : nullptr;
    if (!r) {
        err << "uso: medra-cli " << usoRelatorio() << "\n";
        return 2;
    }
    return r->executa ? r->executa(args, out, err) : imprime(*r, args, out, err);
}

const bool registered = registerCommand({QStringLiteral("report"), usoRelatorio(), report});

} // namespace
