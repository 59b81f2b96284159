// Import and export at state scale against the client interface used directly, in one run.
// Generates a year of exchange files for every municipality of a state (default MG), imports
// them in one run, and inserts the same rows straight through the client interface in one
// transaction: the ceiling; three rounds by default, the median of their ratios printed. Then
// exports a large municipal year and a state database's own follow-up, each against a plain select
// written to text through the client interface. Prints wall time, rows/s, CPU time, peak memory and
// the ratios. Run it on a quiet machine, or compare the CPU figures: a slow shared disk hides the
// layer's own cost.
//
//   bench_exchange [UF] [--itens N] [--itens-exportacao N] [--rodadas N] [--dir DIRETORIO]
//                  [--guarda BANCO]
#include "AnoDoEstado.h"
#include "Recursos.h"

#include "data/Codigos.h"
#include "data/Database.h"
#include "data/FirebirdApi.h"
#include "data/Schema.h"
#include "exchange/Exportacao.h"
#include "exchange/Fixture.h"
#include "exchange/Importacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace Firebird;

namespace {

// The ceiling of the import: the rows turned into the engine's messages beforehand, then
// inserted by prepared statements in one transaction.
struct Mensagens {
    IStatement *statement = nullptr;
    IMessageMetadata *meta = nullptr;
    QList<QByteArray> buffers;
};

Mensagens prepara(IAttachment *att, ITransaction *tra, ThrowStatusWrapper &st, const Tabela &t)
{
    QStringList params(t.colunas.size(), "?");
    const QByteArray sql = QStringLiteral("insert into %1_MUNICIPIO (%2) values (%3)")
                               .arg(t.tipo, t.colunas.join(','), params.join(','))
                               .toUtf8();
    Mensagens m;
    m.statement = att->prepare(&st, tra, 0, sql.constData(), 1, 0);
    m.meta = m.statement->getInputMetadata(&st);
    return m;
}

void monta(Mensagens &m, ThrowStatusWrapper &st, const QList<QStringList> &linhas)
{
    const unsigned count = m.meta->getCount(&st);
    const unsigned length = m.meta->getMessageLength(&st);
    for (const QStringList &row : linhas) {
        QByteArray buffer(int(length), 0);
        for (unsigned i = 0; i < count; ++i) {
            char *data = buffer.data() + m.meta->getOffset(&st, i);
            auto *null = reinterpret_cast<short *>(buffer.data() + m.meta->getNullOffset(&st, i));
            const QByteArray text = row[int(i)].toUtf8();
            const unsigned type = m.meta->getType(&st, i) & ~1u;
            *null = text.isEmpty() && type != SQL_VARYING ? -1 : 0;
            if (*null)
                continue;
            switch (type) {
            case SQL_VARYING: {
                const auto n = static_cast<unsigned short>(text.size());
                std::memcpy(data, &n, 2);
                std::memcpy(data + 2, text.constData(), n);
                break;
            }
            case SQL_SHORT: {
                const short v = short(text.toInt());
                std::memcpy(data, &v, 2);
                break;
            }
            case SQL_LONG: {
                const int v = text.toInt();
                std::memcpy(data, &v, 4);
                break;
            }
            case SQL_DOUBLE: {
                const double v = QByteArray(text).replace(',', '.').toDouble();
                std::memcpy(data, &v, 8);
                break;
            }
            case SQL_TYPE_DATE:
            case SQL_TIMESTAMP: {
                const ISC_DATE date = fb::util()->encodeDate(unsigned(text.mid(6, 4).toInt()),
                                                             unsigned(text.mid(3, 2).toInt()),
                                                             unsigned(text.mid(0, 2).toInt()));
                std::memcpy(data, &date, sizeof date);
                if (type == SQL_TIMESTAMP)
                    std::memset(data + sizeof date, 0, sizeof(ISC_TIME));
                break;
            }
            default:
                qFatal("column type %u", type);
            }
        }
        m.buffers << buffer;
    }
}

void insereDiretamente(const ConnectionSettings &settings, const QList<Tabela> &tabelas,
                       Medida &medida, qint64 &linhas)
{
    Database db;
    db.attach(settings);
    ThrowStatusWrapper st(fb::master()->getStatus());
    ITransaction *tra = db.handle()->startTransaction(&st, 0, nullptr);
    QMap<QString, Mensagens> porTipo;
    for (const Tabela &t : tabelas) {
        if (!porTipo.contains(t.tipo))
            porTipo[t.tipo] = prepara(db.handle(), tra, st, t);
        monta(porTipo[t.tipo], st, t.linhas);
    }
    linhas = 0;
    medida = mede([&] {
        for (Mensagens &m : porTipo) {
            for (QByteArray &buffer : m.buffers)
                m.statement->execute(&st, tra, m.meta, buffer.data(), nullptr, nullptr);
            linhas += m.buffers.size();
        }
        tra->commit(&st);
    });
    for (Mensagens &m : porTipo) {
        m.statement->free(&st);
        m.meta->release();
    }
    st.dispose();
}

// The ceiling of the export: select the rows of each file and write them as text.
qint64 exportaDiretamente(const ConnectionSettings &settings, const QString &uf, int cidade,
                          const QString &arquivo)
{
    Database db;
    db.attach(settings);
    ThrowStatusWrapper st(fb::master()->getStatus());
    ITransaction *tra = db.handle()->startTransaction(&st, 0, nullptr);
    qint64 linhas = 0;
    std::FILE *out = std::fopen(arquivo.toLocal8Bit().constData(), "wb");
    // The item rows in the order the export must write them: by month and number.
    const QList<QPair<const char *, const char *>> tabelas
        = {{"TB_MOVIMENTO_MUNICIPIO", ""},
           {"TB_EXECUCAO_FISICA_MUNICIPIO", " order by NU_MES_COMPET, CO_SEQ_MED"},
           {"TB_FONTE_COMPROVACAO_MUNICIPIO", " order by NU_MES_COMPET, CO_SEQ_DOC"},
           {"TB_SALDO_INICIAL_MUNICIPIO", ""}};
    for (const auto &[tabela, ordem] : tabelas) {
        const QByteArray sql = QStringLiteral("select * from %1 where NU_ANO_COMPET = '2001' and "
                                              "CO_UF = '%2' and CO_CIDADE = %3%4")
                                   .arg(tabela, uf)
                                   .arg(cidade)
                                   .arg(ordem)
                                   .toUtf8();
        IStatement *stmt = db.handle()->prepare(&st, tra, 0, sql.constData(), 1, 0);
        IMessageMetadata *meta = stmt->getOutputMetadata(&st);
        IResultSet *rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        QByteArray buffer(int(meta->getMessageLength(&st)), 0);
        const unsigned count = meta->getCount(&st);
        while (rs->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK) {
            for (unsigned i = 0; i < count; ++i) {
                const char *data = buffer.constData() + meta->getOffset(&st, i);
                const bool null = *reinterpret_cast<const short *>(buffer.constData()
                                                                   + meta->getNullOffset(&st, i));
                const unsigned type = meta->getType(&st, i) & ~1u;
                if (!null) {
                    switch (type) {
                    case SQL_VARYING: {
                        unsigned short n;
                        std::memcpy(&n, data, 2);
                        std::fwrite(data + 2, 1, n, out);
                        break;
                    }
                    case SQL_SHORT:
                        std::fprintf(out, "%d", int(*reinterpret_cast<const short *>(data)));
                        break;
                    case SQL_LONG:
                        std::fprintf(out, "%d", *reinterpret_cast<const int *>(data));
                        break;
                    case SQL_DOUBLE:
                        std::fprintf(out, "%.15g", *reinterpret_cast<const double *>(data));
                        break;
                    default: {
                        unsigned y, m, d;
                        fb::util()->decodeDate(*reinterpret_cast<const ISC_DATE *>(data), &y, &m,
                                               &d);
                        std::fprintf(out, "%02u/%02u/%04u", d, m, y);
                    }
                    }
                }
                std::fputs(i + 1 < count ? "\n" : "\r\n", out);
            }
            ++linhas;
        }
        rs->close(&st);
        stmt->free(&st);
        meta->release();
    }
    std::fclose(out);
    tra->commit(&st);
    st.dispose();
    return linhas;
}

void insereAno(const ConnectionSettings &settings, const QList<Tabela> &tabelas)
{
    Medida ignorada;
    qint64 linhas = 0;
    insereDiretamente(settings, tabelas, ignorada, linhas);
}

void imprime(const char *nome, qint64 linhas, const Medida &m)
{
    std::printf("  %-34s %9.2f s %10.0f linhas/s  CPU %7.2f s\n", nome, m.segundos,
                double(linhas) / m.segundos, m.cpu);
}

void razao(const Medida &camada, const Medida &teto)
{
    std::printf("  razão ao teto: tempo %.2f, CPU %.2f\n", teto.segundos / camada.segundos,
                teto.cpu / camada.cpu);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const LinhaDeComando linha {app.arguments().mid(1)};
    auto opcao
        = [&](const QString &name, const QString &fallback) { return linha.opcao(name, fallback); };
    const QString uf = linha.uf();
    const int itens = opcao("--itens", "20").toInt();
    const int itensExportacao = opcao("--itens-exportacao", "1000").toInt();
    QTemporaryDir tmp(QDir(opcao("--dir", QDir::tempPath())).filePath("bench-XXXXXX"));
    const QString arquivos = tmp.filePath("arquivos");
    QDir().mkpath(arquivos);

    // Files of every municipality of the state, written one municipality at a time.
    const ConnectionSettings estado = novoBanco(tmp.path(), "ESTADO.FDB", uf, 0);
    QList<QPair<int, QString>> cidades;
    {
        Database db;
        db.attach(estado);
        cidades = municipios(db, uf);
    }
    QStringList caminhos;
    qint64 linhas = 0;
    for (const auto &[cidade, ibge] : cidades)
        for (const Tabela &t : ano(uf, cidade, itens)) {
            caminhos << QDir(arquivos).filePath(uf + "2001" + ibge + t.tipo + ".TXT");
            fixture::grava(caminhos.last(), fixture::arquivo(t.colunas, t.linhas));
            linhas += t.linhas.size();
        }
    std::printf("Importação de %s: %lld arquivos, %lld linhas (%d itens e documentos por mês)\n",
                qPrintable(uf), qint64(caminhos.size()), linhas, itens);

    // Rounds alternate which of the two runs first, each into a new database: the first large
    // run of the engine in a process costs more, and neither should pay it alone.
    const int rodadas = std::max(1, opcao("--rodadas", "3").toInt());
    QList<Medida> importacoes, tetos, razoes;
    long antes = 0, pico = 0;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        const QString sufixo = rodada == 0 ? QString() : QString::number(rodada);
        auto importa = [&] {
            // The first round's state database is the one the state export reads later.
            const ConnectionSettings banco
                = rodada == 0 ? estado : novoBanco(tmp.path(), "ESTADO" + sufixo + ".FDB", uf, 0);
            antes = rodada == 0 ? picoMemoriaMb() : antes;
            QList<Importacao::Resultado> resultados;
            {
                Database db;
                db.attach(banco);
                Importacao imp(db);
                importacoes << mede([&] { resultados = imp.importa(caminhos); });
            }
            pico = rodada == 0 ? picoMemoriaMb() : pico;
            qint64 importadas = 0;
            for (const auto &r : resultados) {
                if (r.situacao != Importacao::Resultado::Importado)
                    qFatal("%s", qPrintable(r.texto()));
                importadas += r.registros;
            }
            if (importadas != linhas)
                qFatal("importadas %lld linhas de %lld", importadas, linhas);
            if (rodada > 0)
                QFile::remove(banco.database);
        };
        // The ceiling's rows are made only here, so that the first import's peak memory is
        // its own.
        auto insere = [&] {
            QList<Tabela> todas;
            for (const auto &[cidade, ibge] : cidades)
                todas << ano(uf, cidade, itens);
            const ConnectionSettings banco = novoBanco(tmp.path(), "TETO" + sufixo + ".FDB", uf, 0);
            Medida teto;
            qint64 diretas = 0;
            insereDiretamente(banco, todas, teto, diretas);
            if (diretas != linhas)
                qFatal("teto: %lld linhas de %lld", diretas, linhas);
            tetos << teto;
            QFile::remove(banco.database);
        };
        if (rodada % 2 == 0) {
            importa();
            insere();
        } else {
            insere();
            importa();
        }
        razoes << Medida {tetos.last().segundos / importacoes.last().segundos,
                          tetos.last().cpu / importacoes.last().cpu};
        std::printf("  rodada %d%s: importação %.2f s, CPU %.2f s; teto %.2f s, CPU %.2f s; "
                    "razão %.2f, CPU %.2f\n",
                    rodada + 1, rodada % 2 ? " (teto primeiro)" : "", importacoes.last().segundos,
                    importacoes.last().cpu, tetos.last().segundos, tetos.last().cpu,
                    razoes.last().segundos, razoes.last().cpu);
    }
    imprime("importação (camada do programa)", linhas, mediana(importacoes));
    imprime("teto (interface do cliente)", linhas, mediana(tetos));
    // Round by round, so that a drift of the machine's speed during the run cancels out.
    const Medida razaoMediana = mediana(razoes);
    std::printf("  razão ao teto, mediana das rodadas: tempo %.2f, CPU %.2f\n",
                razaoMediana.segundos, razaoMediana.cpu);
    std::printf("  pico de memória até o fim da primeira importação: %ld MB (antes dela: %ld MB)\n",
                pico, antes);

