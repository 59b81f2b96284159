#include "Importacao.h"

#include "ExchangeError.h"
#include "LeitorLinhas.h"
#include "data/DbErrorText.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

// Why a row is refused; the caller adds the file and the row.
struct RegistroInvalido {
    QString motivo;
};

QString trecho(const QString &text)
{
    return text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
}

QVariant inteiro(const ColumnInfo &column, const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,10}$"));
    if (text.isEmpty())
        return {};
    const qint64 limit = column.kind == ColumnInfo::SmallInt ? 32767 : 2147483647;
    const qint64 value = digits.match(text).hasMatch() ? text.toLongLong() : limit + 1;
    if (value > limit || value < -limit - 1)
        throw RegistroInvalido {QStringLiteral("%1: \"%2\" não é um número inteiro válido")
                                    .arg(column.name, trecho(text))};
    return value;
}

// Amounts are written with a decimal comma and no grouping; an empty amount is 0.
QVariant decimal(const ColumnInfo &column, const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^-?[0-9]+(,[0-9]+)?([Ee][-+]?[0-9]{1,3})?$"));
    if (text.isEmpty())
        return 0.0;
    bool ok = number.match(text).hasMatch();
    const double value = ok ? QString(text).replace(u',', u'.').toDouble(&ok) : 0;
    if (!ok || !std::isfinite(value))
        throw RegistroInvalido {QStringLiteral("%1: \"%2\" não é um valor no formato 1234,56")
                                    .arg(column.name, trecho(text))};
    return value;
}

QVariant data(const ColumnInfo &column, const QString &text)
{
    static const QRegularExpression format(
        QStringLiteral("^([0-9]{2})/([0-9]{2})/([0-9]{4})(?: ([0-9]{2}):([0-9]{2}):([0-9]{2}))?$"));
    if (text.isEmpty())
        return {};
    const QRegularExpressionMatch m = format.match(text);
    const QDate date = m.hasMatch()
        ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt())
        : QDate();
    const QTime time = m.captured(4).isEmpty()
        ? QTime(0, 0)
        : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        throw RegistroInvalido {QStringLiteral("%1: \"%2\" não é uma data dd/mm/aaaa válida")
                                    .arg(column.name, trecho(text))};
    return QDateTime(date, time);
}

QVariant valor(const ColumnInfo &column, const QString &text)
{
    switch (column.kind) {
    case ColumnInfo::SmallInt:
    case ColumnInfo::Integer:
        return inteiro(column, text);
    case ColumnInfo::Float:
        return decimal(column, text);
    case ColumnInfo::Date:
    case ColumnInfo::DateTime:
        return data(column, text);
    default:
        return text;
    }
}

QVector<ColumnInfo> colunasDe(Database &db, Transaction &tx, const QString &tabela)
{
    Statement st(db, QStringLiteral("select * from %1 where 1 = 0").arg(tabela));
    st.execute(tx);
    st.close();
    return st.columns();
}

// One file: the header, then the rows, each checked against the name and converted before
// its delete and insert run.
class ImportacaoArquivo {
public:
    ImportacaoArquivo(Database &db, Transaction &tx, const TipoArquivo &tipo, const QString &nome)
        : m_db(db), m_tx(tx), m_tipo(tipo), m_colunas(colunasDe(db, tx, tipo.tabela())),
          m_ano(nome.mid(2, 4)), m_uf(nome.left(2)), m_ibge(nome.mid(6, 6)),
          m_delete(db, deleteSql()), m_insert(db, insertSql())
    {
    }

    void cabecalho(LeitorLinhas &leitor)
    {
        QString line;
        for (const ColumnInfo &column : m_colunas) {
            if (!leitor.proxima(line))
                throw ExchangeError(leitor.numeroLinha() == 0
                                        ? QStringLiteral("o arquivo está vazio")
                                        : QStringLiteral("o cabeçalho termina na linha %1")
                                              .arg(leitor.numeroLinha()));
            if (line != column.name)
                throw ExchangeError(
                    QStringLiteral("o cabeçalho não é o da tabela %1 (linha %2: \"%3\", "
                                   "esperado \"%4\")")
                        .arg(m_tipo.tabela())
                        .arg(leitor.numeroLinha())
                        .arg(trecho(line), column.name));
        }
    }

    // False at the end of the file; throws RegistroInvalido for a row cut short.
    bool leRegistro(LeitorLinhas &leitor, QStringList &valores)
    {
        valores.clear();
        QString line;
        while (valores.size() < m_colunas.size() && leitor.proxima(line))
            valores << line;
        if (valores.isEmpty())
            return false;
        if (valores.size() < m_colunas.size())
            throw RegistroInvalido {QStringLiteral("o arquivo termina na coluna %1 de %2")
                                        .arg(valores.size())
                                        .arg(m_colunas.size())};
        return true;
    }

    void grava(const QStringList &valores)
    {
        confere(valores);
        for (int j = 0; j < m_colunas.size(); ++j)
            if (j + 1 != m_tipo.omitida)
                m_insert.bind(m_colunas[j].name, valor(m_colunas[j], valores[j]));
        for (int j = 0; j < m_tipo.chaves; ++j)
            m_delete.bind(m_colunas[j].name, valor(m_colunas[j], valores[j]));
        // Item rows are numbered anew: their month is deleted once, before its first row.
        if (!m_tipo.omitida || !m_mesesApagados.contains(valores[3]))
            m_delete.execute(m_tx);
        if (m_tipo.omitida)
            m_mesesApagados.insert(valores[3]);
        m_insert.execute(m_tx);
    }

private:
    QString deleteSql() const
    {
        QStringList conditions;
        for (int j = 0; j < m_tipo.chaves; ++j)
            conditions << QStringLiteral("%1 = :%1").arg(m_colunas[j].name);
        return QStringLiteral("Delete From %1 Where %2")
            .arg(m_tipo.tabela(), conditions.join(QStringLiteral(" and ")));
    }

