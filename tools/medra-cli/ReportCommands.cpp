#include "Commands.h"
#include "GraficoCommands.h"

#include "data/UDMPrincipal.h"
#include "reports/TiposAquisicao.h"
#include "reports/URelAquisicaoDocumento.h"
#include "reports/URelAquisicaoFavorecido.h"
#include "reports/URelComparativo.h"
#include "reports/URelCompraElenco.h"
#include "reports/URelCompraMedTotal.h"
#include "reports/URelInadimplentes.h"
#include "reports/URelRecAlocGastos.h"
#include "reports/URelRecAnuaisPactuados.h"
#include "reports/uRelMedicamentosPactuados.h"

#include "reportengine/ReportFile.h"
#include "reportengine/ReportPdf.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The exit status of a run that found nothing to print, so that a script tells it from a
// failure (1) and from a mistaken command (2).
constexpr int nadaAImprimir = 3;

// What a report's selection is made of: a state with its municipalities and months, a state
// and a year, a state alone, or a year of every state (the charts).
enum class Selecao { MunicipiosEMeses, EstadoEAno, Estado, Ano };

// The reports the command prints, by name, with the options of their own; each makes its
// report from the selection.
struct Relatorio {
    QString nome;
    Selecao selecao;
    QString opcoes; // of its own, as its usage shows them
    QString exige; // the option it cannot go without
    std::function<std::unique_ptr<TFormRelModelo>(TDMPrincipal &, const SelecaoRelatorio &)> cria;
    // A report with a command line of its own prints itself.
    std::function<int(const QStringList &, QTextStream &, QTextStream &)> executa = {};
};

template<class Rel>
std::unique_ptr<TFormRelModelo> relatorioDe(TDMPrincipal &dm, const SelecaoRelatorio &s)
{
    return std::make_unique<Rel>(dm, s);
}

// As its window, which a municipal installation keeps on its own municipality.
template<class Rel>
std::unique_ptr<TFormRelModelo> doMunicipioInstalado(TDMPrincipal &dm,
                                                     const SelecaoRelatorio &selecao)
{
    SelecaoRelatorio s = selecao;
    Dataset &cidades = dm.TB_Cidade;
    if (dm.cidade() != 0 && cidades.locate(QStringLiteral("CO_SEQ_CIDADE"), dm.cidade())) {
        s.cidade = dm.cidade();
        s.nomeCidade = cidades.fieldByName(QStringLiteral("NO_CIDADE"))->asString();
    }
    return std::make_unique<Rel>(dm, s);
}

// A report of a query window's rows: the query lives as long as its report.
template<class Rel, class Qry>
std::unique_ptr<TFormRelModelo> relatorioDaConsulta(TDMPrincipal &dm,
                                                    const std::function<void(Qry &)> &abre)
{
    auto *consulta = new Qry(dm.IBDatabaseGeral);
    abre(*consulta);
    auto rel = std::make_unique<Rel>(dm, *consulta);
    consulta->setParent(rel.get());
    return rel;
}

