/*
 * Edit window for the single system parameter row. The constructor points the generic frame at the
 * parameter table, defines a private municipality query and builds two tabs: one for the general
 * texts, and Versão with the year, state and municipality. The municipality query has
 * DMPrincipal's DsParametro_MEDRA as its master source. Choosing another state clears the
 * municipality and rereads that list. Novo fills a first row with default texts only when the
 * table is empty, and Confirmar requires a year and stores 0 when no municipality is chosen.
 */
#include "uParametros.h"

#include "data/AnosCompetencia.h"
#include "data/DbErrorText.h"
#include "data/UDMPrincipal.h"
#include "framework/CaixaAno.h"
#include "framework/DBControls.h"
#include "framework/Mensagem.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Default system name that Novo puts into a new parameter row.
const QString nomeSistema
    = QStringLiteral("Acompanhamento dos Recursos da Assistência Farmacêutica Básica");

} // namespace

// TB_Cidade is declared before DsTB_Cidade, so the data source is built on a query that already
// exists.
TfrmParametros::TfrmParametros(QWidget *parent)
    : TfrmModeloEdicao(parent),
      TB_Cidade(DMPrincipal->IBDatabaseGeral, QStringLiteral("TB_Cidade"), this),
      DsTB_Cidade(this, &TB_Cidade)
{
    setObjectName(QStringLiteral("frmParametros"));
    setWindowTitle(QStringLiteral("Parâmetros do Sistema"));
    DsTB_Cidade.setObjectName(QStringLiteral("DsTB_Cidade"));
    dtsEdicao->setDataset(&DMPrincipal->TB_Parametro_TOLVE);
    defineMunicipios();

    PageControl1 = new QTabWidget(pnlEdicao);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    auto *layout = new QVBoxLayout(pnlEdicao);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(PageControl1);
    criaPaginaGeral();
    criaPaginaVersao();
    // The window opens on Versão, the tab that holds the year, state and municipality.
    PageControl1->setCurrentWidget(TabSheet2);
}

// Every municipality of the parameter row's state, once: a new installation chooses its own
// before any pactuation is recorded.
void TfrmParametros::defineMunicipios()
{
    TB_Cidade.setSql({QStringLiteral("select CO_SEQ_CIDADE, NO_CIDADE from TB_CIDADE"),
                      QStringLiteral("where CO_UF = :CO_UF"),
                      QStringLiteral("order by NO_CIDADE")});
    TB_Cidade.addField(QStringLiteral("CO_SEQ_CIDADE"), FieldType::Integer).setRequired(true);
    TB_Cidade.addField(QStringLiteral("NO_CIDADE"), FieldType::String, 50).setRequired(true);
    // No setParam is made for :CO_UF here; which rows the query returns depends on its master
    // source DsParametro_MEDRA.
    TB_Cidade.setMasterSource(&DMPrincipal->DsParametro_MEDRA);
}

void TfrmParametros::criaPaginaGeral()
{
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Geral"));
    DBEdit1 = campo<TDBEdit>(QStringLiteral("DBEdit1"), QStringLiteral("Sigla do Sistema"),
                             QStringLiteral("SG_SISTEMA"), TabSheet1);
    DBEdit2 = campo<TDBEdit>(QStringLiteral("DBEdit2"), QStringLiteral("Nome do Sistema"),
                             QStringLiteral("NO_SISTEMA"), TabSheet1);
    DBEdit3 = campo<TDBEdit>(QStringLiteral("DBEdit3"), QStringLiteral("Cabeçalho 1"),
                             QStringLiteral("DS_CABECALHO1"), TabSheet1);
    DBEdit4 = campo<TDBEdit>(QStringLiteral("DBEdit4"), QStringLiteral("Cabeçalho 2"),
                             QStringLiteral("DS_CABECALHO2"), TabSheet1);
    DBEdit5 = campo<TDBEdit>(QStringLiteral("DBEdit5"), QStringLiteral("Cabeçalho 3"),
                             QStringLiteral("DS_CABECALHO3"), TabSheet1);
    DBEdit6 = campo<TDBEdit>(QStringLiteral("DBEdit6"), QStringLiteral("Path de Atualização"),
                             QStringLiteral("DS_PATH_ATUALIZACAO_SISTEMA"), TabSheet1);
}