    QString insertSql() const
    {
        QStringList names, params;
        for (int j = 0; j < m_colunas.size(); ++j)
            if (j + 1 != m_tipo.omitida) {
                names << m_colunas[j].name;
                params << QLatin1Char(':') + m_colunas[j].name;
            }
        return QStringLiteral("Insert into %1 ( %2 ) values ( %3 )")
            .arg(m_tipo.tabela(), names.join(u','), params.join(u','));
    }

    // Every row belongs to the state, year and municipality that the file's name carries.
    void confere(const QStringList &valores)
    {
        for (int j = 0; j < m_colunas.size(); ++j) {
            const QString &name = m_colunas[j].name;
            if (name == QLatin1String("NU_ANO_COMPET") && valores[j] != m_ano)
                throw RegistroInvalido {
                    QStringLiteral("o ano \"%1\" não é o do nome do arquivo (%2)")
                        .arg(trecho(valores[j]), m_ano)};
            if (name == QLatin1String("CO_UF") && valores[j] != m_uf)
                throw RegistroInvalido {
                    QStringLiteral("o estado \"%1\" não é o do nome do arquivo (%2)")
                        .arg(trecho(valores[j]), m_uf)};
            if (name == QLatin1String("CO_CIDADE"))
                confereMunicipio(valor(m_colunas[j], valores[j]).toInt());
            if (name == QLatin1String("NU_MES_COMPET") && !mesValido(valores[j]))
                throw RegistroInvalido {
                    QStringLiteral("\"%1\" não é um mês de 1 a 12").arg(trecho(valores[j]))};
        }
    }

    void confereMunicipio(int cidade)
    {
        if (cidade == m_cidadeConferida && cidade != 0)
            return;
        const QString code = codigoIbge(m_db, cidade);
        if (code.isEmpty())
            throw RegistroInvalido {
                QStringLiteral("o município %1 não está cadastrado").arg(cidade)};
        if (code != m_ibge)
            throw RegistroInvalido {
                QStringLiteral("o município %1 (código IBGE %2) não é o do nome do arquivo (%3)")
                    .arg(cidade)
                    .arg(code, m_ibge)};
        m_cidadeConferida = cidade;
    }

    static bool mesValido(const QString &text)
    {
        bool ok = false;
        const int month = text.toInt(&ok);
        return ok && month >= 1 && month <= 12 && text == QString::number(month);
    }

    Database &m_db;
    Transaction &m_tx;
    const TipoArquivo &m_tipo;
    QVector<ColumnInfo> m_colunas;
    QString m_ano, m_uf, m_ibge;
    Statement m_delete;
    Statement m_insert;
    QSet<QString> m_mesesApagados;
    int m_cidadeConferida = 0;
};

} // namespace

Importacao::Importacao(Database &db) : m_db(db), m_instalacao(Instalacao::ler(db)) { }

QString Importacao::mascara(const QString &uf)
{
    return uf + QStringLiteral("??????????TB*.txt");
}

Importacao::Resultado Importacao::importa(const QString &caminho)
{
    Resultado resultado;
    resultado.arquivo = QFileInfo(caminho).fileName();
    const TipoArquivo *tipo = tipoDoArquivo(resultado.arquivo);
    if (!tipo)
        return resultado;
    resultado.situacao = Resultado::Recusado;
    if (resultado.arquivo.left(2) != m_instalacao.uf) {
        resultado.motivo = QStringLiteral("o arquivo é do estado %1, a instalação é do estado %2")
                               .arg(resultado.arquivo.left(2), m_instalacao.uf);
        return resultado;
    }
    QFile file(caminho);
    if (!file.open(QIODevice::ReadOnly)) {
        resultado.motivo = file.errorString();
        return resultado;
    }
    LeitorLinhas leitor(file.readAll());
    file.close();
    try {
        resultado.registros = importaLinhas(*tipo, resultado.arquivo, leitor);
        resultado.situacao = Resultado::Importado;
    } catch (const ExchangeError &e) {
        resultado.motivo = e.message();
    } catch (const DbError &e) {
        resultado.motivo = dbErrorText(e);
    }
    return resultado;
}

int Importacao::importaLinhas(const TipoArquivo &tipo, const QString &nome, LeitorLinhas &leitor)
{
    Transaction tx(m_db);
    ImportacaoArquivo arquivo(m_db, tx, tipo, nome);
    arquivo.cabecalho(leitor);
    QStringList valores;
    int registro = 1;
    for (;; ++registro) {
        try {
            if (!arquivo.leRegistro(leitor, valores))
                break;
            arquivo.grava(valores);
        } catch (const RegistroInvalido &e) {
            throw ExchangeError(QStringLiteral("registro %1 (linha %2): %3")
                                    .arg(registro)
                                    .arg(leitor.numeroLinha())
                                    .arg(e.motivo));
        } catch (const DbError &e) {
            throw ExchangeError(QStringLiteral("registro %1 (linha %2): %3")
                                    .arg(registro)
                                    .arg(leitor.numeroLinha())
                                    .arg(dbErrorText(e)));
        }
    }
    const int registros = registro - 1;
    if (registros == 0)
        throw ExchangeError(QStringLiteral("o arquivo não tem registros"));
    tx.commit();
    return registros;
}

QList<Importacao::Resultado> Importacao::importa(const QStringList &caminhos)
{
    QList<Resultado> resultados;
    for (const QString &caminho : caminhos)
        resultados << importa(caminho);
    return resultados;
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
