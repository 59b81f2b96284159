/*
 * Defines the query for the medicines pactuated for one state and the portrait report that prints
 * the rows of a query it is given. QryElencoPactuado joins each medicine to its per-state
 * relation, filtered by the :co_uf parameter and ordered by name. TfrmRelMedicamentosPactuados
 * takes its rows from the dataset passed to it, not from its own query. Its title band holds a
 * state line that mostraSelecao fills in later.
 */
#include "uRelMedicamentosPactuados.h"

#include "reportengine/ReportColunas.h"

QryElencoPactuado::QryElencoPactuado(Database &db, QObject *parent)
    : Dataset(db, QStringLiteral("QryConsulta"), parent)
{
    // One row per medicine related to the state; the flag comes straight from the medicine table.
    setSql({
        QStringLiteral("SELECT TB_ELENCO_MINIMO.DS_MEDICAMENTO,"),
        QStringLiteral("       TB_ELENCO_MINIMO.ST_ELENCO_MINIMO"),
        QStringLiteral("FROM TB_ELENCO_MINIMO"),
        QStringLiteral("   INNER JOIN RL_ELENCOMINIMO_UF ON (TB_ELENCO_MINIMO.CO_SEQ_MEDICAMENTO = "
                       "RL_ELENCOMINIMO_UF.CO_MEDICAMENTO)"),
        QStringLiteral("where co_uf = :co_uf"),
        QStringLiteral("order by TB_ELENCO_MINIMO.DS_MEDICAMENTO "),
    });
    addField(QStringLiteral("DS_MEDICAMENTO"), FieldType::String, 100)
        .setDisplayLabel(QStringLiteral("Medicamento"))
        .setDisplayWidth(55);
    addField(QStringLiteral("ST_ELENCO_MINIMO"), FieldType::String, 1)
        .setDisplayLabel(QStringLiteral("Elenco Mínimo"));
}

void QryElencoPactuado::abre(const QString &uf)
{
    // Closing first makes open run the select again with the new state.
    close();
    setParam(QStringLiteral("co_uf"), uf);
    open();
}

TfrmRelMedicamentosPactuados::TfrmRelMedicamentosPactuados(TDMPrincipal &dm, Dataset &consulta,
                                                           QObject *parent)
    : TFormRelModelo(dm, QPageLayout::Portrait, parent), m_linhas(consulta)
{
    setObjectName(QStringLiteral("frmRelMedicamentosPactuados"));
    RelModelo.setTitle(QStringLiteral("Elencos Pactuados"));
    RelModelo.setDataSource(&m_linhas);

    // Room for the common header plus one line for the state label, with a little space before the
    // column headers.
    TitleBand1->setHeight(alturaCabecalho + linha + 1.5);
    QRLabel3 = &TitleBand1->addLabel(QStringLiteral("Estado :"),
                                     {0, alturaCabecalho, RelModelo.pageWidth(), linha});
    // The flag column is 32 wide with its text centred.
    const ReportColunas colunas(
        RelModelo.pageWidth(),
        {{QStringLiteral("Medicamento"), QStringLiteral("DS_MEDICAMENTO"), 0.0},
         {QStringLiteral("Elenco Mínimo ?"),
          QStringLiteral("ST_ELENCO_MINIMO"),
          32.0,
          {},
          Qt::AlignHCenter}});
    ColumnHeaderBand1->setHeight(6.5);
    colunas.cabecalho(*ColumnHeaderBand1);
    DetailBand1->setHeight(4.0).setFontSize(8);
    colunas.detalhe(*DetailBand1, 3.5);
}

void TfrmRelMedicamentosPactuados::mostraSelecao(const SelecaoRelatorio &selecao)
{
    // Replaces the placeholder set in the constructor; the state's code is appended directly after
    // the colon.
    QRLabel3->setText(QStringLiteral("Estado :") + selecao.uf);
}