void TfrmParametros::criaPaginaVersao()
{
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Versão"));
    auto *ano = campo<CaixaAno>(QStringLiteral("DBBoxAno"), QStringLiteral("Ano Competência"),
                                QStringLiteral("NU_ANO_COMPET"), TabSheet2);
    // The years offered are those AnosCompetencia gives for the database, the same source the
    // incentive window uses for its year list.
    ano->defineAnos(AnosCompetencia::oferecidos(DMPrincipal->IBDatabaseGeral));
    DBBoxAno = ano;
    DBBoxAno->setToolTip(QStringLiteral("Informe o ano de competência da pactuação"));

    DBBoxEstado = campo<TDBLookupComboBox>(QStringLiteral("DBBoxEstado"), QStringLiteral("Estado"),
                                           QStringLiteral("CO_UF"), TabSheet2);
    DBBoxEstado->setListSource(&DMPrincipal->DsTB_Unidade_Federacao);
    DBBoxEstado->setKeyField(QStringLiteral("CO_UF"));
    DBBoxEstado->setListField(QStringLiteral("CO_UF"));
    DBBoxEstado->setToolTip(QStringLiteral("Informe a sigla da unidade da federação da pactuação"));
    // A DbError raised while clearing the municipality or rereading the list is shown as a message
    // instead of escaping the slot.
    connect(DBBoxEstado, &QComboBox::activated, this, [this] {
        try {
            DBBoxEstadoClick();
        } catch (const DbError &e) {
            Mensagem::falha(dbErrorText(e));
        }
    });

    DBBoxMunicipio
        = campo<TDBLookupComboBox>(QStringLiteral("DBBoxMunicipio"), QStringLiteral("Município"),
                                   QStringLiteral("CO_CIDADE"), TabSheet2);
    // The list comes from the private TB_Cidade: its CO_SEQ_CIDADE key is stored into CO_CIDADE,
    // and NO_CIDADE is the text shown.
    DBBoxMunicipio->setListSource(&DsTB_Cidade);
    DBBoxMunicipio->setKeyField(QStringLiteral("CO_SEQ_CIDADE"));
    DBBoxMunicipio->setListField(QStringLiteral("NO_CIDADE"));
    DBBoxMunicipio->setMinimumContentsLength(30);
    DBBoxMunicipio->setToolTip(QStringLiteral("Informe o município da pactuação"));
}

void TfrmParametros::releMunicipios()
{
    // last() then first() runs over the whole query and leaves it on its first municipality;
    // FormShow and DBBoxEstadoClick call this after the state may have changed.
    TB_Cidade.last();
    TB_Cidade.first();
}

void TfrmParametros::FormShow()
{
    TfrmModeloEdicao::FormShow();
    DMPrincipal->TB_Unidade_Federacao.open();
    // The same pass to the last row and back is made over the state table before the state lookup
    // is used.
    DMPrincipal->TB_Unidade_Federacao.last();
    DMPrincipal->TB_Unidade_Federacao.first();
    TB_Cidade.open();
    // TB_Cidade is opened only after the state table, and is reread at once.
    releMunicipios();
}

void TfrmParametros::FormClose()
{
    TfrmModeloEdicao::FormClose();
    DMPrincipal->TB_Unidade_Federacao.close();
    // Both are closed here, and the next FormShow opens them again.
    TB_Cidade.close();
}

// The table holds one row: Novo only creates it.
void TfrmParametros::BbtInserirClick()
{
    // When a row is already stored, Novo does nothing, so this window never adds a second row.
    if (!dataset()->isEmpty())
        return;
    TfrmModeloEdicao::BbtInserirClick();
    Dataset &row = *dataset();
    // Defaults the user can change before Confirmar; the year, state and municipality are left for
    // the Versão tab.
    row.fieldByName(QStringLiteral("SG_SISTEMA"))->setValue(QStringLiteral("MEDRA"));
    row.fieldByName(QStringLiteral("NO_SISTEMA"))->setValue(nomeSistema);
    row.fieldByName(QStringLiteral("DS_CABECALHO1"))
        ->setValue(QStringLiteral("SECRETARIA DE ESTADO DA SAÚDE"));
    row.fieldByName(QStringLiteral("DS_CABECALHO2"))
        ->setValue(QStringLiteral("Superintendência de Assistência Farmacêutica"));
    row.fieldByName(QStringLiteral("DS_CABECALHO3"))
        ->setValue(QStringLiteral("Gerência de Medicamentos Básicos"));
    row.fieldByName(QStringLiteral("DS_PATH_ATUALIZACAO_SISTEMA"))
        ->setValue(QStringLiteral("\\\\servidor-saude\\medra\\atualizacao"));
}

void TfrmParametros::BbtGravarClick()
{
    // The checks belong to a record being saved; in search mode Confirmar only leaves it.
    if (dataset()->isEditing()) {
        // Without a year nothing is saved and the row stays in edit mode.
        if (DBBoxAno->currentText().isEmpty()) {
            Mensagem::informa(QStringLiteral("Informe o Ano de Competência"));
            return;
        }
        // No municipality makes a state installation: never a row without one.
        Field *cidade = dataset()->fieldByName(QStringLiteral("CO_CIDADE"));
        // No lookup choice or a null field both give 0; for example, a state chosen with no
        // municipality is saved with CO_CIDADE 0.
        if (DBBoxMunicipio->currentIndex() < 0 || cidade->isNull())
            cidade->setValue(0);
    }
    TfrmModeloEdicao::BbtGravarClick();
}

// The municipality list follows the state chosen; a municipality of the state before goes.
// Nothing is written until Confirmar, so Cancelar leaves the stored row as it was.
void TfrmParametros::DBBoxEstadoClick()
{
    Dataset &row = *dataset();
    // Outside edit mode the stored municipality is kept and the list is not reread.
    if (!row.isEditing())
        return;
    // CO_CIDADE becomes null, so BbtGravarClick stores 0 unless a municipality of the new state is
    // picked.
    row.fieldByName(QStringLiteral("CO_CIDADE"))->clear();
    releMunicipios();
}