const QList<Relatorio> &relatorios()
{
    static const QList<Relatorio> lista = {
        {QStringLiteral("recursos-alocados"),
         Selecao::MunicipiosEMeses,
         {},
         {},
         relatorioDe<TFormRelRecAlocGastos>},
        {QStringLiteral("inadimplentes"),
         Selecao::MunicipiosEMeses,
         {},
         {},
         relatorioDe<TFormRelInadimplentes>},
        {QStringLiteral("compra-elenco"),
         Selecao::MunicipiosEMeses,
         QStringLiteral("[--medicamento CODIGO]"),
         {},
         relatorioDe<TFormRelCompraElenco>},
        {QStringLiteral("comparativo"), Selecao::MunicipiosEMeses,
         QStringLiteral("--medicamento CODIGO"), QStringLiteral("--medicamento"),
         doMunicipioInstalado<TFormRelComparativo>},
        {QStringLiteral("compra-total"),
         Selecao::MunicipiosEMeses,
         {},
         {},
         relatorioDe<TFormRelCompraMedTotal>},
        {QStringLiteral("aquisicao-favorecido"), Selecao::MunicipiosEMeses,
         QStringLiteral("--favorecido 1-5|NOME"), QStringLiteral("--favorecido"),
         relatorioDe<TFormRelAquisicaoFavorecido>},
        {QStringLiteral("aquisicao-documento"), Selecao::MunicipiosEMeses,
         QStringLiteral("--documento N|E|D|G|NOME"), QStringLiteral("--documento"),
         relatorioDe<TFormRelAquisicaoDocumento>},
        {QStringLiteral("recursos-anuais"),
         Selecao::EstadoEAno,
         QStringLiteral("[--ano AAAA] (sem município nem meses)"),
         {},
         [](TDMPrincipal &dm, const SelecaoRelatorio &s) {
             auto rel = relatorioDaConsulta<TfrmRelRecAnuaisPactuados, QryRecAnuaisPactuados>(
                 dm, [&s](QryRecAnuaisPactuados &q) { q.abre(s.ano, s.uf); });
             // As in its window, printed only when it has rows.
             rel->RelModelo.setPrintIfEmpty(false);
             return rel;
         }},
        {QStringLiteral("elencos-pactuados"),
         Selecao::Estado,
         QStringLiteral("(sem município nem meses)"),
         {},
         [](TDMPrincipal &dm, const SelecaoRelatorio &s) {
             return relatorioDaConsulta<TfrmRelMedicamentosPactuados, QryElencoPactuado>(
                 dm, [&s](QryElencoPactuado &q) { q.abre(s.uf); });
         }},
        {QStringLiteral("grafico-fonte"), Selecao::Ano, usoGraficos(), {}, {}, graficoFonte},
        {QStringLiteral("grafico-aplicacao"),
         Selecao::Ano,
         usoGraficos(),
         {},
         {},
         graficoAplicacao},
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

const QString saidas = QStringLiteral("-o ARQUIVO.pdf|ARQUIVO.csv|ARQUIVO.xlsx");

QString usoRelatorio()
{
    QString uso = QStringLiteral(
                      "report NOME [--db CAMINHO] --uf UF [--municipio CODIGO,...|todos "
                      "[--um-por-municipio]] [--de MES] [--ate MES] %1\n"
                      "  ARQUIVO.csv dá as linhas e os totais como planilha (UTF-8, \";\", vírgula "
                      "decimal), ARQUIVO.xlsx como planilha do Excel.\n"
                      "  Sai com 3, sem gravar nada, quando a seleção não tem o que imprimir.\n"
                      "  NOME e opções próprias (meses de Janeiro a Dezembro quando omitidos):")
                      .arg(saidas);
    for (const Relatorio &r : relatorios())
        uso += QStringLiteral("\n    ") + (r.nome + QLatin1Char(' ') + r.opcoes).trimmed();
    return uso;
}

QString opcoesDaSelecao(Selecao selecao)
{
    switch (selecao) {
    case Selecao::MunicipiosEMeses:
        return QStringLiteral("--uf UF [--municipio CODIGO,...|todos [--um-por-municipio]] "
                              "[--de MES] [--ate MES]");
    case Selecao::EstadoEAno:
    case Selecao::Estado:
        return QStringLiteral("--uf UF");
    case Selecao::Ano:
        break;
    }
    return {};
}

// The usage of one report, with the options it takes and no other.
QString usoDe(const Relatorio &r)
{
    return QStringList {QStringLiteral("report"),   r.nome,   QStringLiteral("[--db CAMINHO]"),
                        opcoesDaSelecao(r.selecao), r.opcoes, saidas}
        .join(QLatin1Char(' '))
        .simplified();
}

// An option the report does not take (--municipio on a report of the whole state, months on
// a chart); empty when it takes every one given.
QString opcaoRecusada(const Relatorio &r, const QStringList &args)
{
    static const QRegularExpression opcao(QStringLiteral("--[a-z-]+"));
    QStringList aceitas {QStringLiteral("--db")};
    for (const QString &texto : {opcoesDaSelecao(r.selecao), r.opcoes})
        for (const QRegularExpressionMatch &m : opcao.globalMatch(texto))
            aceitas << m.captured();
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("-o"))
            ++i; // its value may be any name
        else if (args[i].startsWith(QLatin1String("--")) && !aceitas.contains(args[i]))
            return args[i];
    }
    return {};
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

// A municipality of the state's list by its 7-digit code or the 6-digit IBGE code of the
// exchange files; 0 when the state has none such.
int municipioPorCodigo(Dataset &cidades, const QString &codigo)
{
    bool numero = false;
    const int valor = codigo.trimmed().toInt(&numero);
    const int coluna = cidades.fieldByName(QStringLiteral("CO_SEQ_CIDADE"))->index();
    for (int row = 0; numero && row < cidades.recordCount(); ++row) {
        const int cidade = cidades.value(row, coluna).toInt();
        if (cidade == valor || (codigo.trimmed().size() == 6 && cidade / 10 == valor))
            return cidade;
    }
    return 0;
}

// The municipalities of --municipio: none, "todos" (every one of the state) or a comma list.
// Empty text when every one is of the state.
QString municipios(TDMPrincipal &dm, const QString &opcao, const QString &uf, QList<int> &lista)
{
    Dataset &cidades = dm.TB_Cidade;
    if (opcao.compare(QStringLiteral("todos"), Qt::CaseInsensitive) == 0) {
        const int coluna = cidades.fieldByName(QStringLiteral("CO_SEQ_CIDADE"))->index();
        for (int row = 0; row < cidades.recordCount(); ++row)
            lista << cidades.value(row, coluna).toInt();
        return {};
    }
    for (const QString &codigo : opcao.split(u',', Qt::SkipEmptyParts)) {
        const int cidade = municipioPorCodigo(cidades, codigo);
        if (!cidade)
            return QStringLiteral("o município %1 não é do estado %2").arg(codigo.trimmed(), uf);
        lista << cidade;
    }
    return {};
}

// The selection as the selection window would leave it, with the state list positioned on
// the chosen state. Empty text when it is valid.
QString seleciona(TDMPrincipal &dm, const QStringList &args, SelecaoRelatorio &selecao,
                  QList<int> &cidades)
{
    dm.TB_Parametro_TOLVE.open();
    if (dm.TB_Parametro_TOLVE.isEmpty())
        return QStringLiteral("os parâmetros do sistema não estão cadastrados");
    selecao.uf = optionValue(args, QStringLiteral("--uf")).toUpper();
    dm.TB_Unidade_Federacao.open();
    dm.TB_Cidade.open();
    if (!dm.TB_Unidade_Federacao.locate(QStringLiteral("CO_UF"), selecao.uf))
        return QStringLiteral("estado desconhecido: %1").arg(selecao.uf);
    return municipios(dm, optionValue(args, QStringLiteral("--municipio")), selecao.uf, cidades);
}

QString nomeDoMunicipio(TDMPrincipal &dm, int cidade)
{
    return dm.TB_Cidade.locate(QStringLiteral("CO_SEQ_CIDADE"), cidade)
        ? dm.TB_Cidade.fieldByName(QStringLiteral("NO_CIDADE"))->asString()
        : QString();
}

// The report of one municipality (or of none, cidade 0), with the municipality list on its
// row as the header prints it.
std::unique_ptr<TFormRelModelo> relatorioDoMunicipio(TDMPrincipal &dm, const Relatorio &r,
                                                     SelecaoRelatorio selecao, int cidade)
{
    selecao.cidade = cidade;
    if (cidade)
        selecao.nomeCidade = nomeDoMunicipio(dm, cidade);
    std::unique_ptr<TFormRelModelo> rel = r.cria(dm, selecao);
    rel->mostraSelecao(selecao);
    return rel;
}

bool ehPlanilha(const QString &arquivo)
{
    return arquivo.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
        || ReportSheet::isWorkbook(arquivo);
}

// The reports of the municipalities, one after the other, into one file: a PDF streamed page
// by page, or one table whose first column names the municipality when there are several.
// Empty text on success; nada tells that no municipality had anything to print.
QString gravaJuntos(TDMPrincipal &dm, const Relatorio &r, const SelecaoRelatorio &selecao,
                    const QList<int> &cidades, const QString &arquivo, bool &nada)
{
    nada = true;
    if (ehPlanilha(arquivo)) {
        ReportSheet juntos;
        const bool comMunicipio = cidades.size() > 1;
        for (int cidade : cidades) {
            const auto rel = relatorioDoMunicipio(dm, r, selecao, cidade);
            if (!rel->RelModelo.hasPages())
                continue;
            const ReportSheet tabela = rel->RelModelo.table();
            const QString nome = comMunicipio ? nomeDoMunicipio(dm, cidade) : QString();
            juntos.setTitle(tabela.title());
            // Each municipality's name is in its rows; the header names the state and months.
            juntos.setSelection(comMunicipio
                                    ? QStringList {QStringLiteral("Estado : ") + selecao.nomeUf,
                                                   rel->linhaPeriodo(selecao)}
                                    : tabela.selection());
            juntos.setHeader(comMunicipio
                                 ? QStringList {QStringLiteral("Município")} + tabela.header()
                                 : tabela.header());
            for (const ReportSheet::Row &linha : tabela.rows())
                juntos.addRow(comMunicipio ? QStringList {nome} + linha.cells : linha.cells,
                              linha.total);
            nada = false;
        }
        return nada ? QString() : juntos.save(arquivo);
    }
    const QString erro = ReportFile::write(arquivo, [&](QIODevice &device) {
        std::optional<ReportPdf> pdf;
        for (int cidade : cidades) {
            const auto rel = relatorioDoMunicipio(dm, r, selecao, cidade);
            Report &relatorio = rel->RelModelo;
            if (!relatorio.hasPages())
                continue;
            if (!pdf)
                pdf.emplace(device, relatorio.pageLayout(), relatorio.title());
            const bool gerado
                = relatorio.generate(pdf->pageLayout(), [&pdf](const ReportPage &pagina) {
                      return pdf->addPage(pagina);
                  });
            if (!gerado)
                return false;
        }
        nada = !pdf;
        return pdf && pdf->finish();
    });
    return nada ? QString() : erro;
}

// "rel.pdf" and 3550308 give "rel-3550308.pdf".
QString arquivoDoMunicipio(const QString &arquivo, int cidade)
{
    const QFileInfo info(arquivo);
    const QString sufixo = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + QString::number(cidade)
                               + sufixo);
}

