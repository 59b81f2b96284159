/*
 * The read-only follow-up query window reuses the shared follow-up pages, defines its own medicine
 * lists and item data sets, then greys every data control and hides the buttons that would write.
 * The constructor defines the data sets before FormCreate opens them. FormShow offers only the
 * months that have records and loads the month that mostraMes asked for, if there is one. Choosing
 * a month reads its amounts, reopens the monthly incentive and adds up both item pages again.
 */
#include "uConsultaExecucaoMunicipal.h"

#include "data/UDMPrincipal.h"

#include "framework/CurrencyEdit.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

using namespace Movimento;

TfrmConsultaExecucaoMunicipal::TfrmConsultaExecucaoMunicipal(QWidget *parent)
    : TfrmAcompanhamento(QStringLiteral("Consulta Acompanhamento"), parent)
{
    setObjectName(QStringLiteral("frmConsultaExecucaoMunicipal"));
    setWindowTitle(QStringLiteral("Consulta Acompanhamento Municipal"));
    lblDocumento->setText(QStringLiteral("Número do Documento"));
    DBTipoFavorecido->setTitle(QStringLiteral("Tipo de Favorecido"));
    // These definitions come before FormCreate, whose abreDados opens the data sets.
    defineElencoMinimoUf();
    defineExecucaoFisica();
    defineFonteComprovacao();
    somenteLeitura();
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so FormShow calls
    // CBMesChange itself.
    connect(CBMes, &QComboBox::activated, this, [this] { executa([this] { CBMesChange(); }); });
    executa([this] { FormCreate(); });
}

void TfrmConsultaExecucaoMunicipal::defineElencoMinimoUf()
{
    Dataset &ds = RL_ElencoMinimo_UF;
    ds.setSql({QStringLiteral("select * from RL_ELENCOMINIMO_UF"),
               QStringLiteral("WHERE CO_UF = :CO_UF")});
    ds.addField(QStringLiteral("CO_UF"), FieldType::String, 2);
    ds.addField(QStringLiteral("CO_MEDICAMENTO"), FieldType::SmallInt);
    ds.addField(QStringLiteral("DT_VALIDADE"), FieldType::Date);
    // The name is filled from Tb_Elenco_Minimo by matching CO_MEDICAMENTO to CO_SEQ_MEDICAMENTO.
    ds.addField(QStringLiteral("Ds_Medicamento"), FieldType::String, 50)
        .setLookup(&DMPrincipal->Tb_Elenco_Minimo, QStringLiteral("CO_SEQ_MEDICAMENTO"),
                   QStringLiteral("DS_MEDICAMENTO"), QStringLiteral("CO_MEDICAMENTO"));
}

// Read-only, and joined to the medicine list: a row whose medicine is missing is not shown.
void TfrmConsultaExecucaoMunicipal::defineExecucaoFisica()
{
    TfrmAcompanhamento::defineExecucaoFisica(
        {QStringLiteral("select Ex.*,"), QStringLiteral(" em.ds_medicamento medicamento, "),
         QStringLiteral(" em.ST_ELENCO_MINIMO ElencoMinimo"),
         QStringLiteral(" from TB_EXECUCAO_FISICA_MUNICIPIO Ex , tb_elenco_minimo EM"),
         QStringLiteral("where Ex.NU_ANO_COMPET = :NU_ANO_COMPET and"),
         QStringLiteral("Ex.CO_UF = :CO_UF and"), QStringLiteral("Ex.CO_CIDADE = :CO_CIDADE and"),
         QStringLiteral("Ex.NU_MES_COMPET = :NU_MES_COMPET and"),
         QStringLiteral("Ex.co_seq_medicamento = em.co_seq_medicamento"),
         QStringLiteral("order by em.ds_medicamento")},
        [](Dataset &ds) {
            // These field names match the select's aliases; totaisDaExecucao reads ELENCOMINIMO.
            ds.addField(QStringLiteral("MEDICAMENTO"), FieldType::String, 100)
                .setDisplayLabel(QStringLiteral("Medicamento"));
            ds.addField(QStringLiteral("ELENCOMINIMO"), FieldType::String, 1)
                .setDisplayLabel(QStringLiteral("Elenco"));
        });
}

