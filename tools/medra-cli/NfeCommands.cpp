/*
 * Registers nfe and nfe-associa. nfe reads NF-e XML files, prepares them against the
 * installation's open month and records them as purchases. nfe-associa links a supplier's product
 * code to a state medicine, or to outside the list, with a unit factor. Usage faults throw
 * UsageError, and both commands are wrapped so an ExchangeError becomes an error line and exit 1.
 * When nfe is refused, it prints a ready-made nfe-associa command for each unlinked product.
 */
#include "Commands.h"

#include "data/Codigos.h"
#include "data/SchemaUpgrade.h"
#include "data/Valores.h"
#include "exchange/ExchangeError.h"
#include "exchange/Intercambio.h"
#include "followup/ImportacaoNfe.h"

#include <QRegularExpression>

namespace {

const QString usoNfe
    = QStringLiteral("nfe ARQUIVO.xml... [--db CAMINHO] [--origem estado|municipio]");
const QString usoAssocia = QStringLiteral(
    "nfe-associa CNPJ CODIGO MEDICAMENTO|fora-do-elenco [--fator N] [--db CAMINHO]");

Movimento::ChaveMes instalacao(Database &db)
{
    const Instalacao i = Instalacao::ler(db);
    // The installation's year, state and city with month 0; nfe uses this key to look for the open
    // month.
    return {i.ano, i.uf, i.cidade, 0};
}

QString reais(double valor)
{
    return QStringLiteral("R$ ") + Valores::mostraValor(valor, 2);
}

char origem(const QStringList &args, const Movimento::ChaveMes &instalacao)
{
    // A nonzero city marks a municipal installation, whose default origin is municipio. A state
    // installation defaults to estado and refuses municipio, so --origem municipio with city 0
    // throws the state-installation message.
    const bool municipal = instalacao.cidade != 0;
    const QString origem
        = optionValue(args, QStringLiteral("--origem"),
                      municipal ? QStringLiteral("municipio") : QStringLiteral("estado"));
    if (origem == u"estado")
        return OrigemCompra::Estado;
    if (origem == u"municipio" && municipal)
        return OrigemCompra::Municipio;
    throw UsageError(municipal ? QStringLiteral("--origem é estado ou municipio")
                               : QStringLiteral("numa instalação estadual a origem é estado"));
}

void mostra(const Nfe::Importacao &i, QTextStream &out)
{
    int foraDaLista = 0;
    // Lines associated outside the list, meaning an association with no medicine, are counted
    // apart and left out of the medicine count.
    for (const Nfe::Linha &l : i.linhas)
        foraDaLista += l.associacao && !l.associacao->medicamento;
    const double soma = i.somaMedicamentos();
    out << i.nota.arquivo << ": NF-e " << i.nota.numero << " de " << i.nota.emitente << " ("
        << i.nota.nomeEmitente << "), " << i.nota.emissao.toString(QStringLiteral("dd/MM/yyyy"))
        << ", " << reais(i.nota.valor) << ": " << i.linhas.size() - foraDaLista << " medicamentos ("
        << reais(soma) << ")";
    if (foraDaLista > 0)
        out << ", " << foraDaLista << " fora do elenco";
    // The difference is shown only when the medicines' sum and the note's value are not equal to
    // the cent.
    if (!Valores::igualAoCentavo(soma, i.nota.valor))
        out << "; diferença para o valor da nota " << reais(i.nota.valor - soma);
    out << "\n";
}

// How to associate what is missing, with the window's suggestion.
void comoAssociar(Database &db, const QList<Nfe::Importacao> &importacoes, const QString &uf,
                  QTextStream &err)
{
    const QList<Nfe::Medicamento> lista = Nfe::medicamentosDoEstado(db, uf);
    bool primeiro = true;
    for (const Nfe::Importacao &i : importacoes) {
        for (const Nfe::Produto &p : i.semAssociacao()) {
            // The heading is written once, before the first unassociated product of any note.
            if (primeiro)
                err << "Associe os produtos (MEDICAMENTO é o código da lista do estado):\n";
            primeiro = false;
            const Nfe::Associacao s = Nfe::sugestao(db, p, lista);
            QString nome;
            for (const Nfe::Medicamento &m : lista)
                if (s.medicamento == m.codigo)
                    nome = m.nome;
            // Each line is a runnable command: the suggested medicine code or the MEDICAMENTO
            // placeholder, the suggested factor, and after # the product description with the
            // suggested name.
            err << "  medra-cli nfe-associa " << i.nota.emitente << " '" << p.codigo << "' "
                << (s.medicamento ? QString::number(*s.medicamento) : QStringLiteral("MEDICAMENTO"))
                << " --fator " << s.fator << "   # " << p.descricao
                << (nome.isEmpty() ? QString() : QStringLiteral(" → sugestão: ") + nome) << "\n";
        }
    }
}

int nfe(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QStringList arquivos = positionalArgs(args);
    if (arquivos.isEmpty())
        throw UsageError(QStringLiteral("informe os arquivos XML das notas"));
    Database db;
    Schema::open(db, databaseOption(args));
    const Movimento::ChaveMes local = instalacao(db);
    const char compra = origem(args, local);
    const std::optional<Movimento::ChaveMes> mes = Nfe::mesAberto(db, local);
    // Without an open month in the installation's year, no file is read and the command returns 1.
    if (!mes) {
        err << "erro: não há mês aberto em " << local.ano
            << ": grave a Movimentação Financeira do mês no Acompanhamento antes de importar "
               "notas. Nada foi gravado.\n";
        return 1;
    }
    QList<Nfe::Importacao> importacoes;
    for (const QString &arquivo : arquivos)
        importacoes << Nfe::prepara(db, *mes, Nfe::le(arquivo), importacoes);
    for (const Nfe::Importacao &i : importacoes)
        if (i.aceita())
            mostra(i, out);
    // All notes go to grava together, so a refusal prints the association commands and reports
    // that nothing was recorded.
    const Movimento::Recusa r
        = Nfe::grava(db, *mes, importacoes, compra, TipoFavorecido::Distribuidora);
    if (!r.aceita()) {
        err << "recusado: " << r.mensagem << "\n";
        comoAssociar(db, importacoes, local.uf, err);
        err << "Nada foi gravado.\n";
        return 1;
    }
    out << "Gravadas " << importacoes.size() << " notas em "
        << Movimento::nomesMeses().at(mes->mes - 1) << "/" << mes->ano << ".\n";
    return 0;
}

int nfeAssocia(const QStringList &args, QTextStream &out, QTextStream &)
{
    const QStringList posicionais = positionalArgs(args);
    static const QRegularExpression cnpj(QStringLiteral("^\\d{14}$"));
    // Requires exactly three positional arguments, the first being 14 digits. The factor defaults
    // to 1 and must be a positive integer.
    if (posicionais.size() != 3 || !cnpj.match(posicionais[0]).hasMatch())
        throw UsageError(QStringLiteral("informe o CNPJ do emitente (14 dígitos), o código do "
                                        "produto e o medicamento"));
    bool numero = false;
    const int fator
        = optionValue(args, QStringLiteral("--fator"), QStringLiteral("1")).toInt(&numero);
    if (!numero || fator < 1)
        throw UsageError(QStringLiteral("--fator é um número inteiro maior que zero"));
    Database db;
    Schema::open(db, databaseOption(args));
    Nfe::Associacao associacao {std::nullopt, fator};
    QString nome = QStringLiteral("fora do elenco");
    if (posicionais[2] != u"fora-do-elenco") {
        // The code is compared as text with each medicine of the state list, and an unknown code
        // throws a usage error. fora-do-elenco leaves the medicine empty.
        for (const Nfe::Medicamento &m : Nfe::medicamentosDoEstado(db, instalacao(db).uf))
            if (QString::number(m.codigo) == posicionais[2]) {
                associacao.medicamento = m.codigo;
                nome = m.nome;
            }
        if (!associacao.medicamento)
            throw UsageError(QStringLiteral("%1 não é o código de um medicamento da lista do "
                                            "estado")
                                 .arg(posicionais[2]));
    }
    Nfe::Produto produto;
    produto.codigo = posicionais[1];
    Nfe::associa(db, posicionais[0], produto, associacao);
    out << "Produto " << produto.codigo << " de " << posicionais[0] << ": " << nome << ", fator "
        << fator << ".\n";
    return 0;
}

// The installation's parameters are missing: told as the exchange tells it.
Command::Run semInstalacao(Command::Run run)
{
    // Only ExchangeError is caught here; UsageError passes through to the caller.
    return [run](const QStringList &args, QTextStream &out, QTextStream &err) {
        try {
            return run(args, out, err);
        } catch (const ExchangeError &e) {
            err << "erro: " << e.message() << "\n";
            return 1;
        }
    };
}

const bool registered = registerCommand({QStringLiteral("nfe"), usoNfe, semInstalacao(nfe), false})
    && registerCommand({QStringLiteral("nfe-associa"), usoAssocia, semInstalacao(nfeAssocia),
                        false});

} // namespace