// The kind of the option's text into the selection; false when the text names none.
bool escolheTipo(const QList<TipoAquisicao> &tipos, const QString &texto, SelecaoRelatorio &selecao)
{
    const TipoAquisicao *tipo = tipoAquisicao(tipos, texto);
    if (tipo) {
        selecao.tipo = tipo->codigo;
        selecao.nomeTipo = tipo->nome;
    }
    return tipo != nullptr;
}

// The options of a report's own, as its window would take them. Empty text when valid.
QString opcoesProprias(TDMPrincipal &dm, const Relatorio &r, const QStringList &args,
                       SelecaoRelatorio &selecao)
{
    static const QMap<QString, QString> informe
        = {{QStringLiteral("--medicamento"), QStringLiteral("Informe o Medicamento")},
           {QStringLiteral("--favorecido"), QStringLiteral("Informe o Tipo de Favorecido")},
           {QStringLiteral("--documento"), QStringLiteral("Informe o Tipo de Documento")}};
    if (!r.exige.isEmpty() && optionValue(args, r.exige).isEmpty())
        return informe.value(r.exige);
    selecao.ano = optionValue(args, QStringLiteral("--ano"), dm.anoCompetencia());
    if (!QRegularExpression(QStringLiteral("^\\d{4}$")).match(selecao.ano).hasMatch())
        return QStringLiteral("ano inválido: %1").arg(selecao.ano);
    selecao.nomeUf = dm.TB_Unidade_Federacao.fieldByName(QStringLiteral("NO_UF"))->asString();
    const QString medicamento = optionValue(args, QStringLiteral("--medicamento"));
    if (!medicamento.isEmpty()) {
        dm.Tb_Elenco_Minimo.open();
        if (!dm.Tb_Elenco_Minimo.locate(QStringLiteral("CO_SEQ_MEDICAMENTO"), medicamento.toInt()))
            return QStringLiteral("medicamento desconhecido: %1").arg(medicamento);
        selecao.medicamento = medicamento.toInt();
        selecao.nomeMedicamento
            = dm.Tb_Elenco_Minimo.fieldByName(QStringLiteral("DS_MEDICAMENTO"))->asString();
    }
    for (const auto &[opcao, tipos] :
         {std::pair {QStringLiteral("--favorecido"), &TiposDeFavorecido()},
          std::pair {QStringLiteral("--documento"), &TiposDeDocumento()}}) {
        const QString texto = optionValue(args, opcao);
        if (!texto.isEmpty() && !escolheTipo(*tipos, texto, selecao))
            return QStringLiteral("%1 desconhecido: %2").arg(opcao.mid(2), texto);
    }
    return {};
}

