/*
 * Exports an installation's chosen months to one file per table kind, then marks the closed months
 * among them as sent. Each file is first written as NAME.tmp; ArquivosTemporarios deletes any .tmp
 * left behind if exporta leaves early. After that, one transaction marks the months and
 * Substituicao moves the files into place, keeping the older ones as NAME.old. Only after the
 * commit are the .old copies dropped. If the commit fails, Substituicao's destructor puts the
 * older files back.
 */
#include "Exportacao.h"

#include "ExchangeError.h"
#include "data/Codigos.h"
#include "txtdbunit.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Removes the temporary files that were not renamed, whatever ends the export.
struct ArquivosTemporarios {
    // Cleared once Substituicao has renamed the files; until then every path listed here is
    // deleted.
    QStringList pendentes;
    ~ArquivosTemporarios()
    {
        for (const QString &f : pendentes)
            QFile::remove(f);
    }
};

// The path is built from UTF-16, so names outside the local 8-bit encoding still work.
void renomeia(const QString &de, const QString &para)
{
    std::error_code error;
    // Replaces an older file of that name at once, also on Windows.
    std::filesystem::rename(std::filesystem::path(de.toStdU16String()),
                            std::filesystem::path(para.toStdU16String()), error);
    if (error)
        throw ExchangeError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                .arg(para, QString::fromLocal8Bit(error.message())));
}

// Puts the new files (written as NAME.tmp) in place, keeping a copy of the older ones as
// NAME.old until the export is confirmed, so that a failure half-way can put every file back
// as it was. A rename over the older file replaces it at once: the name never goes missing.
class Substituicao {
public:
    // Each step is appended before any work is done on it, so desfaz knows how far the step got:
    // the older file copied (guardado) or the new file placed (colocado).
    explicit Substituicao(const QStringList &arquivos)
    {
        try {
            for (const QString &arquivo : arquivos) {
                m_passos.append({arquivo, QFileInfo::exists(arquivo), false});
                if (m_passos.last().guardado)
                    guarda(arquivo);
                renomeia(arquivo + QStringLiteral(".tmp"), arquivo);
                m_passos.last().colocado = true;
            }
            // The files share one directory, so a single directory fsync covers every rename.
            if (!arquivos.isEmpty())
                sincronizaPasta(QFileInfo(arquivos.first()).absolutePath());
        } catch (const ExchangeError &) {
            // desfaz restores what was already replaced before the error propagates; the
            // destructor does not run for a constructor that throws.
            desfaz();
            throw;
        }
    }
    Substituicao(const Substituicao &) = delete;
    Substituicao &operator=(const Substituicao &) = delete;

    ~Substituicao()
    {
        if (!m_confirmada)
            desfaz();
    }

    // Called only after the database commit. From then on the .old copies are just removed, and a
    // failed removal is ignored.
    void confirma()
    {
        m_confirmada = true;
        for (const Passo &p : std::as_const(m_passos))
            if (p.guardado)
                QFile::remove(p.arquivo + QStringLiteral(".old"));
    }

private:
    struct Passo {
        QString arquivo;
        bool guardado; // a copy of the older file is at NAME.old
        bool colocado; // the new file is in place
    };

    static void guarda(const QString &arquivo)
    {
        const QString copia = arquivo + QStringLiteral(".old");
        // A stale copy from an earlier run is removed first, because QFile::copy does not
        // overwrite an existing file.
        QFile::remove(copia);
        if (!QFile::copy(arquivo, copia))
            throw ExchangeError(
                QStringLiteral("Não foi possível guardar uma cópia do arquivo %1").arg(arquivo));
    }

    // The new names reach the disk before the months are marked as sent.
    static void sincronizaPasta(const QString &pasta)
    {
        const int fd
            = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool gravada = fd >= 0 && ::fsync(fd) == 0;
        // errno is read before close, which could change it.
        const int erro = errno;
        if (fd >= 0)
            ::close(fd);
        if (!gravada)
            throw ExchangeError(QStringLiteral("Não foi possível gravar a pasta %1: %2")
                                    .arg(pasta, QString::fromLocal8Bit(std::strerror(erro))));
    }

    void desfaz()
    {
        // Steps are undone in reverse. A file that had an older version gets its .old renamed back
        // over the new one. A new file with no older version is deleted.
        for (auto p = m_passos.crbegin(); p != m_passos.crend(); ++p) {
            if (p->guardado)
                ::rename(QFile::encodeName(p->arquivo + QStringLiteral(".old")).constData(),
                         QFile::encodeName(p->arquivo).constData());
            else if (p->colocado)
                QFile::remove(p->arquivo);
        }
        // Clearing the steps makes a later call do nothing.
        m_passos.clear();
    }

