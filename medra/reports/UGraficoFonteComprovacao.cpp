/*
 * Builds the chart window that sums the year's invoices by state for each kind of favoured party.
 * The favorecidos table drives both helpers: consulta turns it into one union query with one
 * select per kind, and rotulos turns it into the chart's labels in the same order. The constructor
 * passes both to JanelaGrafico and records itself in the global pointer, which the destructor
 * clears.
 */
#include "UGraficoFonteComprovacao.h"

#include "data/Codigos.h"

// Set by the constructor and cleared by the destructor, so it is null whenever no chart window
// exists.
TFormGraficoFonteComprovacao *FormGraficoFonteComprovacao = nullptr;

namespace {

// The kinds of favoured party and their labels, 18 characters each, in the union's order.
const std::pair<char, QString> favorecidos[] = {
    {TipoFavorecido::Distribuidora, QStringLiteral("Distribuidora     ")},
    {TipoFavorecido::DrogariaFarmacia, QStringLiteral("Drogaria/Farmácia ")},
    {TipoFavorecido::IndustriaPrivada, QStringLiteral("Industria Privada ")},
    {TipoFavorecido::IndustriaPublica, QStringLiteral("Industria Pública ")},
    {TipoFavorecido::SecretariaEstadualSaude, QStringLiteral("Sec. Est. de Saúde")},
};

// One member per kind: the kind's invoices of the year summed by state.
QStringList consulta()
{
    QStringList sql;
    // The isEmpty check keeps "union" off the first select. With the five kinds, the result is
    // five selects joined by four "union" lines.
    for (const auto &[codigo, rotulo] : favorecidos) {
        if (!sql.isEmpty())
            sql << QStringLiteral("union");
        // Each row carries the kind's label as a literal. The Favorecido column therefore holds
        // the same 18-character text that rotulos passes to the chart. Of all the values, only the
        // year stays a bound parameter.
        sql << QStringLiteral("select '%1' Favorecido, tb_fonte_comprovacao_municipio.co_uf UF,")
                   .arg(rotulo)
            << QStringLiteral("sum(tb_fonte_comprovacao_municipio.vl_doc) Valor")
            << QStringLiteral("from tb_fonte_comprovacao_municipio")
            << QStringLiteral("where tb_fonte_comprovacao_municipio.st_tipo_favorecido = %1")
                   .arg(emSql(codigo))
            << QStringLiteral("and tb_fonte_comprovacao_municipio.nu_ano_compet = :vNu_ano_compet")
            << QStringLiteral("and tb_fonte_comprovacao_municipio.st_tipo_doc = %1")
                   .arg(emSql(TipoDocumento::NotaFiscal))
            << QStringLiteral("group by tb_fonte_comprovacao_municipio.co_uf");
    }
    return sql;
}

// Lists the labels in the same order as the selects in consulta.
QStringList rotulos()
{
    QStringList lista;
    for (const auto &favorecido : favorecidos)
        lista << favorecido.second;
    return lista;
}

} // namespace

// The values are shown with thousands separators and three decimals.
TFormGraficoFonteComprovacao::TFormGraficoFonteComprovacao(QWidget *parent)
    : JanelaGrafico({QStringLiteral("Grafico Fonte Comprovação"), consulta(),
                     QStringLiteral("FAVORECIDO"), 18, rotulos(),
                     QStringLiteral("###,###,###,##0.000")},
                    parent)
{
    setObjectName(QStringLiteral("FormGraficoFonteComprovacao"));
    FormGraficoFonteComprovacao = this;
}

TFormGraficoFonteComprovacao::~TFormGraficoFonteComprovacao()
{
    FormGraficoFonteComprovacao = nullptr;
}
