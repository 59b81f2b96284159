#include "Importacao.h"

#include "DesfazImportacao.h"
#include "ExchangeError.h"
#include "LeitorLinhas.h"
#include "ValoresArquivo.h"
#include "data/ArquivoComum.h"
#include "data/Backup.h"
#include "data/Codigos.h"
#include "data/DbErrorText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QScopeGuard>
#include <QSet>

#include <map>
#include <memory>
#include <optional>

using ValoresArquivo::Invalido;
using ValoresArquivo::trecho;

namespace {

// A run commits what it imported after this much work, so that a long run loses little to a
// crash and a short one waits for the disk once.
constexpr qint64 intervaloCommit = 3000;

// Far more than a municipality's year of rows; anything larger is not an exchange file.
constexpr qint64 maiorArquivo = qint64(1) << 30;

template<std::size_t N> QByteArray codigos(const std::array<char, N> &tabela)
{
    return QByteArray(tabela.data(), qsizetype(N));
}

// The codes a column of a code table may hold; empty for any other column.
QByteArray codigosDe(const QString &coluna)
{
    if (coluna == QLatin1String("ST_TIPO_DOC"))
        return codigos(TipoDocumento::todos);
    if (coluna == QLatin1String("ST_TIPO_FAVORECIDO"))
        return codigos(TipoFavorecido::todos);
    if (coluna == QLatin1String("ST_ORIGEM"))
        return codigos(OrigemCompra::todos);
    return {};
}

// The statements of one file kind, prepared once per run. Item rows are numbered here, one
// to n per month in file order: before its first row the month holds none (they were
// deleted, or there were none), so these are the numbers the database would give, without a
// search per row.
struct Tabela {
    Tabela(Transaction &tx, const TipoArquivo &tipo, QVector<ColumnInfo> colunas)
        : tipo(tipo), colunas(std::move(colunas)), apaga(tx, apagaSql()), insere(tx, insereSql()),
          guardadas(tx.database(), guardadasSql())
    {
        for (int j = 0; j < this->colunas.size(); ++j) {
            const QString &name = this->colunas[j].name;
            if (name == QLatin1String("SITUACAO"))
                situacao = j;
            if (name == QLatin1String("CO_SEQ_MEDICAMENTO"))
                medicamento = j;
            if (name == QLatin1String("NU_MES_COMPET"))
                mes = j;
            if (const QByteArray codes = codigosDe(name); !codes.isEmpty())
                codigos.append({j, codes});
            if (this->colunas[j].kind == ColumnInfo::Text)
                maiorLinha = std::max(maiorLinha, qsizetype(this->colunas[j].length));
        }
    }

    QString apagaSql() const
    {
        QStringList conditions;
        for (int j = 0; j < tipo.chaves; ++j)
            conditions << QStringLiteral("%1 = :%1").arg(colunas[j].name);
        return QStringLiteral("Delete From %1 Where %2")
            .arg(tipo.tabela(), conditions.join(QStringLiteral(" and ")));
    }

    // Whether any row of the municipality's year is stored: the first import of a year finds
    // none, and then one look spares a delete per month.
    QString guardadasSql() const
    {
        return QStringLiteral("select first 1 1 from %1 where %2 = :A and %3 = :U and %4 = :C")
            .arg(tipo.tabela(), colunas[0].name, colunas[1].name, colunas[2].name);
    }

    bool temLinhas(Transaction &tx, const QByteArray &ano, const QByteArray &uf, int cidade)
    {
        guardadas.bindAt(0, QString::fromLatin1(ano));
        guardadas.bindAt(1, QString::fromLatin1(uf));
        guardadas.bindAt(2, cidade);
        guardadas.execute(tx);
        const bool found = guardadas.next();
        guardadas.close();
        return found;
    }

    QString insereSql() const
    {
        QStringList names, params;
        for (const ColumnInfo &column : colunas) {
            names << column.name;
            params << QLatin1Char(':') + column.name;
        }
        return QStringLiteral("Insert into %1 ( %2 ) values ( %3 )")
            .arg(tipo.tabela(), names.join(u','), params.join(u','));
    }

