/*
 * Provides the `critica` and `painel` commands, which register themselves when the program starts.
 * Both run through `executa`. It strips `-o` and its file name from the arguments and checks the
 * usage. It then opens the database, and `anoEEstado` checks the year and the state before the
 * command's own body runs. `critica` lists each failed check and exits with 1 when there is any
 * failure. `painel` prints a month matrix, or with `-o` writes a spreadsheet or PDF through
 * `grava`, which picks the format by extension.
 */
#include "Commands.h"

#include "data/DbErrorText.h"
#include "data/UDMPrincipal.h"
#include "reportengine/ReportSheet.h"
#include "reports/CriticaDados.h"
#include "reports/PainelConsolidacao.h"
#include "reports/URelPainel.h"

#include <QRegularExpression>

namespace {

// The year and state of the options, the state by default the installation's own. Empty
// text when they are valid.
QString anoEEstado(TDMPrincipal &dm, const QStringList &args, QString &ano, QString &uf)
{
    ano = optionValue(args, QStringLiteral("--ano"));
    // Only exactly four digits pass, so "24" or "20245" return this message instead of reaching
    // the queries.
    if (!QRegularExpression(QStringLiteral("^\\d{4}$")).match(ano).hasMatch())
        return QStringLiteral("ano inválido: %1 (quatro dígitos)").arg(ano);
    // The parameter table is opened before `dm.uf()` is read as the `--uf` fallback. When neither
    // gives a state, `uf` stays empty and the next check reports it.
    dm.TB_Parametro_TOLVE.open();
    uf = optionValue(args, QStringLiteral("--uf"), dm.uf()).toUpper();
    if (uf.isEmpty())
        return QStringLiteral("informe o estado com --uf: os parâmetros do sistema não estão "
                              "cadastrados");
    // Counting rows for the upper-cased code keeps an unknown code such as "--uf xx" from reaching
    // the reports. Zero rows means unknown.
    if (dm.IBDatabaseGeral
            .selectValue(QStringLiteral("select count(*) from TB_UNIDADE_FEDERACAO "
                                        "where CO_UF = :UF"),
                         {{QStringLiteral("UF"), uf}})
            .toInt()
        == 0)
        return QStringLiteral("estado desconhecido: %1").arg(uf);
    return {};
}

// Writes the file -o names, as its extension says, and tells how it went: 0 when written.
int grava(const QString &arquivo, const ReportSheet &planilha, TFormRelModelo &relatorio,
          QTextStream &out, QTextStream &err)
{
    QString erro;
    // Spreadsheet names are tested first. Any other name that is not `.pdf` is refused, so the
    // report is printed only for a PDF.
    if (arquivo.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
        || ReportSheet::isWorkbook(arquivo))
        erro = planilha.save(arquivo);
    else if (!arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        erro = QStringLiteral("o arquivo deve terminar em .csv, .xlsx ou .pdf: %1").arg(arquivo);
    else if (!relatorio.RelModelo.printToPdf(arquivo))
        erro = QStringLiteral("não foi possível gravar %1").arg(arquivo);
    if (!erro.isEmpty()) {
        err << "erro: " << erro << "\n";
        return 1;
    }
    out << "gravado: " << arquivo << "\n";
    return 0;
}

using Executa = std::function<int(TDMPrincipal &, const QString &ano, const QString &uf,
                                  const QString &arquivo, QTextStream &out, QTextStream &err)>;

int executa(const QStringList &args, QTextStream &out, QTextStream &err, const QString &uso,
            const Executa &corpo)
{
    QStringList resto = args;
    // Only the first `-o` is taken, together with the word after it.
    const qsizetype o = resto.indexOf(QStringLiteral("-o"));
    const QString arquivo = o >= 0 ? resto.value(o + 1) : QString();
    // `qMin` handles `-o` given last: for five arguments with `-o` at index 4, one element is
    // removed and `arquivo` stays empty, which the next check turns into usage status 2.
    if (o >= 0)
        resto.remove(o, qMin<qsizetype>(2, resto.size() - o));
    // Any word left after `-o` is removed counts as a stray positional and is misuse. Here `--ano`
    // is only required to be present; its format is checked in `anoEEstado` after the database
    // opens.
    if (!positionalArgs(resto).isEmpty() || (o >= 0 && arquivo.isEmpty())
        || optionValue(args, QStringLiteral("--ano")).isEmpty()) {
        err << "uso: medra-cli " << uso << "\n";
        return 2;
    }
    TDMPrincipal dm;
    try {
        dm.DataModuleCreate(databaseOption(args));
        QString ano;
        QString uf;
        if (const QString erro = anoEEstado(dm, args, ano, uf); !erro.isEmpty()) {
            err << "erro: " << erro << "\n";
            return 1;
        }
        // The body's return value is the command's exit status.
        return corpo(dm, ano, uf, arquivo, out, err);
    } catch (const DbError &e) {
        err << "erro: " << dbErrorText(e) << "\n";
        return 1;
    }
}

QString valor(const std::optional<double> &v)
{
    // An absent value prints as empty text rather than zero.
    return v ? ReportSheet::number(*v) : QString();
}

const QString usoCritica = QStringLiteral(
    "critica --ano AAAA [--uf UF] [--db CAMINHO] [-o ARQUIVO.pdf|ARQUIVO.csv|ARQUIVO.xlsx]   "
    "(termina com 1 quando há falha)");

int critica(const QStringList &args, QTextStream &out, QTextStream &err)
{
    return executa(
        args, out, err, usoCritica,
        [](TDMPrincipal &dm, const QString &ano, const QString &uf, const QString &arquivo,
           QTextStream &out, QTextStream &err) {
            const QList<Critica::Falha> falhas = Critica::critica(dm.IBDatabaseGeral, ano, uf);
            for (const Critica::Falha &f : falhas)
                out << f.municipio << " (" << f.cidade << "), mês " << f.mes << ": "
                    << Critica::nomeRegra(f.regra)
                    << (f.detalhe.isEmpty() ? QString() : ": " + f.detalhe)
                    << (f.valor ? "; valor " + valor(f.valor) : QString())
                    << (f.esperado ? "; esperado " + valor(f.esperado) : QString()) << "\n";
            out << "Crítica de " << uf << " " << ano << ": " << falhas.size() << " falhas.\n";
            if (!arquivo.isEmpty()) {
                TFormRelCritica relatorio(dm, ano, uf, falhas);
                if (grava(arquivo, Critica::tabela(falhas, ano, uf), relatorio, out, err))
                    return 1;
            }
            // The status is 1 whenever there are failures, even after the file was written. So 1
            // means either a failure was found or the file could not be written.
            return falhas.isEmpty() ? 0 : 1;
        });
}

const QString usoPainel = QStringLiteral(
    "painel --ano AAAA [--uf UF] [--db CAMINHO] [-o ARQUIVO.csv|ARQUIVO.xlsx|ARQUIVO.pdf]");

void imprimeMatriz(const Painel::Dados &dados, QTextStream &out)
{
    for (const Painel::Linha &l : dados.linhas) {
        // Names are cut to 32 characters (third argument `true`) so the month columns line up.
        // Cells are padded to 11 but never cut.
        out << l.municipio.leftJustified(32, QLatin1Char(' '), true);
        for (const Painel::Celula &c : l.meses)
            out << Painel::textoCurto(c).leftJustified(11);
        // Each row ends with its count of months received.
        out << " " << l.mesesRecebidos() << "\n";
    }
    out << QStringLiteral("Recebidos no mês:").leftJustified(32);
    for (int n : dados.recebidosNoMes())
        out << QString::number(n).leftJustified(11);
    out << "\n"
        << dados.linhas.size() << " municípios; recebido R$ "
        << ReportSheet::number(dados.recebido()) << ", gasto R$ "
        << ReportSheet::number(dados.gasto()) << "; " << dados.falhas.size()
        << " falhas na crítica.\n";
}

int painel(const QStringList &args, QTextStream &out, QTextStream &err)
{
    return executa(args, out, err, usoPainel,
                   [](TDMPrincipal &dm, const QString &ano, const QString &uf,
                      const QString &arquivo, QTextStream &out, QTextStream &err) {
                       const Painel::Dados dados = Painel::carrega(dm.IBDatabaseGeral, ano, uf);
                       // Without `-o` the matrix goes to the output and the command exits with 0.
                       // With it, the exit status is that of `grava`.
                       if (arquivo.isEmpty()) {
                           imprimeMatriz(dados, out);
                           return 0;
                       }
                       TFormRelPainel relatorio(dm, dados);
                       return grava(arquivo, Painel::tabela(dados), relatorio, out, err);
                   });
}

// Registration happens at static initialization, before `main` looks the name up. Because
// `registerCommand` returns true, the `&&` evaluates both calls.
const bool registered = registerCommand({QStringLiteral("critica"), usoCritica, critica})
    && registerCommand({QStringLiteral("painel"), usoPainel, painel});

} // namespace
