// The state's consolidation panel at state scale: a year of every municipality of a state
// (default MG) written into a state database, then, over several rounds, each phase of opening
// the panel: the critique alone, the panel's query alone, the panel's rows with the critique
// (what the command line prints), the window built (critique, query and model) and the window
// shown (column sizes and first paint); prints each phase's median wall time and CPU time per
// round, and the peak memory. With --falhas it plants faults of every rule and prints what the
// critique found of them; with --mostra it leaves the panel on the screen for that many
// seconds, then the panel filtered to the faults with the critique over it as long again.
// --dir keeps the database there; --reusa opens the one a former run left there instead of
// writing the year again.
//
//   bench_painel [UF] [--itens N] [--rodadas N] [--dir DIRETORIO [--reusa]] [--falhas]
//                [--mostra SEGUNDOS]
#include "PainelFixture.h"
#include "Recursos.h"

#include "data/Codigos.h"
#include "data/Schema.h"
#include "data/UDMPrincipal.h"
#include "reports/CriticaDados.h"
#include "reports/PainelConsolidacao.h"
#include "reports/uCriticaDados.h"
#include "reports/uPainelConsolidacao.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr auto ano = "2001";

// The wall and CPU times of a phase, one per round.
struct Fase {
    const char *nome;
    QList<Medida> rodadas;

    template<class F> void mede(F &&f) { rodadas.append(::mede(f)); }

    void imprime() const
    {
        const auto [menor, maior] = std::minmax_element(
            rodadas.begin(), rodadas.end(),
            [](const Medida &a, const Medida &b) { return a.segundos < b.segundos; });
        const Medida meio = mediana(rodadas);
        std::printf("  %-44s mediana %.3f s (%.3f a %.3f), CPU %.3f s\n", nome, meio.segundos,
                    menor->segundos, maior->segundos, meio.cpu);
    }
};

// The load of the machine, which the wall times depend on: others may be at work beside us.
double cargaDaMaquina()
{
    double carga = 0;
    return getloadavg(&carga, 1) == 1 ? carga : -1;
}

QList<int> municipios(Database &db, const QString &uf)
{
    Transaction tx(db, Transaction::ReadOnly);
    Statement st(db, "select CO_SEQ_CIDADE from TB_CIDADE where CO_UF = :U order by 1");
    st.bind("U", uf);
    st.execute(tx);
    QList<int> lista;
    while (st.next())
        lista << st.value(0).toInt();
    return lista;
}

// December at a state office: January to October sent, November closed, December open; one
// municipality in 50 has not sent December yet, one in 97 has no June.
qint64 geraAno(Database &db, const QList<int> &cidades, int itens)
{
    Transaction tx(db);
    painel::Gerador gerador(db, ano, DMPrincipal->uf(), itens);
    qint64 meses = 0;
    for (int i = 0; i < cidades.size(); ++i) {
        double saldo = 2500.5;
        for (int mes = 1; mes <= (i % 50 == 7 ? 11 : 12); ++mes) {
            if (i % 97 == 3 && mes == 6)
                continue;
            const char situacao = mes <= 10 ? SituacaoMes::Enviado
                : mes == 11                 ? SituacaoMes::Fechado
                                            : SituacaoMes::Aberto;
            saldo = gerador.mes(tx, cidades[i], mes, comoTexto(situacao), saldo);
            ++meses;
        }
    }
    tx.commit();
    return meses;
}

struct Plantada {
    Critica::Regra regra;
    int cidade;
    int mes;
};

QString onde(int cidade, int mes)
{
    return QStringLiteral(" where NU_ANO_COMPET = '%1' and CO_CIDADE = %2 and NU_MES_COMPET = '%3'")
        .arg(ano)
        .arg(cidade)
        .arg(mes);
}