// Nothing can be typed and no key but F10 acts: the buttons that would write are off.
void TfrmConsultaExecucaoMunicipal::somenteLeitura()
{
    for (QToolButton *b :
         {BbtInserir, BbtEditar, BbtExcluir, BbtGravar, BbtCancelar, BbtPesquisar}) {
        b->setEnabled(false);
        b->hide();
    }
    // Only data-aware controls and currency boxes are locked, so CBMes stays usable for picking a
    // month.
    for (QWidget *w : findChildren<QWidget *>())
        if (dynamic_cast<DataAware *>(w) || qobject_cast<TCurrencyEdit *>(w))
            habilita(w, false);
}

void TfrmConsultaExecucaoMunicipal::FormCreate()
{
    abreDados();
    mostraInstalacao();
    // As in the entry window, the monthly incentive belongs to a municipality.
    GrpMensal->setVisible(municipal());
}

void TfrmConsultaExecucaoMunicipal::FormShow()
{
    lbTituloAjuda->setText(municipal() ? QStringLiteral("Acompanhamento Municipal")
                                       : QStringLiteral("Acompanhamento Estadual"));
    setWindowTitle(titulo(false));
    CBMes->clear();
    mostraPagina(Identificacao);
    CBMes->setFocus();
    // Only months with rows for the installation's key are listed, by name; month 1 is the list's
    // first name.
    for (int mes : mesesRegistrados(DMPrincipal->IBDatabaseGeral, chave()))
        CBMes->addItem(nomesMeses().value(mes - 1));
    // An m_mesPedido of 0, or a requested month with no records, leaves the index at -1. The box
    // then stays empty, and pgEdicaoChange keeps the user on the identification page.
    CBMes->setCurrentIndex(m_mesPedido ? CBMes->findText(nomesMeses().value(m_mesPedido - 1)) : -1);
    if (CBMes->currentIndex() >= 0)
        CBMesChange();
}

void TfrmConsultaExecucaoMunicipal::mostraMes(const QString &ano, int cidade, const QString &nome,
                                              int mes)
{
    mostraMunicipio(ano, cidade);
    // The name found by mostraMunicipio wins; the caller's nome only fills an empty box.
    if (EdtMunicipio->text().isEmpty())
        EdtMunicipio->setText(nome);
    // The box is shown even for a state installation, because the month being viewed belongs to a
    // municipality.
    GrpMensal->setVisible(true);
    m_mesPedido = mes;
}

void TfrmConsultaExecucaoMunicipal::CBMesChange()
{
    // With no row for the month, the boxes keep their earlier values, but the title and the item
    // data still follow the new month.
    if (const std::optional<ValoresMovimento> v = leMes(DMPrincipal->IBDatabaseGeral, chave())) {
        mostraValores(*v);
        EdtTotal->setValue(v->total());
        EdtSaldoAtual->setValue(v->saldoAtual());
    }
    setWindowTitle(titulo(true));
    abreIncentivoMensal();
    Acumula_Execucao_Fisica();
    Acumula_Fonte_Comprovacao();
}

void TfrmConsultaExecucaoMunicipal::pgEdicaoChange(int pagina)
{
    m_paginaAtual = pagina;
    // Until a month is chosen, every other tab sends the user back to identification.
    if (CBMes->currentText().isEmpty()) {
        mostraPagina(Identificacao);
        CBMes->setFocus();
        return;
    }
    lbAjuda->setText(pgEdicao->tabText(pagina));
    // Only the item pages bind the navigator's data source to a data set.
    if (paginaDeItens(pagina))
        dtsEdicao->setDataset(dadosDaPagina(pagina));
}

TotaisExecucao TfrmConsultaExecucaoMunicipal::totaisDaExecucao()
{
    const Dataset &ds = Tb_Execucao_Fisica_Municipio;
    const int total = ds.fieldByName(QStringLiteral("VL_TOTAL"))->index();
    const int elenco = ds.fieldByName(QStringLiteral("ELENCOMINIMO"))->index();
    TotaisExecucao t;
    // Rows with VL_TOTAL 10 flagged "S", 5 flagged "N" and 3 unflagged give elencoMinimo 10 and
    // outros 8.
    for (int row = 0; row < ds.recordCount(); ++row)
        (ds.value(row, elenco).toString() == QLatin1String("S") ? t.elencoMinimo : t.outros)
            += ds.value(row, total).toDouble();
    return t;
}
