// An electronic invoice of 500 product lines (default) brought into the open month: the file
// read, the lines checked against the learned associations, and the document with its rows
// stored in one transaction; each phase's wall and CPU time, the median of the rounds.
//   bench_nfe [--itens N] [--rodadas N]
#include "NfeDeTeste.h"
#include "Recursos.h"

#include "data/Codigos.h"
#include "data/Schema.h"
#include "followup/ImportacaoNfe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The month the invoice goes into: the same year, state, city and month as the movement row main
// inserts.
const Movimento::ChaveMes janeiro {QStringLiteral("2003"), QStringLiteral("SE"), 2800308, 1};

// Returns the integer after the option's name, or padrao when the name is absent or last; a
// non-numeric value gives 0.
int opcao(const QStringList &args, const QString &nome, int padrao)
{
    const int i = args.indexOf(nome);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : padrao;
}

// Each line a product of its own, associated with a medicine of the list by the box of 10.
NfeDeTeste notaGrande(Database &db, int itens)
{
    // The state's medicine list, which the associations below cycle through.
    const QList<Nfe::Medicamento> lista = Nfe::medicamentosDoEstado(db, janeiro.uf);
    NfeDeTeste nota;
    for (int i = 0; i < itens; ++i) {
        // Every line has quantity 3, unit price 2.5 and total 7.50; the codes P0, P1 and so on
        // make each line a distinct product.
        ItemDeTeste item {QStringLiteral("P%1").arg(i), QStringLiteral("PRODUTO %1 CX C/10").arg(i),
                          QStringLiteral("3.0000"), QStringLiteral("2.5000000000"),
                          QStringLiteral("7.50")};
        nota.itens << item;
        Nfe::Produto produto;
        produto.codigo = item.codigo;
        produto.descricao = item.descricao;
        Nfe::associa(db, nota.cnpj, produto, {lista.at(i % lista.size()).codigo, 10});
    }
    // 7.50 per line, so 500 lines give "3750.00".
    nota.valor = QString::number(7.5 * itens, 'f', 2);
    return nota;
}

void printMedida(const char *fase, const Medida &m)
{
    std::printf("  %-34s %8.1f ms  CPU %8.1f ms\n", fase, m.segundos * 1000, m.cpu * 1000);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int itens = opcao(app.arguments(), QStringLiteral("--itens"), 500);
    // At least one round, so every median has a value.
    const int rodadas = qMax(1, opcao(app.arguments(), QStringLiteral("--rodadas"), 5));
    QTemporaryDir dir;
    ConnectionSettings settings;
    settings.database = dir.filePath(QStringLiteral("BENCH.FDB"));
    Schema::createDatabase(settings);
    Database db;
    db.attach(settings);
    // The month must exist as an open movement row before the import stores into it.
    db.execute(QStringLiteral(
        "insert into TB_MOVIMENTO_MUNICIPIO (NU_ANO_COMPET, CO_UF, CO_CIDADE, NU_MES_COMPET, "
        "VL_SALDO_ANTERIOR, SITUACAO) values ('2003', 'SE', 2800308, '1', 0, '1')"));
    const NfeDeTeste nota = notaGrande(db, itens);
    // Written once; every round reads the same file.
    const QString arquivo = nota.grava(dir.path(), QStringLiteral("grande.xml"));

    QList<Medida> leituras, preparos, gravacoes, todas;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        // Clears what the previous round stored, so each round stores into the same empty month.
        db.execute(QStringLiteral("delete from TB_EXECUCAO_FISICA_MUNICIPIO"));
        db.execute(QStringLiteral("delete from TB_FONTE_COMPROVACAO_MUNICIPIO"));
        Nfe::Leitura leitura;
        Nfe::Importacao importacao;
        Movimento::Recusa recusa;
        const Medida leu = mede([&] { leitura = Nfe::le(arquivo); });
        const Medida preparou = mede([&] { importacao = Nfe::prepara(db, janeiro, leitura); });
        const Medida gravou = mede([&] {
            recusa = Nfe::grava(db, janeiro, {importacao}, OrigemCompra::Municipio,
                                TipoFavorecido::Distribuidora);
        });
        // A refused import ends the bench, since its timing would not be that of a full store.
        if (!recusa.aceita())
            qFatal("refused: %s", qPrintable(recusa.mensagem));
        leituras << leu;
        preparos << preparou;
        gravacoes << gravou;
        // The whole import's figure is the median of each round's sum, not the sum of the three
        // medians.
        todas << Medida {leu.segundos + preparou.segundos + gravou.segundos,
                         leu.cpu + preparou.cpu + gravou.cpu};
    }
    // The size is that of the written XML file.
    std::printf("invoice of %d lines, %lld bytes; median of %d rounds\n", itens,
                QFileInfo(arquivo).size(), rodadas);
    printMedida("read (XML to invoice)", mediana(leituras));
    printMedida("checked against the associations", mediana(preparos));
    printMedida("stored (one transaction)", mediana(gravacoes));
    printMedida("whole import", mediana(todas));
    return 0;
}