    const TipoArquivo &tipo;
    QVector<ColumnInfo> colunas;
    RowStatement apaga;
    RowStatement insere;
    Statement guardadas;
    int situacao = -1;
    int medicamento = -1;
    int mes = -1;
    QList<QPair<int, QByteArray>> codigos; // the columns of a code table, with its codes
    // No value or column name an export writes is longer: a number, a date and a moment take
    // fewer characters, a text at most its column's.
    qsizetype maiorLinha = 64;
};

// One run: its transaction, the statements of each kind, what the checks look up and the
// record of what the run replaces.
class Execucao {
public:
    explicit Execucao(Database &db)
        : m_db(db), m_guarda(db), m_savepoint(db, QStringLiteral("SAVEPOINT ARQUIVO")),
          m_volta(db, QStringLiteral("ROLLBACK TO SAVEPOINT ARQUIVO")),
          m_libera(db, QStringLiteral("RELEASE SAVEPOINT ARQUIVO ONLY")),
          m_ibge(db,
                 QStringLiteral("select coalesce(CO_MUNICIPIO_IBGE, '') from TB_CIDADE "
                                "where CO_SEQ_CIDADE = :C"))
    {
        Statement medicamentos(db,
                               QStringLiteral("select CO_SEQ_MEDICAMENTO from TB_ELENCO_MINIMO"));
        medicamentos.execute(tx());
        while (medicamentos.next())
            m_medicamentos.insert(medicamentos.value(0).toInt());
    }

    // The run's transaction, started again after each commit.
    Transaction &tx()
    {
        if (!m_tx)
            m_tx.emplace(m_db);
        return *m_tx;
    }

    Tabela &tabela(const TipoArquivo &tipo)
    {
        std::unique_ptr<Tabela> &t = m_tabelas[&tipo];
        if (!t) {
            Statement st(m_db, QStringLiteral("select * from %1 where 1 = 0").arg(tipo.tabela()));
            st.execute(tx());
            st.close();
            t = std::make_unique<Tabela>(tx(), tipo, st.columns());
        }
        return *t;
    }

    bool medicamentoExiste(int codigo) const { return m_medicamentos.contains(codigo); }

    // The 6-character code that names a municipality's files; empty when it does not exist.
    QString codigoIbge(int cidade)
    {
        auto it = m_codigos.find(cidade);
        if (it == m_codigos.end()) {
            m_ibge.bind(QStringLiteral("C"), cidade);
            m_ibge.execute(tx());
            const QString code
                = m_ibge.next() ? m_ibge.value(0).toString().rightJustified(6, u'0') : QString();
            m_ibge.close();
            it = m_codigos.insert(cidade, code);
        }
        return *it;
    }

    // Before the rows of a month (or of the year's initial balance) are first written.
    void antesDeGravar(const TipoArquivo &tipo, const QByteArray &ano, const QByteArray &uf,
                       int cidade, const QByteArray &mes, bool haLinhas, const QString &arquivo)
    {
        if (Backup::safetyCopiesOn())
            m_guarda.antesDeGravar(tx(), tipo, ano, uf, cidade, mes, haLinhas, arquivo);
    }

    void comecaArquivo()
    {
        m_savepoint.execute(tx());
        m_guarda.comecaArquivo();
    }
    void aceitaArquivo() { m_libera.execute(tx()); }
    void recusaArquivo()
    {
        m_volta.execute(tx());
        m_guarda.recusaArquivo();
    }