// Three faults of each rule, each in a month where it is the only one; the missing Junes
// are planted by the year itself.
QList<Plantada> plantaFalhas(Database &db, const QList<int> &cidades)
{
    using R = Critica::Regra;
    struct Modelo {
        R regra;
        int mes;
        int primeiro; // the municipalities' positions: primeiro, +100, +200
        QString sql;
    };
    const QList<Modelo> modelos {
        {R::SaldoAnterior, 12, 10,
         "update TB_MOVIMENTO_MUNICIPIO set VL_SALDO_ANTERIOR = VL_SALDO_ANTERIOR + 10"},
        {R::GastoExecucao, 3, 20,
         "update TB_EXECUCAO_FISICA_MUNICIPIO set VL_TOTAL = VL_TOTAL + 5%1 and CO_SEQ_MED = 1"},
        {R::GastoComprovacao, 4, 30,
         "update TB_FONTE_COMPROVACAO_MUNICIPIO set VL_DOC = VL_DOC - 5"},
        {R::MedicamentosGuia, 11, 57, "update TB_MOVIMENTO_MUNICIPIO set VL_ALOC_MED = 50"},
        {R::ItensSemTotal, 5, 60, "delete from TB_EXECUCAO_FISICA_MUNICIPIO"},
        {R::PrecoUnitario, 7, 70,
         "update TB_EXECUCAO_FISICA_MUNICIPIO set VL_UNITARIO = VL_UNITARIO * 10%1 and "
         "CO_SEQ_MED = 1"},
        {R::DataDocumento, 8, 80,
         QStringLiteral("update TB_FONTE_COMPROVACAO_MUNICIPIO set DT_DOC = '%1-09-05'").arg(ano)},
        {R::FavorecidoRepetido, 9, 90,
         "update TB_FONTE_COMPROVACAO_MUNICIPIO set NU_FAVORECIDO = '11111111111111'"},
    };
    QList<Plantada> plantadas;
    for (const Modelo &m : modelos)
        for (int k = 0; k < 3 && m.primeiro + 100 * k < cidades.size(); ++k) {
            const int cidade = cidades[m.primeiro + 100 * k];
            const QString filtro = onde(cidade, m.mes);
            db.execute(m.sql.contains("%1") ? m.sql.arg(filtro) : m.sql + filtro);
            plantadas.append({m.regra, cidade, m.mes});
        }
    for (int i = 3; i < cidades.size(); i += 97)
        plantadas.append({R::MesFaltando, cidades[i], 6});
    return plantadas;
}

void comparaFalhas(const QList<Plantada> &plantadas, const QList<Critica::Falha> &achadas)
{
    QSet<QString> chaves;
    for (const Critica::Falha &f : achadas)
        chaves.insert(QStringLiteral("%1/%2/%3").arg(int(f.regra)).arg(f.cidade).arg(f.mes));
    int encontradas = 0;
    for (const Plantada &p : plantadas) {
        const bool achou = chaves.contains(
            QStringLiteral("%1/%2/%3").arg(int(p.regra)).arg(p.cidade).arg(p.mes));
        encontradas += achou;
        if (!achou)
            std::printf("  não encontrada: %s, município %d, mês %d\n",
                        qPrintable(Critica::nomeRegra(p.regra)), p.cidade, p.mes);
    }
    std::printf("Crítica: %lld falhas plantadas, %d encontradas; %lld falhas no total\n",
                qint64(plantadas.size()), encontradas, qint64(achadas.size()));
}

} // namespace

