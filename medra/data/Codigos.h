#pragma once

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <array>

// The code tables of the schema's one-character columns: one set of names per column, and
// every value the column may hold.

// TB_MOVIMENTO_MUNICIPIO.SITUACAO: the month's state.
namespace SituacaoMes {
inline constexpr char Aberto = '1';
inline constexpr char Fechado = '2';
inline constexpr char Enviado = '3'; // exported
inline constexpr std::array todos = {Aberto, Fechado, Enviado};
} // namespace SituacaoMes

// TB_FONTE_COMPROVACAO_MUNICIPIO.ST_TIPO_DOC: the kind of a proof document.
namespace TipoDocumento {
inline constexpr char NotaFiscal = 'N';
inline constexpr char Empenho = 'E';
inline constexpr char Deposito = 'D';
inline constexpr char GuiaRemessa = 'G'; // medicines received in kind
inline constexpr std::array todos = {NotaFiscal, Empenho, Deposito, GuiaRemessa};
} // namespace TipoDocumento

// TB_FONTE_COMPROVACAO_MUNICIPIO.ST_TIPO_FAVORECIDO: the kind of the party paid.
namespace TipoFavorecido {
inline constexpr char Distribuidora = '1';
inline constexpr char DrogariaFarmacia = '2';
inline constexpr char IndustriaPrivada = '3';
inline constexpr char IndustriaPublica = '4';
inline constexpr char SecretariaEstadualSaude = '5';
inline constexpr std::array todos = {Distribuidora, DrogariaFarmacia, IndustriaPrivada,
                                     IndustriaPublica, SecretariaEstadualSaude};
} // namespace TipoFavorecido

// TB_EXECUCAO_FISICA_MUNICIPIO.ST_ORIGEM: who bought the medicine.
namespace OrigemCompra {
inline constexpr char Estado = 'E';
inline constexpr char Municipio = 'M';
inline constexpr std::array todos = {Estado, Municipio};
} // namespace OrigemCompra

// True when value is one of the table's codes.
template<std::size_t N> bool ehCodigo(const std::array<char, N> &tabela, QByteArrayView value)
{
    return value.size() == 1 && std::find(tabela.begin(), tabela.end(), value[0]) != tabela.end();
}

// The code as its column's text: a bound parameter's or a field's value.
inline QString comoTexto(char codigo)
{
    return QString(QLatin1Char(codigo));
}

// The code quoted for a statement's text, where a parameter cannot stand.
inline QString emSql(char codigo)
{
    return QStringLiteral("'%1'").arg(QLatin1Char(codigo));
}
