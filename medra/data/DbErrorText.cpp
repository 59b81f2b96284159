/*
 * Turns a DbError into the text the user reads. dbErrorText returns the error's own message when
 * it carries no engine code. Otherwise, sentence picks one Portuguese sentence and the engine's
 * message follows it as detail. sentence tries a fixed order: an already-open database, then file
 * failures told by the operating system's error number, then two cases recognised by the engine's
 * message text, then the code table, then a generic sentence. The first test that matches decides,
 * so moving a check changes which sentence wins when a status holds several codes.
 */
#include "DbErrorText.h"

#include "FirebirdApi.h"

#include <cerrno>

namespace {

// Pairs an engine status code with the sentence shown when the status holds it; the text is UTF-8,
// converted at lookup.
struct Sentence {
    long code;
    const char *text;
};

// The first code of this list that the status holds decides; the more precise ones first.
const Sentence sentences[] = {
    {isc_string_truncation,
     "Um texto é mais longo do que o campo que o guarda permite; "
     "nada foi gravado."},
    {isc_numeric_out_of_range,
     "Um valor numérico está fora do limite que o campo permite; "
     "nada foi gravado."},
    {isc_arith_except, "Um valor está fora do limite que o campo permite; nada foi gravado."},
    {isc_unique_key_violation, "Já existe um registro com esta identificação."},
    {isc_no_dup, "Já existe um registro com esta identificação."},
    {isc_foreign_key,
     "O registro está ligado a outros registros e não pode ser alterado "
     "nem excluído."},
    {isc_deadlock,
     "O registro está sendo alterado por outro usuário. Tente de novo em "
     "instantes."},
    {isc_update_conflict,
     "O registro está sendo alterado por outro usuário. Tente de novo "
     "em instantes."},
    {isc_lock_conflict,
     "O banco de dados está em uso por outro programa, que não deixa "
     "este usá-lo agora. Tente de novo em instantes."},
    {isc_lock_timeout,
     "O banco de dados está em uso por outro programa, que não deixa "
     "este usá-lo agora. Tente de novo em instantes."},
    {isc_login, "Usuário ou senha do banco de dados incorretos."},
    {isc_read_only_database,
     "O banco de dados está aberto somente para leitura: nada pode "
     "ser gravado nele."},
    {isc_read_only_trans,
     "O banco de dados está aberto somente para leitura: nada pode "
     "ser gravado nele."},
    {isc_bad_db_format, "O arquivo não é um banco de dados do MEDRA (ou está incompleto)."},
    {isc_wrong_ods,
     "O arquivo é um banco de dados de outra versão do Firebird, que este "
     "programa não abre."},
    {isc_db_corrupt,
     "O banco de dados está danificado. Restaure a última cópia de "
     "segurança."},
    {isc_page_type_err,
     "O banco de dados está danificado. Restaure a última cópia de "
     "segurança."},
    {isc_bad_checksum,
     "O banco de dados está danificado. Restaure a última cópia de "
     "segurança."},
    {isc_network_error,
     "Não foi possível falar com o servidor do banco de dados: verifique "
     "se ele está ligado e se o endereço configurado está certo."},
    {isc_connect_reject,
     "O servidor do banco de dados recusou a conexão: ele pode estar "
     "sendo desligado; tente de novo em instantes."},
    {isc_net_read_err, "A conexão com o servidor do banco de dados foi perdida."},
    {isc_net_write_err, "A conexão com o servidor do banco de dados foi perdida."},
    {isc_conn_lost, "A conexão com o servidor do banco de dados foi perdida."},
    {isc_lost_db_connection, "A conexão com o servidor do banco de dados foi perdida."},
    {isc_att_shutdown, "A conexão com o banco de dados foi encerrada."},
    {isc_shutdown, "O banco de dados está fechado para manutenção."},
    {isc_unavailable, "O banco de dados não está disponível neste computador."},
};

// A failed read, write or open of the file, told by what the system said.
QString fileSentence(const DbError &error)
{
    // The operating system's error number picks the sentence. A status that reached here through
    // isc_io_error alone has number 0 and gets the default sentence.
    switch (error.osError()) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("O arquivo do banco de dados não foi encontrado: confira o "
                              "caminho informado.");
    case EACCES:
    case EPERM:
        return QStringLiteral("Sem permissão para abrir o arquivo do banco de dados.");
    case EROFS:
        return QStringLiteral("O banco de dados está num disco somente para leitura: nada "
                              "pode ser gravado nele.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("O disco está cheio: não há espaço para gravar no banco de "
                              "dados; nada foi gravado.");
    // The file is held exclusively by another process, so the call is refused rather than left to
    // wait.
    case EAGAIN:
        return QStringLiteral("O banco de dados está em uso por outro programa, que o abriu "
                              "só para si (um servidor Firebird, por exemplo).");
    case EISDIR:
        return QStringLiteral("O caminho do banco de dados é uma pasta, não um arquivo.");
    default:
        return QStringLiteral("O arquivo do banco de dados não pôde ser lido ou gravado: pode "
                              "estar incompleto ou danificado.");
    }
}

// Each test returns, so order decides. For example, a status holding both isc_already_opened and
// isc_io_error gets the first sentence, not a file sentence.
QString sentence(const DbError &error)
{
    // Told as a failed "lock" of the file, though nothing is wrong with it.
    if (error.hasCode(isc_already_opened))
        return QStringLiteral(
            "O banco de dados está em uso por outro programa, que o mantém aberto só para si; "
            "nada foi alterado. Feche o outro programa e tente de novo. Para que vários "
            "programas, usuários ou computadores usem o mesmo banco ao mesmo tempo, instale-o "
            "num servidor Firebird.");
    // Any operating-system number leads here, even without isc_io_error, and ahead of the code
    // table. So a status with isc_lock_conflict and EAGAIN gets the EAGAIN sentence.
    if (error.hasCode(isc_io_error) || error.osError())
        return fileSentence(error);
    // isc_no_priv counts only with this engine wording. isc_no_priv is not in the table, so any
    // other privilege error ends at the generic sentence.
    if (error.hasCode(isc_no_priv)
        && error.message().contains(QLatin1String("read-write access to database")))
        return QStringLiteral("O arquivo do banco de dados é somente para leitura (pelas suas "
                              "permissões ou pelas do disco): nada pode ser gravado nele. Peça "
                              "permissão de escrita no arquivo ao administrador do computador.");
    // A row this statement waited for was deleted by the transaction that held it.
    if (error.hasCode(isc_random) && error.message().contains(QLatin1String("erased record")))
        return QStringLiteral("O registro está sendo alterado por outro usuário. Tente de novo "
                              "em instantes.");
    // The table's order decides, not the status's. For example, a status holding isc_arith_except
    // and isc_string_truncation gets the truncation sentence, which is listed first.
    for (const Sentence &s : sentences)
        if (error.hasCode(s.code))
            return QString::fromUtf8(s.text);
    // Reached when the status holds codes but none that is listed.
    return QStringLiteral("Erro no banco de dados.");
}

} // namespace

// DbError fills its code list from a nonzero single code. An empty list therefore means code 0 and
// no status codes, which marks an error raised by this program.
QString dbErrorText(const DbError &error)
{
    if (error.codes().isEmpty())
        return error.message();
    // A blank line separates the sentence from the engine's own message, which is kept for
    // support.
    return sentence(error) + QLatin1String("\n\nDetalhe: ") + error.message();
}
