/*
 * A form that only consults data: it is built on the editing form model, hides that model's
 * editing buttons, and shows in a grid the closing and sending dates of each competence month, for
 * one municipality or for a whole state. The constructor defines the query's fields and builds a
 * panel with a state lookup, a municipality lookup and the grid. FormShow opens the parameter and
 * city tables and sets the lookups to the program's state and city. When the program has a city,
 * FormShow locks both lookups, runs the search once and disables the search button.
 * BbtPesquisarClick rebuilds the query's SQL on every call.
 */
#include "uControleEnvio.h"

#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"
#include "framework/Mensagem.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace {

// The window title; FormShow appends " de " and the competence year to it.
const QString titulo = QStringLiteral("Controle de Fechamento e Envio de Dados");

} // namespace

// DsConsulta is handed QryConsulta, which the header declares before it, so the query already
// exists when the data source is built.
TfrmControleEnvio::TfrmControleEnvio(QWidget *parent)
    : TfrmModeloEdicao(parent),
      QryConsulta(DMPrincipal->IBDatabaseGeral, QStringLiteral("QryConsulta"), this),
      DsConsulta(this, &QryConsulta)
{
    setObjectName(QStringLiteral("frmControleEnvio"));
    setWindowTitle(titulo);
    DsConsulta.setObjectName(QStringLiteral("DsConsulta"));
    // Insert, edit, delete, save, cancel and the search separator are hidden; FormKeyDown also
    // swallows their function keys.
    for (QWidget *editing :
         {static_cast<QWidget *>(BbtInserir), static_cast<QWidget *>(BbtEditar),
          static_cast<QWidget *>(BbtExcluir), static_cast<QWidget *>(BbtGravar),
          static_cast<QWidget *>(BbtCancelar), static_cast<QWidget *>(sepPesquisar)})
        editing->hide();
    BbtPesquisar->setText(QStringLiteral("&Pesquisa (F7)"));
    // The state lookup lists CO_UF from dtsEdicao, so this ties that lookup to the state table.
    dtsEdicao->setDataset(&DMPrincipal->TB_Unidade_Federacao);
    defineConsulta();
    criaPainel();
}

// Fields in the grid's column order.
void TfrmControleEnvio::defineConsulta()
{
    // The field names match the aliases in BbtPesquisarClick's select, though the grid's order
    // here differs from the select's column order.
    QryConsulta.addField(QStringLiteral("CO_UF"), FieldType::String, 2)
        .setDisplayLabel(QStringLiteral("Estado"))
        .setAlignment(Qt::AlignHCenter);
    QryConsulta.addField(QStringLiteral("NO_CIDADE"), FieldType::String, 50)
        .setDisplayLabel(QStringLiteral("Município"));
    // A width of two fits months 1 to 12.
    QryConsulta.addField(QStringLiteral("MES"), FieldType::Integer)
        .setDisplayLabel(QStringLiteral("Mês de Competência"))
        .setDisplayWidth(2)
        .setAlignment(Qt::AlignHCenter);
    // Days without a time, shown and sized as such: the room goes to the names.
    QryConsulta.addField(QStringLiteral("DT_FECHAMENTO"), FieldType::Date)
        .setDisplayLabel(QStringLiteral("Fechamento"))
        .setAlignment(Qt::AlignHCenter);
    QryConsulta.addField(QStringLiteral("DT_ENVIO"), FieldType::Date)
        .setDisplayLabel(QStringLiteral("Envio"))
        .setAlignment(Qt::AlignHCenter);
}