    // A failed commit rolls the transaction back: none of its files is in the database.
    void commit()
    {
        const auto fim = qScopeGuard([this] { m_tx.reset(); });
        if (!m_tx)
            return;
        try {
            m_tx->commit();
        } catch (const DbError &) {
            m_guarda.commitFalhou();
            throw;
        }
        m_guarda.commitFeito();
    }

private:
    Database &m_db;
    DesfazImportacao::Guarda m_guarda;
    std::optional<Transaction> m_tx;
    Statement m_savepoint, m_volta, m_libera, m_ibge;
    std::map<const TipoArquivo *, std::unique_ptr<Tabela>> m_tabelas;
    QSet<int> m_medicamentos;
    QHash<int, QString> m_codigos;
};

// One file: the header, then the rows, each checked against the name and converted before
// its delete and insert run.
class ImportacaoArquivo {
public:
    ImportacaoArquivo(Execucao &execucao, const TipoArquivo &tipo, const QString &nome)
        : m_execucao(execucao), m_tabela(execucao.tabela(tipo)), m_nome(nome),
          m_ano(nome.mid(2, 4).toLatin1()), m_uf(nome.left(2).toLatin1()), m_ibge(nome.mid(6, 6))
    {
        m_valores.resize(m_tabela.colunas.size());
    }

    void cabecalho(LeitorLinhas &leitor)
    {
        QByteArray line;
        for (const ColumnInfo &column : m_tabela.colunas) {
            if (!proximaDoCabecalho(leitor, line))
                throw ExchangeError(leitor.numeroLinha() == 0
                                        ? QStringLiteral("o arquivo está vazio")
                                        : QStringLiteral("o cabeçalho termina na linha %1")
                                              .arg(leitor.numeroLinha()));
            if (line != column.name.toLatin1())
                throw ExchangeError(
                    QStringLiteral("o cabeçalho não é o da tabela %1 (linha %2: \"%3\", "
                                   "esperado \"%4\")")
                        .arg(m_tabela.tipo.tabela())
                        .arg(leitor.numeroLinha())
                        .arg(trecho(line), column.name));
        }
    }

    bool proximaDoCabecalho(LeitorLinhas &leitor, QByteArray &line)
    {
        try {
            return leitor.proxima(line);
        } catch (const ExchangeError &e) {
            throw ExchangeError(QStringLiteral("o cabeçalho não é o da tabela %1: %2")
                                    .arg(m_tabela.tipo.tabela(), e.message()));
        }
    }

    // False at the end of the file; throws Invalido for a row cut short.
    bool leRegistro(LeitorLinhas &leitor)
    {
        int lidos = 0;
        while (lidos < m_valores.size() && leitor.proxima(m_valores[lidos])) {
            if (leitor.ultimaEmUtf8())
                throw Invalido {
                    QStringLiteral("o arquivo não está em Windows-1252 (\"%1\" é texto UTF-8)")
                        .arg(trecho(QString::fromUtf8(m_valores[lidos])))};
            ++lidos;
        }
        if (lidos == 0)
            return false;
        if (lidos < m_valores.size())
            throw Invalido {QStringLiteral("o arquivo termina na coluna %1 de %2")
                                .arg(lidos)
                                .arg(m_valores.size())};
        return true;
    }

    void grava()
    {
        confere();
        const TipoArquivo &tipo = m_tabela.tipo;
        for (int j = 0; j < m_valores.size(); ++j) {
            const ValoresArquivo::Valor valor
                = ValoresArquivo::valor(m_tabela.colunas[j], m_valores[j]);
            if (j + 1 != tipo.omitida)
                valor.escreve(m_tabela.insere, j);
            if (j < tipo.chaves)
                valor.escreve(m_tabela.apaga, j);
        }
        Transaction &tx = m_execucao.tx();
        if (tipo.omitida) {
            int &numero = m_numeros[m_valores[m_tabela.mes]];
            if (numero == 0)
                substitui(tx);
            m_tabela.insere.setInteger(tipo.omitida - 1, ++numero);
        } else {
            substitui(tx);
        }
        m_tabela.insere.execute(tx);
    }

private:
    // The month's rows (the year's, for the initial balance) give way to the file's, and are
    // kept first so that the import can be undone.
    void substitui(Transaction &tx)
    {
        const TipoArquivo &tipo = m_tabela.tipo;
        m_execucao.antesDeGravar(tipo, m_ano, m_uf, *m_cidadeConferida,
                                 tipo.chaves > 3 ? m_valores[m_tabela.mes] : QByteArray(),
                                 m_substitui, m_nome);
        if (m_substitui)
            m_tabela.apaga.execute(tx);
    }

