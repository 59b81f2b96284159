/*
 * Turns rows of strings into a semicolon-separated text file and formats amounts with the
 * Brazilian locale. Each field is quoted only when it needs to be, and each row is encoded as
 * UTF-8 and ends in CR LF. grava builds the whole content in memory: the byte order mark, then the
 * header row, then the data rows. It then hands the content to QSaveFile in a single write.
 */
#include "Planilha.h"

#include <QLocale>
#include <QSaveFile>

namespace Planilha {

namespace {

const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");

QString campo(const QString &texto)
{
    // A field with no ';', quote or line break is written bare. Otherwise its quotes are doubled
    // and the whole field is quoted, so a"b;c becomes "a""b;c".
    if (!texto.contains(QLatin1Char(';')) && !texto.contains(QLatin1Char('"'))
        && !texto.contains(QLatin1Char('\n')) && !texto.contains(QLatin1Char('\r')))
        return texto;
    QString aspas = texto;
    aspas.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + aspas + QLatin1Char('"');
}

QByteArray linha(const QStringList &campos)
{
    QStringList saida;
    for (const QString &c : campos)
        saida << campo(c);
    return saida.join(QLatin1Char(';')).toUtf8() + "\r\n";
}

} // namespace

QString valor(double valor)
{
    QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    brasil.setNumberOptions(QLocale::OmitGroupSeparator);
    // Two decimals, rounded, so 1234.567 gives "1234,57".
    return brasil.toString(valor, 'f', 2);
}

bool grava(const QString &arquivo, const QStringList &cabecalho, const QList<QStringList> &linhas,
           QString *erro)
{
    QSaveFile file(arquivo);
    // The byte order mark comes only once, ahead of the header row.
    QByteArray conteudo = bom + linha(cabecalho);
    for (const QStringList &l : linhas)
        conteudo += linha(l);
    // A short write counts as a failure. When any step fails, commit is never reached, so the
    // target file keeps its old content.
    if (file.open(QIODevice::WriteOnly) && file.write(conteudo) == conteudo.size() && file.commit())
        return true;
    if (erro)
        *erro = QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo, file.errorString());
    return false;
}

} // namespace Planilha
