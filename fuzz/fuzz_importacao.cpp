// One exchange file per input, imported at a state installation: no crash, no hang, and a
// file that is refused leaves the database exactly as it was. The first byte chooses the
// file's kind, the rest is the file.

#include "data/Database.h"
#include "data/Schema.h"
#include "exchange/Importacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// In memory where the system offers it: each input commits, and a disk would set the pace.
QString scratchTemplate()
{
    const QString memory = QStringLiteral("/dev/shm");
    return QFileInfo(memory).isWritable() ? memory + QStringLiteral("/medra-fuzz-XXXXXX")
                                          : QDir::tempPath() + QStringLiteral("/medra-fuzz-XXXXXX");
}

struct Installation {
    QTemporaryDir dir {scratchTemplate()};
    Database db;

    Installation()
    {
        ConnectionSettings settings;
        settings.database = dir.filePath(QStringLiteral("MEDRA.FDB"));
        Schema::createDatabase(settings);
        db.attach(settings);
        db.execute(QStringLiteral("insert into TB_PARAMETRO_MEDRA (SG_SISTEMA, NU_ANO_COMPET, "
                                  "CO_UF, CO_CIDADE) values ('MEDRA', '2001', 'SP', 0)"));
    }
};

// Every row the import may touch, as text.
QStringList snapshot(Database &db)
{
    static const char *const queries[]
        = {"select * from TB_MOVIMENTO_MUNICIPIO order by 1, 2, 3, 4",
           "select * from TB_EXECUCAO_FISICA_MUNICIPIO order by 1, 2, 3, 4, 5",
           "select * from TB_FONTE_COMPROVACAO_MUNICIPIO order by 1, 2, 3, 4, 5",
           "select * from TB_SALDO_INICIAL_MUNICIPIO order by 1, 2, 3"};
    QStringList rows;
    Transaction tx(db, Transaction::ReadOnly);
    for (const char *sql : queries) {
        Statement st(db, QString::fromLatin1(sql));
        st.execute(tx);
        while (st.next()) {
            QString row;
            for (int c = 0; c < st.columnCount(); ++c)
                row += st.value(c).toString() + QLatin1Char('|');
            rows << row;
        }
    }
    return rows;
}

void fail(const char *what, const Importacao::Resultado &result)
{
    std::fprintf(stderr, "fuzz_importacao: %s\n%s\n", what, qPrintable(result.texto()));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Installation installation;
    if (size == 0)
        return 0;
    const TipoArquivo &tipo = tiposArquivo()[data[0] % tiposArquivo().size()];
    const QString path
        = installation.dir.filePath(QStringLiteral("SP2001355030") + tipo.nomeArquivo());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    file.close();

    const QStringList before = snapshot(installation.db);
    const Importacao::Resultado result = Importacao(installation.db).importa(path);
    // For keeping the corpus: which inputs import and which are refused, and why.
    if (qEnvironmentVariableIsSet("MEDRA_FUZZ_VERBOSE"))
        std::fprintf(stderr, "%s\n", qPrintable(result.texto()));
    if (result.situacao == Importacao::Resultado::Ignorado)
        fail("a file with a good name was ignored", result);
    if (result.situacao == Importacao::Resultado::Recusado && snapshot(installation.db) != before)
        fail("a refused file changed the database", result);
    return 0;
}