    // Every row belongs to the state, year and municipality that the file's name carries,
    // and holds what an export writes.
    void confere()
    {
        const QByteArray &mes = m_valores[m_tabela.mes];
        if (m_valores[0] != m_ano)
            throw Invalido {QStringLiteral("o ano \"%1\" não é o do nome do arquivo (%2)")
                                .arg(trecho(m_valores[0]), QLatin1String(m_ano))};
        if (m_valores[1] != m_uf)
            throw Invalido {QStringLiteral("o estado \"%1\" não é o do nome do arquivo (%2)")
                                .arg(trecho(m_valores[1]), QLatin1String(m_uf))};
        confereMunicipio(int(ValoresArquivo::valor(m_tabela.colunas[2], m_valores[2]).inteiro));
        if (!mesValido(mes))
            throw Invalido {QStringLiteral("\"%1\" não é um mês de 1 a 12").arg(trecho(mes))};
        if (m_tabela.situacao >= 0) {
            const QByteArray &situacao = m_valores[m_tabela.situacao];
            if (!ehCodigo(std::array {SituacaoMes::Fechado, SituacaoMes::Enviado}, situacao))
                throw Invalido {QStringLiteral("SITUACAO \"%1\" não é de um mês fechado (%2) "
                                               "ou enviado (%3)")
                                    .arg(trecho(situacao), comoTexto(SituacaoMes::Fechado),
                                         comoTexto(SituacaoMes::Enviado))};
            if (m_mesesVistos.contains(mes))
                throw Invalido {QStringLiteral("o mês %1 aparece duas vezes no arquivo")
                                    .arg(QLatin1String(mes))};
            m_mesesVistos.insert(mes);
        }
        // A value left empty is stored as null, as the windows may leave it.
        for (const auto &[coluna, codigos] : std::as_const(m_tabela.codigos)) {
            const QByteArray &valor = m_valores[coluna];
            if (!valor.isEmpty() && (valor.size() != 1 || !codigos.contains(valor[0])))
                throw Invalido {QStringLiteral("campo %1: \"%2\" não é um dos códigos %3")
                                    .arg(m_tabela.colunas[coluna].name, trecho(valor),
                                         QString::fromLatin1(codigos))};
        }
        if (m_tabela.medicamento >= 0) {
            const int codigo = int(ValoresArquivo::valor(m_tabela.colunas[m_tabela.medicamento],
                                                         m_valores[m_tabela.medicamento])
                                       .inteiro);
            if (!m_execucao.medicamentoExiste(codigo))
                throw Invalido {
                    QStringLiteral("o medicamento %1 não está no elenco de medicamentos")
                        .arg(trecho(m_valores[m_tabela.medicamento]))};
        }
    }

    void confereMunicipio(int cidade)
    {
        if (cidade == m_cidadeConferida)
            return;
        // A state installation exports its own follow-up as municipality 0, "000000".
        const QString code = cidade == 0 ? QStringLiteral("000000") : m_execucao.codigoIbge(cidade);
        if (code.isEmpty())
            throw Invalido {QStringLiteral("o município %1 não está cadastrado").arg(cidade)};
        if (code != m_ibge)
            throw Invalido {
                QStringLiteral("o município %1 (código IBGE %2) não é o do nome do arquivo (%3)")
                    .arg(cidade)
                    .arg(code, m_ibge)};
        m_cidadeConferida = cidade;
        m_substitui = m_tabela.temLinhas(m_execucao.tx(), m_ano, m_uf, cidade);
    }

    // 1 to 12 as an export writes them: no sign, no leading zero.
    static bool mesValido(const QByteArray &text)
    {
        if (text.size() == 1)
            return text[0] >= '1' && text[0] <= '9';
        return text.size() == 2 && text[0] == '1' && text[1] >= '0' && text[1] <= '2';
    }

