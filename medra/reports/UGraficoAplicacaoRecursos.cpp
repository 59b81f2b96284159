/*
 * Opens a chart window through JanelaGrafico, configured with a title, a query, a field name, a
 * number, two category labels and a number format. The query sums vl_total per state for the year
 * in :vNu_ano_compet. It gives one row set for medicines with st_elenco_minimo 'S' and another for
 * 'N', joined by a union. The global pointer names the open window while it exists.
 */
#include "UGraficoAplicacaoRecursos.h"

TFormGraficoAplicacaoRecursos *FormGraficoAplicacaoRecursos = nullptr;

namespace {

QStringList consulta()
{
    // Both category literals are padded to the same length. The labels passed to JanelaGrafico
    // repeat them with their spaces, so the two must stay identical.
    return {
        QStringLiteral("select 'Elenco Minimo      ' Recursos, tb_execucao_fisica_municipio.co_uf "
                       "UF,"),
        QStringLiteral("sum(tb_execucao_fisica_municipio.vl_total) Valor"),
        QStringLiteral("from tb_execucao_fisica_municipio, tb_elenco_minimo"),
        QStringLiteral("where tb_execucao_fisica_municipio.co_seq_medicamento = "
                       "tb_elenco_minimo.co_seq_medicamento"),
        QStringLiteral("and tb_elenco_minimo.st_elenco_minimo = 'S'"),
        QStringLiteral("and tb_execucao_fisica_municipio.nu_ano_compet = :vNu_ano_compet"),
        QStringLiteral("group by co_uf"),
        QStringLiteral("union"),
        QStringLiteral("select 'Outros Medicamentos' Recursos, tb_execucao_fisica_municipio.co_uf "
                       "UF,"),
        QStringLiteral("sum(tb_execucao_fisica_municipio.vl_total) Valor"),
        QStringLiteral("from tb_execucao_fisica_municipio, tb_elenco_minimo"),
        QStringLiteral("where tb_execucao_fisica_municipio.co_seq_medicamento = "
                       "tb_elenco_minimo.co_seq_medicamento"),
        QStringLiteral("and tb_elenco_minimo.st_elenco_minimo = 'N'"),
        QStringLiteral("and tb_execucao_fisica_municipio.nu_ano_compet = :vNu_ano_compet"),
        QStringLiteral("group by co_uf"),
    };
}

} // namespace

TFormGraficoAplicacaoRecursos::TFormGraficoAplicacaoRecursos(QWidget *parent)
    : JanelaGrafico({QStringLiteral("Gráfico de aplicação de Recursos"),
                     consulta(),
                     QStringLiteral("RECURSOS"),
                     19,
                     {QStringLiteral("Elenco Minimo      "), QStringLiteral("Outros Medicamentos")},
                     QStringLiteral("###,###,###,##0.00")},
                    parent)
{
    setObjectName(QStringLiteral("FormGraficoAplicacaoRecursos"));
    // Set here and cleared in the destructor, so the pointer is null whenever no window exists.
    FormGraficoAplicacaoRecursos = this;
}

TFormGraficoAplicacaoRecursos::~TFormGraficoAplicacaoRecursos()
{
    FormGraficoAplicacaoRecursos = nullptr;
}