// One file for each municipality, named after it; nada tells that none had anything to print.
QString gravaUmPorMunicipio(TDMPrincipal &dm, const Relatorio &r, const SelecaoRelatorio &selecao,
                            const QList<int> &cidades, const QString &arquivo, QTextStream &out,
                            bool &nada)
{
    nada = true;
    for (int cidade : cidades) {
        const auto rel = relatorioDoMunicipio(dm, r, selecao, cidade);
        if (!rel->RelModelo.hasPages())
            continue;
        const QString destino = arquivoDoMunicipio(arquivo, cidade);
        const QString erro = ehPlanilha(arquivo) ? rel->RelModelo.writeSheet(destino)
                                                 : rel->RelModelo.writePdf(destino);
        if (!erro.isEmpty())
            return erro;
        out << "gravado: " << destino << "\n";
        nada = false;
    }
    return {};
}

// What is wrong with the months and the output name; empty text when they are valid.
QString confereSaida(const SelecaoRelatorio &selecao, const QString &arquivo)
{
    if (selecao.mesInicio > selecao.mesFim)
        return QStringLiteral("o mês inicial (%1) é depois do final (%2)")
            .arg(selecao.nomeMesInicio, selecao.nomeMesFim);
    if (arquivo.endsWith(QLatin1Char('/')) || QFileInfo(arquivo).isDir()
        || QFileInfo(arquivo).completeBaseName().isEmpty())
        return QStringLiteral("-o deve dar o nome de um arquivo, não de uma pasta: %1")
            .arg(arquivo);
    return {};
}