    Execucao &m_execucao;
    Tabela &m_tabela;
    QString m_nome;
    QByteArray m_ano, m_uf;
    QString m_ibge;
    QVector<QByteArray> m_valores; // the current row's values as the file holds them
    QHash<QByteArray, int> m_numeros; // the last item number given in each month
    QSet<QByteArray> m_mesesVistos;
    std::optional<int> m_cidadeConferida;
    bool m_substitui = true; // rows of the municipality's year are stored: delete before insert
};

int importaLinhas(Execucao &execucao, const TipoArquivo &tipo, const QString &nome,
                  LeitorLinhas &leitor)
{
    ImportacaoArquivo arquivo(execucao, tipo, nome);
    arquivo.cabecalho(leitor);
    int registro = 1;
    for (;; ++registro) {
        try {
            if (!arquivo.leRegistro(leitor))
                break;
            arquivo.grava();
        } catch (const Invalido &e) {
            throw ExchangeError(QStringLiteral("registro %1 (linha %2): %3")
                                    .arg(registro)
                                    .arg(leitor.numeroLinha())
                                    .arg(e.motivo));
        } catch (const ExchangeError &e) {
            throw ExchangeError(QStringLiteral("registro %1: %2").arg(registro).arg(e.message()));
        } catch (const DbError &e) {
            throw ExchangeError(QStringLiteral("registro %1 (linha %2): %3")
                                    .arg(registro)
                                    .arg(leitor.numeroLinha())
                                    .arg(dbErrorText(e)));
        }
    }
    if (registro == 1)
        throw ExchangeError(QStringLiteral("o arquivo não tem registros"));
    return registro - 1;
}

bool soAlgarismos(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Reads and imports one file inside its savepoint; a refused file is rolled back to it.
Importacao::Resultado importaArquivo(Execucao &execucao, const Instalacao &instalacao,
                                     const QString &caminho)
{
    using Resultado = Importacao::Resultado;
    Resultado resultado;
    resultado.arquivo = QFileInfo(caminho).fileName();
    const TipoArquivo *tipo = tipoDoArquivo(resultado.arquivo);
    if (!tipo)
        return resultado;
    resultado.situacao = Resultado::Recusado;
    if (instalacao.cidade != 0) {
        resultado.motivo = QStringLiteral("a importação só é feita numa instalação estadual; "
                                          "esta instalação é de um município");
        return resultado;
    }
    if (resultado.arquivo.left(2) != instalacao.uf) {
        resultado.motivo = QStringLiteral("o arquivo é do estado %1, a instalação é do estado %2")
                               .arg(resultado.arquivo.left(2), instalacao.uf);
        return resultado;
    }
    if (!soAlgarismos(resultado.arquivo.mid(2, 4)) || !soAlgarismos(resultado.arquivo.mid(6, 6))) {
        resultado.motivo = QStringLiteral("o nome do arquivo não traz um ano de 4 algarismos e "
                                          "um código IBGE de 6 algarismos");
        return resultado;
    }
    QFile file;
    if (const QString problema = abreArquivoComum(file, caminho, maiorArquivo);
        !problema.isEmpty()) {
        resultado.motivo = problema;
        return resultado;
    }
    LeitorLinhas leitor(file, execucao.tabela(*tipo).maiorLinha);
    execucao.comecaArquivo();
    try {
        resultado.registros = importaLinhas(execucao, *tipo, resultado.arquivo, leitor);
        execucao.aceitaArquivo();
        resultado.situacao = Resultado::Importado;
        return resultado;
    } catch (const ExchangeError &e) {
        resultado.motivo = e.message();
    } catch (const DbError &e) {
        resultado.motivo = dbErrorText(e);
    }
    resultado.registros = 0;
    execucao.recusaArquivo();
    return resultado;
}

} // namespace

Importacao::Importacao(Database &db) : m_db(db), m_instalacao(Instalacao::ler(db)) { }

QString Importacao::mascara(const QString &uf)
{
    return uf + QStringLiteral("??????????TB*.txt");
}

QStringList Importacao::arquivos(const QString &diretorio, const QString &uf)
{
    return QDir(diretorio).entryList({mascara(uf)}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

Importacao::Resultado Importacao::importa(const QString &caminho)
{
    return importa(QStringList {caminho}).value(0);
}

QList<Importacao::Resultado> Importacao::importa(const QStringList &caminhos,
                                                 const AoComecar &aoComecar,
                                                 const AoConcluir &aoConcluir)
{
    Execucao execucao(m_db);
    QList<Resultado> resultados;
    qsizetype concluidos = 0;
    // Tells the files up to the last one done; the imported ones are in the database now.
    auto conclui = [&] {
        for (; concluidos < resultados.size(); ++concluidos)
            if (aoConcluir)
                aoConcluir(resultados[concluidos]);
    };
    auto grava = [&] {
        try {
            execucao.commit();
        } catch (const DbError &e) {
            for (qsizetype i = concluidos; i < resultados.size(); ++i)
                if (resultados[i].situacao == Resultado::Importado) {
                    resultados[i].situacao = Resultado::Recusado;
                    resultados[i].registros = 0;
                    resultados[i].motivo
                        = QStringLiteral("a gravação no banco de dados falhou: ") + dbErrorText(e);
                }
        }
        conclui();
    };
    QElapsedTimer desdeCommit;
    desdeCommit.start();
    for (int i = 0; i < caminhos.size(); ++i) {
        if (aoComecar && !aoComecar(i, int(caminhos.size()), QFileInfo(caminhos[i]).fileName()))
            break;
        resultados << importaArquivo(execucao, m_instalacao, caminhos[i]);
        if (desdeCommit.elapsed() >= intervaloCommit) {
            grava();
            desdeCommit.restart();
        }
    }
    grava();
    return resultados;
}

QString Importacao::Resultado::situacaoTexto() const
{
    switch (situacao) {
    case Importado:
        return QStringLiteral("importado");
    case Recusado:
        return QStringLiteral("recusado");
    case Ignorado:
        break;
    }
    return QStringLiteral("ignorado");
}

QString Importacao::Resultado::texto() const
{
    switch (situacao) {
    case Importado:
        return QStringLiteral("%1: importado (%2 %3)")
            .arg(arquivo)
            .arg(registros)
            .arg(registros == 1 ? QStringLiteral("registro") : QStringLiteral("registros"));
    case Recusado:
        return QStringLiteral("%1: recusado, nada foi alterado: %2").arg(arquivo, motivo);
    case Ignorado:
        break;
    }
    return QStringLiteral("%1: ignorado (não é um arquivo de exportação)").arg(arquivo);
}

QString Importacao::resumo(const QList<Resultado> &resultados)
{
    QStringList lines;
    for (const Resultado &r : resultados)
        lines << r.texto();
    return lines.join(u'\n');
}

QString Importacao::sumario(const QList<Resultado> &resultados)
{
    int importados = 0, recusados = 0, ignorados = 0;
    qint64 registros = 0;
    for (const Resultado &r : resultados) {
        importados += r.situacao == Resultado::Importado;
        recusados += r.situacao == Resultado::Recusado;
        ignorados += r.situacao == Resultado::Ignorado;
        registros += r.registros;
    }
    QString text = QStringLiteral("%1 (%2)").arg(
        contagem(importados, QStringLiteral("arquivo importado"),
                 QStringLiteral("arquivos importados")),
        contagem(registros, QStringLiteral("registro"), QStringLiteral("registros")));
    if (recusados)
        text += QStringLiteral(", ")
            + contagem(recusados, QStringLiteral("recusado"), QStringLiteral("recusados"));
    if (ignorados)
        text += QStringLiteral(", ")
            + contagem(ignorados, QStringLiteral("ignorado"), QStringLiteral("ignorados"));
    return text;
}