    // Export of a large municipal year, and of the state's own year from the state database.
    auto exporta = [&](const char *titulo, const ConnectionSettings &settings, int cidade) {
        const QString destino = tmp.filePath(QStringLiteral("exporta-%1").arg(cidade));
        Exportacao::Resultado r;
        Medida camada = mede([&] {
            Database db;
            db.attach(settings);
            r = Exportacao(db).exporta(destino, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        });
        qint64 escritas = 0;
        Medida direto = mede(
            [&] { escritas = exportaDiretamente(settings, uf, cidade, destino + "/direto.txt"); });
        std::printf("%s: %lld linhas\n", titulo, escritas);
        imprime("exportação (camada do programa)", escritas, camada);
        imprime("teto (interface do cliente)", escritas, direto);
        razao(camada, direto);
    };
    {
        Database db;
        db.attach(estado);
        const int cidade = municipios(db, uf).first().first;
        db.detach();
        const ConnectionSettings municipal = novoBanco(tmp.path(), "MUNICIPIO.FDB", uf, cidade);
        insereAno(municipal, ano(uf, cidade, itensExportacao));
        exporta("Exportação de um município grande", municipal, cidade);
    }
    insereAno(estado, ano(uf, 0, itens));
    exporta("Exportação do banco do estado (acompanhamento do próprio estado)", estado, 0);
    std::printf("pico de memória do processo: %ld MB\n", picoMemoriaMb());
    // The state database with its year, for the backup benchmark.
    if (const QString guarda = opcao("--guarda", QString()); !guarda.isEmpty())
        QFile::copy(estado.database, guarda);
    return 0;
}