int imprime(const Relatorio &r, const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString arquivo = optionValue(args, QStringLiteral("-o"));
    SelecaoRelatorio selecao;
    selecao.mesInicio = mes(optionValue(args, QStringLiteral("--de"), QStringLiteral("1")));
    selecao.mesFim = mes(optionValue(args, QStringLiteral("--ate"), QStringLiteral("12")));
    if (arquivo.isEmpty() || optionValue(args, QStringLiteral("--uf")).isEmpty()
        || !selecao.mesInicio || !selecao.mesFim) {
        err << "uso: medra-cli " << usoDe(r) << "\n";
        return 2;
    }
    selecao.nomeMesInicio = NomesDosMeses().at(selecao.mesInicio - 1);
    selecao.nomeMesFim = NomesDosMeses().at(selecao.mesFim - 1);
    if (const QString erro = confereSaida(selecao, arquivo); !erro.isEmpty()) {
        err << "erro: " << erro << "\n";
        return 1;
    }

    TDMPrincipal dm;
    dm.DataModuleCreate(databaseOption(args));
    QList<int> cidades;
    QString erro = seleciona(dm, args, selecao, cidades);
    if (erro.isEmpty())
        erro = opcoesProprias(dm, r, args, selecao);
    if (!erro.isEmpty()) {
        err << "erro: " << erro << "\n";
        return 1;
    }
    if (cidades.isEmpty())
        cidades << 0;
    bool nada = true;
    const bool umPorMunicipio = args.contains(QStringLiteral("--um-por-municipio"));
    erro = umPorMunicipio ? gravaUmPorMunicipio(dm, r, selecao, cidades, arquivo, out, nada)
                          : gravaJuntos(dm, r, selecao, cidades, arquivo, nada);
    if (!erro.isEmpty()) {
        err << "erro: " << erro << "\n";
        return 1;
    }
    if (nada) {
        err << Report::nothingToPrint() << ": nenhum arquivo gravado";
        if (!umPorMunicipio && QFileInfo::exists(arquivo))
            err << "; " << arquivo << ", de antes, ficou como estava";
        err << "\n";
        return nadaAImprimir;
    }
    if (!umPorMunicipio)
        out << "gravado: " << arquivo << "\n";
    return 0;
}

int report(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.contains(QStringLiteral("--help"))) {
        out << "uso: medra-cli " << usoRelatorio() << "\n";
        return 0;
    }
    // "-o FILE" is the one short option; the report's name is what remains.
    QStringList resto = args;
    if (const qsizetype o = resto.indexOf(QStringLiteral("-o")); o >= 0)
        resto.remove(o, qMin<qsizetype>(2, resto.size() - o));
    const QStringList nomes = positionalArgs(resto, {QStringLiteral("--um-por-municipio")});
    const Relatorio *r = nomes.size() == 1 ? relatorio(nomes.first()) : nullptr;
    if (!r) {
        err << "uso: medra-cli " << usoRelatorio() << "\n";
        return 2;
    }
    if (const QString opcao = opcaoRecusada(*r, args); !opcao.isEmpty()) {
        err << "erro: o relatório " << r->nome << " não aceita a opção " << opcao << "\n"
            << "uso: medra-cli " << usoDe(*r) << "\n";
        return 2;
    }
    return r->executa ? r->executa(args, out, err) : imprime(*r, args, out, err);
}

const bool registered = registerCommand({QStringLiteral("report"), usoRelatorio(), report});

} // namespace
