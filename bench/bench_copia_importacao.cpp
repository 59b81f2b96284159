// What keeping an import undoable costs, on a state database of several years.
//
//   bench_copia_importacao [UF] [--anos N] [--itens N] [--rodadas N] [--dir DIRETORIO]
//                          [--guarda BANCO]
//
// Builds a state database (default MG) with N years (default 4) of every municipality's
// exchange files imported, then imports into copies of it a year more (nothing is replaced)
// and the last year again (all of it is replaced), each three ways: without any safety copy,
// keeping what the import replaces (the program's way) and after a whole verified backup (the
// earlier way). Prints wall and CPU time (the engine runs in this process), the median of the
// rounds, which alternate the order of the three, the ratios to the import alone and the disk
// each way took. --guarda keeps the N-year database (for bench_backup).
#include "AnoDoEstado.h"
#include "Recursos.h"

#include "data/Backup.h"
#include "exchange/Importacao.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The files of a year of every municipality of the state, written into directory.
QStringList escreveAno(const QString &directory, const QString &uf, const QString &competencia,
                       const QList<QPair<int, QString>> &cidades, int itens)
{
    QDir().mkpath(directory);
    QStringList caminhos;
    for (const auto &[cidade, ibge] : cidades)
        for (const Tabela &t : ano(uf, cidade, itens, competencia)) {
            caminhos << QDir(directory).filePath(uf + competencia + ibge + t.tipo + ".TXT");
            fixture::grava(caminhos.last(), fixture::arquivo(t.colunas, t.linhas));
        }
    return caminhos;
}

void importa(const ConnectionSettings &banco, const QStringList &caminhos)
{
    Database db;
    db.attach(banco);
    for (const Importacao::Resultado &r : Importacao(db).importa(caminhos))
        if (r.situacao != Importacao::Resultado::Importado)
            qFatal("%s", qPrintable(r.texto()));
}

qint64 tamanhoDaPasta(const QString &directory)
{
    qint64 bytes = 0;
    QDirIterator it(directory, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        bytes += QFileInfo(it.next()).size();
    return bytes;
}

double mb(qint64 bytes)
{
    return double(bytes) / (1024 * 1024);
}

enum Modo { SemCopia, Desfazer, CopiaInteira };
const char *const nomes[] = {"sem cópia", "guardando o que substitui", "cópia inteira verificada"};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const LinhaDeComando linha {app.arguments().mid(1)};
    auto opcao
        = [&](const QString &name, const QString &fallback) { return linha.opcao(name, fallback); };
    const QString uf = linha.uf();
    const int anos = std::max(1, opcao("--anos", "4").toInt());
    const int itens = opcao("--itens", "20").toInt();
    const int rodadas = std::max(1, opcao("--rodadas", "3").toInt());
    QTemporaryDir tmp(QDir(opcao("--dir", QDir::tempPath())).filePath("bench-copia-XXXXXX"));

    const ConnectionSettings base = novoBanco(tmp.path(), "ESTADO.FDB", uf, 0);
    QList<QPair<int, QString>> cidades;
    {
        Database db;
        db.attach(base);
        cidades = municipios(db, uf);
    }
    Backup::Settings desligadas;
    desligadas.safetyCopies = false;
    Backup::configureSafetyCopies(base, desligadas);
    QStringList ultimo;
    for (int a = 0; a < anos; ++a) {
        const QString competencia = QString::number(2001 + a);
        ultimo = escreveAno(tmp.filePath("ano-" + competencia), uf, competencia, cidades, itens);
        const Medida m = mede([&] { importa(base, ultimo); });
        std::printf("ano %s de %s importado: %lld arquivos, %.1f s, CPU %.1f s\n",
                    qPrintable(competencia), qPrintable(uf), qint64(ultimo.size()), m.segundos,
                    m.cpu);
    }
    if (const QString guarda = opcao("--guarda", QString()); !guarda.isEmpty())
        QFile::copy(base.database, guarda);
    const QString novo = QString::number(2001 + anos);
    const QStringList anoNovo = escreveAno(tmp.filePath("ano-" + novo), uf, novo, cidades, itens);
    std::printf("banco de %d anos: %.1f MB\n", anos, mb(QFileInfo(base.database).size()));

    const QList<QPair<const char *, QStringList>> casos
        = {{"um ano a mais (nada substituído)", anoNovo},
           {"o último ano de novo (tudo substituído)", ultimo}};
    for (const auto &[caso, caminhos] : casos) {
        QList<Medida> medidas[3];
        qint64 disco[3] = {};
        for (int rodada = 0; rodada < rodadas; ++rodada) {
            for (int i = 0; i < 3; ++i) {
                const Modo modo = Modo((i + rodada) % 3);
                ConnectionSettings copia = base;
                copia.database = tmp.filePath("COPIA.FDB");
                QFile::remove(copia.database);
                QFile::copy(base.database, copia.database);
                const qint64 antes = QFileInfo(copia.database).size();
                Backup::Settings settings;
                settings.directory = tmp.filePath("copias");
                settings.safetyCopies = modo == Desfazer;
                Backup::configureSafetyCopies(copia, settings);
                medidas[modo] << mede([&] {
                    if (modo == CopiaInteira)
                        Backup::make(copia, settings);
                    importa(copia, caminhos);
                });
                disco[modo]
                    = QFileInfo(copia.database).size() - antes + tamanhoDaPasta(settings.directory);
                QDir(settings.directory).removeRecursively();
            }
        }
        std::printf("%s, %lld arquivos:\n", caso, qint64(caminhos.size()));
        const Medida sozinha = mediana(medidas[SemCopia]);
        for (int modo = 0; modo < 3; ++modo) {
            const Medida m = mediana(medidas[modo]);
            std::printf("  %-28s %7.2f s  CPU %7.2f s  (%.2f e %.2f da importação sozinha)  "
                        "disco %+.1f MB\n",
                        nomes[modo], m.segundos, m.cpu, m.segundos / sozinha.segundos,
                        m.cpu / sozinha.cpu, mb(disco[modo]));
        }
    }
    return 0;
}