    QList<Passo> m_passos;
    bool m_confirmada = false;
};

} // namespace

Exportacao::Exportacao(Database &db) : m_db(db), m_instalacao(Instalacao::ler(db)) { }

QVariantMap Exportacao::chave() const
{
    return {{QStringLiteral("NU_ANO_COMPET"), m_instalacao.ano},
            {QStringLiteral("CO_UF"), m_instalacao.uf},
            {QStringLiteral("CO_CIDADE"), m_instalacao.cidade}};
}

QString Exportacao::nomeMunicipio() const
{
    return m_db
        .selectValue(QStringLiteral("select NO_CIDADE from TB_CIDADE where CO_SEQ_CIDADE = :C"),
                     {{QStringLiteral("C"), m_instalacao.cidade}})
        .toString();
}

QList<int> Exportacao::mesesDisponiveis() const
{
    Dataset meses(m_db, QStringLiteral("QryOutrasTab"));
    // Only months that are not open are returned, that is, closed or sent ones.
    meses.setSql({QStringLiteral("select cast(nu_mes_compet as float) nu_mes_compet from "
                                 "TB_MOVIMENTO_MUNICIPIO"),
                  QStringLiteral("where NU_ANO_COMPET = :NU_ANO_COMPET and"),
                  QStringLiteral("CO_UF = :CO_UF and SITUACAO <> :ABERTO and"),
                  QStringLiteral("co_cidade = :co_cidade order by 1")});
    for (auto [name, value] : chave().asKeyValueRange())
        meses.setParam(name, value);
    meses.setParam(QStringLiteral("ABERTO"), comoTexto(SituacaoMes::Aberto));
    meses.open();
    QList<int> result;
    for (int row = 0; row < meses.recordCount(); ++row)
        result << int(meses.value(row, 0).toDouble());
    return result;
}

QString Exportacao::prefixo() const
{
    QString code = codigoIbge(m_db, m_instalacao.cidade);
    // A state installation (municipality 0) has no IBGE code and gets 000000. The name then begins
    // with the state, a 4-digit year and 6 digits, which is the layout the import reads back.
    return m_instalacao.uf + m_instalacao.ano + (code.isEmpty() ? QStringLiteral("000000") : code);
}

QStringList Exportacao::sqlDe(const TipoArquivo &tipo, const QList<int> &meses) const
{
    QStringList lines = {QStringLiteral("select * from ") + tipo.tabela(),
                         QStringLiteral("where NU_ANO_COMPET = :NU_ANO_COMPET and CO_UF = :CO_UF")};
    // Kinds kept per month are limited to the chosen months. The other kinds take the
    // municipality's whole year.
    if (tipo.porMes) {
        QStringList numbers;
        for (int m : meses)
            numbers << QString::number(m);
        lines << QStringLiteral("and nu_mes_compet in (%1)").arg(numbers.join(QLatin1Char(',')));
    }
    lines << QStringLiteral("and co_cidade = :co_cidade");
    // The import deletes an item file's month before its first row and numbers the rows in
    // file order: keep a month together and its rows in their numbers' order.
    if (tipo.omitida)
        lines << QStringLiteral("order by nu_mes_compet, %1").arg(tipo.omitida);
    return lines;
}