int main(int argc, char **argv)
{
    // Each figure as soon as it is known, also into a file or a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QStringList args = app.arguments().mid(1);
    const auto opcao = [&args](const QString &nome, const QString &padrao) {
        const qsizetype i = args.indexOf(nome);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : padrao;
    };
    const QString uf = !args.isEmpty() && !args[0].startsWith("--") ? args[0].toUpper() : "MG";
    const int itens = opcao("--itens", "20").toInt();
    const int rodadas = opcao("--rodadas", "5").toInt();
    const int mostra = opcao("--mostra", "0").toInt();
    QTemporaryDir tmp;
    const QString dir = opcao("--dir", tmp.path());

    ConnectionSettings settings;
    settings.database = QDir(dir).filePath("painel.fdb");
    const bool reusa = args.contains("--reusa") && QFile::exists(settings.database);
    if (!reusa) {
        QFile::remove(settings.database);
        Schema::createDatabase(settings);
    }
    TDMPrincipal dm;
    DMPrincipal = &dm;
    dm.DataModuleCreate(settings);
    Database &db = dm.IBDatabaseGeral;
    if (!reusa)
        db.execute("insert into TB_PARAMETRO_MEDRA (SG_SISTEMA, NO_SISTEMA, NU_ANO_COMPET, "
                   "CO_UF, CO_CIDADE) values ('MEDRA', 'MEDRA', :ANO, :UF, 0)",
                   {{"ANO", ano}, {"UF", uf}});
    dm.TB_Parametro_TOLVE.open();

    const QList<int> cidades = municipios(db, uf);
    if (reusa) {
        std::printf("Ano de %s lido de %s\n", qPrintable(uf), qPrintable(settings.database));
    } else {
        QElapsedTimer timer;
        timer.start();
        const qint64 meses = geraAno(db, cidades, itens);
        std::printf("Ano de %s gerado: %lld municípios, %lld meses, %lld itens e %lld documentos "
                    "(%.1f s)\n",
                    qPrintable(uf), qint64(cidades.size()), meses, meses * itens, meses,
                    double(timer.nsecsElapsed()) / 1e9);
    }
    const QList<Plantada> plantadas
        = args.contains("--falhas") ? plantaFalhas(db, cidades) : QList<Plantada>();

    std::printf("Carga da máquina no início: %.1f\n", cargaDaMaquina());
    QList<Critica::Falha> falhas;
    Painel::Dados dados;
    Fase critica {"crítica (leitura e regras)", {}};
    Fase consulta {"consulta do painel", {}};
    Fase linhaDeComando {"painel com a crítica (linha de comando)", {}};
    Fase construida {"janela construída (crítica, consulta, modelo)", {}};
    Fase mostrada {"janela mostrada (colunas e pintura)", {}};
    for (int r = 0; r < rodadas; ++r) {
        critica.mede([&] { falhas = Critica::critica(db, ano, uf); });
        consulta.mede([&] { Painel::leLinhas(db, ano, uf, {}, falhas); });
        linhaDeComando.mede([&] { dados = Painel::carrega(db, ano, uf); });
        std::unique_ptr<TfrmPainelConsolidacao> janela;
        construida.mede([&] { janela = std::make_unique<TfrmPainelConsolidacao>(); });
        mostrada.mede([&] {
            janela->show();
            QApplication::processEvents();
        });
    }
    std::printf("Por rodada, %d rodadas:\n", rodadas);
    for (const Fase *fase : {&critica, &consulta, &linhaDeComando, &construida, &mostrada})
        fase->imprime();
    std::printf("Carga da máquina no fim: %.1f\n", cargaDaMaquina());
    std::printf(
        "Painel: %lld linhas, %d meses recebidos; pico de memória %ld MB\n",
        qint64(dados.linhas.size()),
        [&] {
            int n = 0;
            for (int x : dados.recebidosNoMes())
                n += x;
            return n;
        }(),
        picoMemoriaMb());
    if (!plantadas.isEmpty())
        comparaFalhas(plantadas, falhas);
    else
        std::printf("Crítica: %lld falhas\n", qint64(falhas.size()));

    if (mostra > 0) {
        // Each window at the size it opens with, as a user meets it.
        TfrmPainelConsolidacao janela;
        janela.move(0, 0);
        janela.show();
        TfrmCriticaDados critica(ano, uf, falhas);
        const auto tamanhos = [](const char *nome, const QWidget &w) {
            std::printf("%s: %dx%d, no mínimo %dx%d\n", nome, w.width(), w.height(),
                        w.minimumSizeHint().width(), w.minimumSizeHint().height());
        };
        tamanhos("Janela do painel", janela);
        QTimer::singleShot(mostra * 1000, [&] {
            janela.ChkFalhas->setChecked(true);
            critica.show();
            tamanhos("Janela da crítica", critica);
        });
        QTimer::singleShot(2 * mostra * 1000, &app, &QApplication::quit);
        app.exec();
    }
    DMPrincipal = nullptr;
    return 0;
}