void TfrmControleEnvio::criaPainel()
{
    // Row 0 holds two label and lookup pairs in columns 0 to 3, and column 4 stretches to keep
    // them at the left; row 1 holds the grid across all five columns.
    auto *layout = new QGridLayout(pnlEdicao);
    LookUpUF = new TDBLookupComboBox(pnlEdicao);
    LookUpUF->setObjectName(QStringLiteral("LookUpUF"));
    LookUpUF->setListSource(dtsEdicao);
    LookUpUF->setKeyField(QStringLiteral("CO_UF"));
    LookUpUF->setListField(QStringLiteral("CO_UF"));
    // Choosing a state rereads the municipalities.
    connect(LookUpUF, &QComboBox::activated, this, &TfrmControleEnvio::LookUpUFClick);
    DBLookupMunicipio = new TDBLookupComboBox(pnlEdicao);
    DBLookupMunicipio->setObjectName(QStringLiteral("DBLookupMunicipio"));
    DBLookupMunicipio->setListSource(&DMPrincipal->DsTB_Cidade);
    DBLookupMunicipio->setKeyField(QStringLiteral("CO_SEQ_CIDADE"));
    DBLookupMunicipio->setListField(QStringLiteral("NO_CIDADE"));
    DBLookupMunicipio->setMinimumContentsLength(32);
    layout->addWidget(new QLabel(QStringLiteral("Estado"), pnlEdicao), 0, 0);
    layout->addWidget(LookUpUF, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Município"), pnlEdicao), 0, 2);
    layout->addWidget(DBLookupMunicipio, 0, 3);
    layout->setColumnStretch(4, 1);

    DBGrid2 = new TDBGrid(pnlEdicao);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(&DsConsulta);
    DBGrid2->setMinimumHeight(320);
    layout->addWidget(DBGrid2, 1, 0, 1, 5);
}

// Moves TB_Cidade to its last record and then back to its first. It runs after the table opens and
// again whenever a state is chosen.
void TfrmControleEnvio::leMunicipios()
{
    DMPrincipal->TB_Cidade.last();
    DMPrincipal->TB_Cidade.first();
}

void TfrmControleEnvio::FormShow()
{
    TfrmModeloEdicao::FormShow();
    Dataset &parametro = DMPrincipal->TB_Parametro_TOLVE;
    parametro.open();
    setWindowTitle(titulo + QStringLiteral(" de ") + DMPrincipal->anoCompetencia());
    // The state table is positioned first, so the lookup's key matches a current record.
    DMPrincipal->TB_Unidade_Federacao.locate(QStringLiteral("CO_UF"), DMPrincipal->uf());
    LookUpUF->setKeyValue(DMPrincipal->uf());
    DMPrincipal->TB_Cidade.open();
    leMunicipios();
    const int cidade = DMPrincipal->cidade();
    // A city of 0 means the installation has no fixed city, so the user picks a state and a
    // municipality and searches freely.
    if (cidade == 0) {
        LookUpUF->setEnabled(true);
        DBLookupMunicipio->setEnabled(true);
        return;
    }
    // With a fixed city, the result is shown at once and cannot be changed to another place.
    LookUpUF->setEnabled(false);
    DBLookupMunicipio->setEnabled(false);
    DBLookupMunicipio->setKeyValue(cidade);
    BbtPesquisarClick();
    BbtPesquisar->setEnabled(false);
}

void TfrmControleEnvio::LookUpUFClick()
{
    leMunicipios();
}

void TfrmControleEnvio::BbtPesquisarClick()
{
    const QVariant uf = LookUpUF->keyValue();
    // Without a state, the query is left as it was and the user is sent back to the state lookup.
    if (uf.isNull()) {
        Mensagem::informa(QStringLiteral("Informe a UF para Consulta"));
        LookUpUF->setFocus();
        return;
    }
    // The query is closed before its SQL and parameters are replaced.
    QryConsulta.close();
    // The program's city, when set, wins over whatever the municipality lookup holds.
    const QVariant cidade = DMPrincipal->cidade() != 0 ? QVariant(DMPrincipal->cidade())
                                                       : DBLookupMunicipio->keyValue();
    const QString select = QStringLiteral(
        "select cast(m.nu_mes_compet as float) mes, c.no_cidade, m.dt_fechamento, m.dt_envio, "
        "m.co_uf");
    // With a city, an inner join is used and rows are ordered by city name, then by month (column
    // 1). For a whole state, a left join keeps movements whose city is missing from TB_CIDADE,
    // ordered by month and then name.
    if (!cidade.isNull()) {
        QryConsulta.setSql({select, QStringLiteral("from tb_movimento_municipio m, tb_cidade c"),
                            QStringLiteral("where m.nu_ano_compet = :ano_compet and m.co_uf = "
                                           ":co_uf and"),
                            QStringLiteral("m.co_cidade = :co_cidade and"),
                            QStringLiteral("c.co_seq_cidade = m.co_cidade"),
                            QStringLiteral("order by no_cidade, 1")});
        QryConsulta.setParam(QStringLiteral("co_cidade"), cidade.toInt());
    } else {
        QryConsulta.setSql({select,
                            QStringLiteral("from tb_movimento_municipio m LEFT OUTER JOIN "
                                           "TB_CIDADE c ON (m.CO_CIDADE = c.CO_SEQ_CIDADE)"),
                            QStringLiteral("where m.nu_ano_compet = :ano_compet and m.co_uf = "
                                           ":co_uf"),
                            QStringLiteral("order by 1,2")});
    }
    // Both forms of the query take the year and the state.
    QryConsulta.setParam(QStringLiteral("ano_compet"), DMPrincipal->anoCompetencia());
    QryConsulta.setParam(QStringLiteral("co_uf"), uf.toString());
    QryConsulta.open();
}

// Only consulting: the keys of the hidden editing buttons do nothing here.
bool TfrmControleEnvio::FormKeyDown(QKeyEvent *event)
{
    // F2 to F6 are consumed here so the base form does not act on them; every other key goes to
    // the base form.
    if (event->key() >= Qt::Key_F2 && event->key() <= Qt::Key_F6)
        return true;
    return TfrmModeloEdicao::FormKeyDown(event);
}