Exportacao::Resultado Exportacao::exporta(const QString &diretorio, const QList<int> &meses)
{
    // Every chosen month is checked before any file is written, so a refused month leaves nothing
    // on disk.
    const QList<int> disponiveis = mesesDisponiveis();
    if (meses.isEmpty())
        throw ExchangeError(QStringLiteral("Nenhum mês escolhido"));
    for (int m : meses)
        if (!disponiveis.contains(m))
            throw MesRecusado(m, QStringLiteral("O mês %1 não está fechado").arg(m));
    if (!QDir().mkpath(diretorio))
        throw ExchangeError(QStringLiteral(".. Não foi possível criar o Diretório ") + diretorio);

    Resultado resultado;
    QStringList fechados;
    ArquivosTemporarios temporarios;
    const QString inicio = QDir(diretorio).filePath(prefixo());
    for (const TipoArquivo &tipo : tiposArquivo()) {
        // The movement rows are read as a full, non-forward-only set, because mesesFechados walks
        // them again after the open.
        const bool movimento = tipo.tipo == QLatin1String("TB_MOVIMENTO");
        Dataset rows(m_db, QStringLiteral("QryOutrasTab"));
        // The movement's few rows also tell which months to mark; the item and document
        // rows, by far the most, are written as they are read.
        rows.setForwardOnly(!movimento);
        rows.setSql(sqlDe(tipo, meses));
        for (auto [name, value] : chave().asKeyValueRange())
            rows.setParam(name, value);
        rows.open();
        // A table without rows writes no file; an older file of that name stays.
        if (rows.isEmpty())
            continue;
        if (movimento)
            fechados = mesesFechados(rows);
        TDBtxtcopy writer;
        writer.setDataSet(&rows);
        // Newline as the separator puts each value on its own line, as the import reads them one
        // per line.
        writer.setSeparator(10);
        writer.setSaveFormat(sfDelimited);
        writer.setLineBreaksAsBlanks(true);
        const QString arquivo = inicio + tipo.nomeArquivo();
        writer.setFileName(arquivo + QStringLiteral(".tmp"));
        // The file is registered before writing, so a partial file is removed if writing throws.
        temporarios.pendentes << writer.FileName();
        try {
            writer.Execute();
        } catch (const ECaractereInvalido &e) {
            // When the writer stops on an invalid character, the dataset is still on the offending
            // row, so its month is the one refused.
            const int mes = rows.fieldByName(QStringLiteral("NU_MES_COMPET"))->asInteger();
            throw MesRecusado(
                mes,
                QStringLiteral("O mês %1 não pode ser exportado: na tabela %2, registro %3, "
                               "campo %4: %5.")
                    .arg(mes)
                    .arg(tipo.tabela())
                    .arg(e.registro)
                    .arg(e.campo, e.message()));
        }
        resultado.arquivos << arquivo;
    }

    // Order matters here: marks first, then renames, then commit. A rename failure leaves the
    // marks uncommitted. A commit failure leaves Substituicao unconfirmed, so its destructor
    // restores the older files.
    Transaction tx(m_db);
    resultado.mesesMarcados = marca(fechados);
    Substituicao substituicao(resultado.arquivos);
    // The temporary names are gone after the renames; clearing the list keeps the cleanup from
    // touching the final files.
    temporarios.pendentes.clear();
    tx.commit();
    substituicao.confirma();
    return resultado;
}

QStringList Exportacao::mesesFechados(const Dataset &movimento)
{
    const Field *situacao = movimento.fieldByName(QStringLiteral("SITUACAO"));
    const Field *mes = movimento.fieldByName(QStringLiteral("NU_MES_COMPET"));
    QStringList result;
    for (int row = 0; row < movimento.recordCount(); ++row)
        if (movimento.value(row, situacao->index()).toString() == QChar(SituacaoMes::Fechado))
            result << movimento.value(row, mes->index()).toString();
    return result;
}

QList<int> Exportacao::marca(const QStringList &meses)
{
    Transaction tx(m_db);
    Statement update(m_db,
                     QStringLiteral("update TB_MOVIMENTO_MUNICIPIO\n"
                                    "set\n"
                                    "  SITUACAO = :ENVIADO,\n"
                                    "  DT_ENVIO = :DT_ENVIO\n"
                                    "where\n"
                                    "  NU_ANO_COMPET = :NU_ANO_COMPET and\n"
                                    "  CO_UF = :CO_UF and\n"
                                    "  CO_CIDADE = :CO_CIDADE and\n"
                                    "  NU_MES_COMPET = :NU_MES_COMPET and\n"
                                    "  SITUACAO = :FECHADO\n"
                                    "returning NU_MES_COMPET"));
    update.bindAll(chave());
    update.bind(QStringLiteral("DT_ENVIO"), QDate::currentDate());
    update.bind(QStringLiteral("ENVIADO"), comoTexto(SituacaoMes::Enviado));
    update.bind(QStringLiteral("FECHADO"), comoTexto(SituacaoMes::Fechado));
    QList<int> marcados;
    for (const QString &mes : meses) {
        update.bind(QStringLiteral("NU_MES_COMPET"), mes);
        // The where clause requires SITUACAO to still be closed, so a month another export has
        // already marked updates nothing and is left out of the result.
        update.execute(tx);
        // Null when the month was no longer closed.
        if (update.next() && !update.isNull(0))
            marcados << mes.toInt();
    }
    tx.commit();
    return marcados;
}
