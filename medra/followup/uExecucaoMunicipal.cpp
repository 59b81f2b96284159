/*
 * Runs one month of the follow-up of the installation, in order: identification, financial
 * movement, then the item pages (medicines bought and proof documents), and finally the month
 * closing. NovaIdentificacao offers the open months. The amounts typed are saved through
 * GravaMovimentacao before either item page opens, and item rows are stored or removed through
 * gravaNoMesAberto. The closing compares the amounts with the item totals before fechaMes is
 * called. Shared state includes m_paginaAtual, m_movimentoDigitado, SaldoInicialPendente and
 * SaldoCalculado. The enabled state of the tool buttons also acts as a mode flag: a disabled
 * BbtInserir means a row or an amount still waits to be saved.
 */
#include "uExecucaoMunicipal.h"

#include "RegrasItens.h"
#include "data/Codigos.h"
#include "data/DbErrorText.h"
#include "data/UDMPrincipal.h"
#include "data/Valores.h"
#include "framework/CurrencyEdit.h"
#include "framework/DBGrid.h"
#include "framework/Mensagem.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

using namespace Movimento;

namespace {

// Shown when gravaTotalOutros throws after an execution row was already stored or removed, so the
// row itself stays.
const QString msgRegravacao
    = QStringLiteral("Problema na ReGravação - Movimentação!! ... operação cancelada");
const QString msgConfirma = QStringLiteral("Confirma a gravação do registro ?");
// A favorecido whose digits, as favorecidoDigitado gives them, equal this string is refused by
// recusaFavorecidoZerado.
const QString zeros = QStringLiteral("00000000000000");
// Shown by semLinhaPendente when an item row with typing in it blocks another action.
const QString msgLinhaPendente
    = QStringLiteral("Há um registro em edição: confirme-o (F5) ou cancele-o (F6) antes.");
// Shown by movimentoPendente while m_movimentoDigitado is set.
const QString msgMovimentoPendente
    = QStringLiteral("Há valores digitados na Movimentação Financeira que não foram gravados: "
                     "confirme-os (F5) ou cancele-os (F6) antes.");
const QString msgGravacao = QStringLiteral("Problema na Gravação !! ... operação cancelada");

} // namespace

TfrmExecucaoMunicipal::TfrmExecucaoMunicipal(QWidget *parent)
    : TfrmAcompanhamento(QStringLiteral("Acompanhamento"), parent)
{
    setObjectName(QStringLiteral("frmExecucaoMunicipal"));
    setWindowTitle(QStringLiteral("Acompanhamento Municipal"));

    // The month-closing button; like the other tool buttons it is widened to 98 by the loop below.
    ToolButton1 = botao(QStringLiteral("ToolButton1"), QStringLiteral("&Fecha Movimento"),
                        QString(), QStyle::SP_DialogSaveButton);
    for (QToolButton *b : ToolBar1->findChildren<QToolButton *>())
        b->setMinimumWidth(98);
    BbtExcluir->show();
    connect(ToolButton1, &QToolButton::clicked, this,
            [this] { executa([this] { ToolButton1Click(); }); });

    for (TCurrencyEdit *box : caixasDigitaveis()) {
        // Only what the user types is refused: a balance carried from a month that ended
        // negative is shown as it is.
        box->recusaNegativo();
        // Every value change of any typeable box recomputes the total and the current balance, and
        // may switch the tool bar into saving mode.
        connect(box, &TCurrencyEdit::valueChanged, this,
                [this] { executa([this] { EdtSaldoAnteriorChange(); }); });
        // The flag latches: typing 10 over a stored 10 leaves it false, while typing 12 sets it.
        // It stays set until the movement is saved, cancelled or a new identification starts.
        connect(box, &TCurrencyEdit::valueEdited, this, [this](double valor, double antes) {
            m_movimentoDigitado = m_movimentoDigitado || valor != antes;
        });
    }
    // The data sets are defined before FormCreate runs, since FormCreate calls abreDados.
    defineExecucaoFisica();
    defineFonteComprovacao();
    DBEdit4->setFormaDigitada(tamanhoFavorecidoDigitado, favorecidoDigitado);
    // A click in a grid does not store a row being typed unchecked, nor lose it.
    for (TDBGrid *grid : {DBGrid1, DBGrid2})
        grid->podeSairDoRegistro = [this] { return semLinhaPendente(); };
    executa([this] { FormCreate(); });
}

// ---------------------------------------------------------------------------------------------
// Data sets

void TfrmExecucaoMunicipal::defineExecucaoFisica()
{
    // Both lookup fields are resolved by CO_SEQ_MEDICAMENTO against this data set: Medicamento
    // takes the name, ElencoMinimo the one-character ST_ELENCO_MINIMO.
    Dataset *elenco = &DMPrincipal->Tb_Elenco_Minimo;
    TfrmAcompanhamento::defineExecucaoFisica(
        {QStringLiteral("select * from TB_EXECUCAO_FISICA_MUNICIPIO"),
         QStringLiteral("where NU_ANO_COMPET = :NU_ANO_COMPET and"),
         QStringLiteral("CO_UF = :CO_UF and"), QStringLiteral("CO_CIDADE = :CO_CIDADE and"),
         QStringLiteral("NU_MES_COMPET = :NU_MES_COMPET")},
        [elenco](Dataset &ds) {
            ds.addField(QStringLiteral("Medicamento"), FieldType::String, 50)
                .setLookup(elenco, QStringLiteral("CO_SEQ_MEDICAMENTO"),
                           QStringLiteral("DS_MEDICAMENTO"), QStringLiteral("CO_SEQ_MEDICAMENTO"))
                .setDisplayLabel(QStringLiteral("Medicamento"));
            ds.addField(QStringLiteral("ElencoMinimo"), FieldType::String, 1)
                .setLookup(elenco, QStringLiteral("CO_SEQ_MEDICAMENTO"),
                           QStringLiteral("ST_ELENCO_MINIMO"), QStringLiteral("CO_SEQ_MEDICAMENTO"))
                .setDisplayLabel(QStringLiteral("Elenco Mín"));
        });
    Dataset &ds = Tb_Execucao_Fisica_Municipio;
    // Ten columns are written, keyed by year, UF, city, month and CO_SEQ_MED.
    ds.setUpdateSql(UpdateSql::forTable(
        QStringLiteral("TB_EXECUCAO_FISICA_MUNICIPIO"),
        {QStringLiteral("NU_ANO_COMPET"), QStringLiteral("CO_UF"), QStringLiteral("CO_CIDADE"),
         QStringLiteral("NU_MES_COMPET"), QStringLiteral("CO_SEQ_MED"),
         QStringLiteral("CO_SEQ_MEDICAMENTO"), QStringLiteral("QT_MEDICAMENTO"),
         QStringLiteral("VL_UNITARIO"), QStringLiteral("VL_TOTAL"), QStringLiteral("ST_ORIGEM")},
        {QStringLiteral("NU_ANO_COMPET"), QStringLiteral("CO_UF"), QStringLiteral("CO_CIDADE"),
         QStringLiteral("NU_MES_COMPET"), QStringLiteral("CO_SEQ_MED")}));
    ds.setTableNumbersRows(true);
    // A new row gets its key from preencheChave and a default origin: municipality on a municipal
    // installation, state otherwise. estadoDosItens may still override it.
    ds.onNewRecord = [this](Dataset &d) {
        preencheChave(d);
        d.fieldByName(QStringLiteral("ST_ORIGEM"))
            ->setValue(comoTexto(municipal() ? OrigemCompra::Municipio : OrigemCompra::Estado));
    };
    connect(&DsTb_Execucao_Fisica_Municipio, &DataSource::stateChanged, this,
            [this] { estadoDosItens(Tb_Execucao_Fisica_Municipio); });
    // Each field change goes to mostraTotal, which reacts only to the quantity and the unit price.
    connect(&DsTb_Execucao_Fisica_Municipio, &DataSource::fieldChanged, this,
            &TfrmExecucaoMunicipal::mostraTotal);
}

void TfrmExecucaoMunicipal::defineFonteComprovacao()
{
    TfrmAcompanhamento::defineFonteComprovacao();
    Dataset &ds = Tb_Fonte_comprovacao_Municipio;
    // Eleven columns are written, keyed by year, UF, city, month and CO_SEQ_DOC.
    ds.setUpdateSql(UpdateSql::forTable(
        QStringLiteral("TB_FONTE_COMPROVACAO_MUNICIPIO"),
        {QStringLiteral("NU_ANO_COMPET"), QStringLiteral("CO_UF"), QStringLiteral("CO_CIDADE"),
         QStringLiteral("NU_MES_COMPET"), QStringLiteral("CO_SEQ_DOC"),
         QStringLiteral("ST_TIPO_DOC"), QStringLiteral("NU_FAVORECIDO"),
         QStringLiteral("NR_NUMERO_DOC"), QStringLiteral("ST_TIPO_FAVORECIDO"),
         QStringLiteral("DT_DOC"), QStringLiteral("VL_DOC")},
        {QStringLiteral("NU_ANO_COMPET"), QStringLiteral("CO_UF"), QStringLiteral("CO_CIDADE"),
         QStringLiteral("NU_MES_COMPET"), QStringLiteral("CO_SEQ_DOC")}));
    ds.setTableNumbersRows(true);
    ds.onNewRecord = [this](Dataset &d) { preencheChave(d); };
    connect(&DsTb_Fonte_comprovacao_Municipio, &DataSource::stateChanged, this,
            [this] { estadoDosItens(Tb_Fonte_comprovacao_Municipio); });
    // Only a change of the document type reruns DBTipoDocumentoChange; other fields are ignored
    // here.
    connect(&DsTb_Fonte_comprovacao_Municipio, &DataSource::fieldChanged, this, [this](Field *f) {
        if (f->fieldName() == QLatin1String("ST_TIPO_DOC"))
            executa([this] { DBTipoDocumentoChange(); });
    });
    // On each move of the current row, the favorecido type box is hidden for deposit rows. When no
    // row is current (recNo below 0), the type is not read and the box is shown.
    connect(&DsTb_Fonte_comprovacao_Municipio, &DataSource::recordChanged, this, [this] {
        const Field *tipo = Tb_Fonte_comprovacao_Municipio.findField(QStringLiteral("ST_TIPO_DOC"));
        const bool deposito = Tb_Fonte_comprovacao_Municipio.recNo() >= 0
            && tipo->asString() == QChar(TipoDocumento::Deposito);
        DBTipoFavorecido->setVisible(!deposito);
    });
}

// ---------------------------------------------------------------------------------------------
// Opening and showing

void TfrmExecucaoMunicipal::FormCreate()
{
    // Lists the UF's medicines with their names, sorted by name; the SQL is set before abreDados
    // opens the data.
    RL_ElencoMinimo_UF.setSql({QStringLiteral("select RL.*, EL.DS_MEDICAMENTO"),
                               QStringLiteral(" from RL_ELENCOMINIMO_UF RL,TB_ELENCO_MINIMO EL"),
                               QStringLiteral("WHERE RL.CO_UF = :CO_UF AND"),
                               QStringLiteral("RL.CO_MEDICAMENTO = EL.CO_SEQ_MEDICAMENTO"),
                               QStringLiteral("order by EL.DS_MEDICAMENTO")});
    abreDados();
    // A municipal installation without a TB_Cidade row cannot be followed. The reject is queued so
    // that it runs after construction returns, and FormShow sees m_semPactuacao and does nothing.
    if (municipal() && TB_Cidade.isEmpty()) {
        m_semPactuacao = true;
        Mensagem::informa(QStringLiteral("Município sem pactuação"));
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    mostraInstalacao();
    // No editing is possible until iniciaIdentificacao re-enables Inserir.
    for (QToolButton *b : {BbtInserir, BbtGravar, BbtCancelar, BbtExcluir})
        b->setEnabled(false);
}

void TfrmExecucaoMunicipal::FormShow()
{
    if (m_semPactuacao)
        return;
    lbTituloAjuda->setText(municipal() ? QStringLiteral("Acompanhamento Municipal")
                                       : QStringLiteral("Acompanhamento Estadual"));
    // Each showing starts at the identification page with the month list rebuilt.
    iniciaIdentificacao();
}

// ---------------------------------------------------------------------------------------------
// Identification

ValoresMovimento TfrmExecucaoMunicipal::valores() const
{
    // Collects the seven amount boxes. The total, the balance, the spending check, the movement
    // save and the closing check all read this snapshot.
    ValoresMovimento v;
    v.saldoAnterior = EdtSaldoAnterior->value();
    v.federal = EdtRecAlocFederal->value();
    v.estadual = EdtRecAlocEstadual->value();
    v.municipal = EdtRecAlocMunicipal->value();
    v.rendimentos = EdtRecAlocRendAplic->value();
    v.medicamentos = EdtRecMedAloc->value();
    v.gastos = EdtRecGastos->value();
    return v;
}

void TfrmExecucaoMunicipal::iniciaIdentificacao()
{
    // The item pages show the rows of one month: a new identification lets them go.
    dtsEdicao->setDataset(nullptr);
    // Closing both item sets means the next month reopens them with its own key.
    Tb_Execucao_Fisica_Municipio.close();
    Tb_Fonte_comprovacao_Municipio.close();
    CBMes->clear();
    // Amounts are cleared before the flag is reset, so the cleared boxes do not count as pending
    // typing.
    zeraValores();
    m_movimentoDigitado = false;
    mostraPagina(Identificacao);
    setWindowTitle(titulo(false));
    CBMes->setFocus();
    NovaIdentificacao();
    BbtInserir->setEnabled(true);
    for (QToolButton *b : {BbtExcluir, BbtGravar, BbtCancelar})
        b->setEnabled(false);
}

void TfrmExecucaoMunicipal::NovaIdentificacao()
{
    // The installation key is passed with its month set to 0; the result says which months are
    // still open.
    ChaveMes instalacao = chave();
    instalacao.mes = 0;
    const Movimento::Identificacao id
        = Movimento::NovaIdentificacao(DMPrincipal->IBDatabaseGeral, instalacao);
    SaldoInicialPendente = id.saldoInicialPendente;
    SaldoCalculado = id.saldoCalculado;
    CBMes->clear();
    // With the year complete, the month list stays empty and no month can be chosen.
    if (id.anoCompleto) {
        Mensagem::informa(QStringLiteral("Informações completas para este ano"));
        return;
    }
    // Months are 1-based: month 3 shows the third name of nomesMeses.
    for (int mes : id.meses)
        CBMes->addItem(nomesMeses().at(mes - 1));
    // With several open months (or none), nothing is selected and the user must pick one.
    if (id.meses.size() != 1) {
        CBMes->setCurrentIndex(-1);
        return;
    }
    // With exactly one month, it is selected at once. Stored amounts are shown, or else the
    // computed balance fills the previous balance.
    CBMes->setCurrentIndex(0);
    zeraValores();
    if (id.valores)
        mostraValores(*id.valores);
    else
        EdtSaldoAnterior->setValue(SaldoCalculado);
    BbtInserir->setEnabled(false);
    BbtGravar->setEnabled(true);
    BbtCancelar->setEnabled(true);
}

void TfrmExecucaoMunicipal::pgEdicaoChange(int pagina)
{
    // m_paginaAtual still holds the page being left.
    const int anterior = m_paginaAtual;
    // Leaving an item page while Inserir is disabled, meaning a row is being typed or awaits
    // saving, is refused and the previous page shown again.
    if (paginaDeItens(anterior) && !BbtInserir->isEnabled()) {
        Mensagem::informa(QStringLiteral("Mudança não permitida ... Atualização pendente !!"));
        mostraPagina(anterior);
        return;
    }
    m_paginaAtual = pagina;
    // Without a chosen month no other page opens.
    if (CBMes->currentText().isEmpty()) {
        mostraPagina(Identificacao);
        CBMes->setFocus();
        return;
    }
    GrpMensal->setVisible(municipal());
    setWindowTitle(titulo(true));
    if (pagina == Identificacao) {
        lbAjuda->setText(QStringLiteral("Identificação"));
        BbtGravar->setEnabled(false);
        return;
    }
    BbtGravar->setEnabled(true);
    // The movement page opens directly. The item pages open only after gravaAntesDosItens has
    // stored the movement; if that fails, it returns to the movement page.
    if (pagina == Movimentacao)
        preparaMovimentacao();
    else if (gravaAntesDosItens())
        pagina == ExecucaoFisica ? preparaExecucaoFisica() : preparaFonteComprovacao();
}

// ---------------------------------------------------------------------------------------------
// Financial movement

void TfrmExecucaoMunicipal::EdtSaldoAnteriorChange()
{
    // Example: previous balance 100, federal 50, spent 30. The total and the balance come from
    // ValoresMovimento::total and saldoAtual, not from the boxes directly.
    const ValoresMovimento v = valores();
    EdtTotal->setValue(v.total());
    EdtSaldoAtual->setValue(v.saldoAtual());
    // The first change while Gravar is off switches the tool bar from navigating to saving.
    if (!BbtGravar->isEnabled()) {
        BbtInserir->setEnabled(false);
        for (QToolButton *b : {BbtGravar, BbtCancelar, BbtSair})
            b->setEnabled(true);
    }
}

bool TfrmExecucaoMunicipal::gastosExcedemTotal()
{
    // Returns true after telling the user, so callers only move the focus and stop.
    if (!Movimento::gastosExcedemTotal(valores()))
        return false;
    Mensagem::informa(QStringLiteral("Recursos Gastos não pode ser maior que o Total Alocado"));
    return true;
}

void TfrmExecucaoMunicipal::preparaMovimentacao()
{
    lbAjuda->setText(QStringLiteral("Movimentação Financeira"));
    BbtExcluir->setEnabled(false);
    abreIncentivoMensal();

    // The previous balance is typeable when the initial balance is pending (with focus) or when
    // primeiroMesEmAberto holds. Otherwise it is locked to SaldoCalculado.
    if (SaldoInicialPendente) {
        habilita(EdtSaldoAnterior, true);
        EdtSaldoAnterior->setFocus();
    } else if (primeiroMesEmAberto(DMPrincipal->IBDatabaseGeral, chave())) {
        habilita(EdtSaldoAnterior, true);
    } else {
        habilita(EdtSaldoAnterior, false);
        EdtSaldoAnterior->setValue(SaldoCalculado);
    }

    // Only these four are enabled here; rendimentos and gastos are not touched.
    for (QWidget *box : {EdtRecAlocFederal, EdtRecAlocEstadual, EdtRecAlocMunicipal, EdtRecMedAloc})
        habilita(box, true);
}

bool TfrmExecucaoMunicipal::GravaMovimentacao()
{
    // An empty error string means the month row was stored.
    const QString erro = Movimento::GravaMovimentacao(DMPrincipal->IBDatabaseGeral, chave(),
                                                      valores(), SaldoInicialPendente);
    if (!erro.isEmpty()) {
        // The month stays savable: nothing was stored.
        Mensagem::informa(erro);
        return false;
    }
    // A successful save clears the pending flag and puts the tool bar back into navigating mode.
    m_movimentoDigitado = false;
    BbtInserir->setEnabled(true);
    BbtGravar->setEnabled(false);
    BbtCancelar->setEnabled(false);
    return true;
}

// The item pages need the month row: it is saved first, and without it they stay closed.
bool TfrmExecucaoMunicipal::gravaAntesDosItens()
{
    // Boxes must deliver their texts, then spending is checked, then the save runs. Any failure
    // leaves the user on the movement page.
    if (!entregaTextos()) {
        mostraPagina(Movimentacao);
        return false;
    }
    if (gastosExcedemTotal()) {
        mostraPagina(Movimentacao);
        EdtRecGastos->setFocus();
        return false;
    }
    if (GravaMovimentacao())
        return true;
    mostraPagina(Movimentacao);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Item pages

TotaisExecucao TfrmExecucaoMunicipal::totaisDaExecucao()
{
    // A row whose medicine is not in the list counts among the other medicines.
    return totaisExecucao(DMPrincipal->IBDatabaseGeral, chave());
}

// Points the edit source at the execution rows, recomputes their totals and allows F3 only when
// rows exist.
void TfrmExecucaoMunicipal::preparaExecucaoFisica()
{
    lbAjuda->setText(QStringLiteral("Execução Física"));
    BbtExcluir->setEnabled(true);
    dtsEdicao->setDataset(&Tb_Execucao_Fisica_Municipio);
    Acumula_Execucao_Fisica();
    BbtEditar->setEnabled(!dataset()->isEmpty());
    DBLookupComboBox2->setFocus();
    // The origin box is shown only on municipal installations.
    DBStOrigem->setVisible(municipal());
}

// Same as preparaExecucaoFisica for the proof documents, with the focus on the document type.
void TfrmExecucaoMunicipal::preparaFonteComprovacao()
{
    lbAjuda->setText(QStringLiteral("Fonte de Comprovação"));
    BbtExcluir->setEnabled(true);
    dtsEdicao->setDataset(&Tb_Fonte_comprovacao_Municipio);
    Acumula_Fonte_Comprovacao();
    BbtEditar->setEnabled(!dataset()->isEmpty());
    DBTipoDocumento->setFocus();
}

void TfrmExecucaoMunicipal::novaLinha()
{
    // The data set is chosen by the current page, so this is only meant for the two item pages.
    Dataset &ds = *dadosDaPagina(m_paginaAtual);
    const bool execucao = &ds == &Tb_Execucao_Fisica_Municipio;
    QWidget *primeiro = execucao ? static_cast<QWidget *>(DBLookupComboBox2) : DBTipoDocumento;
    // When a grid has the focus, it goes first to the row's first box.
    if (DBGrid1->hasFocus() || DBGrid2->hasFocus())
        primeiro->setFocus();
    // Editing and the grid are switched off while the new row is typed.
    HabilitaEdicao(false);
    dbgEdicao->setEnabled(false);
    dtsEdicao->setDataset(&ds);
    // The month's rows are opened before append, so the new row joins that month.
    abreDoMes(ds);
    ds.append();
    if (execucao) {
        DBStOrigem->setEnabled(municipal());
        DBLookupComboBox2->setFocus();
    } else {
        DBEdit4->setFocus();
    }
}

void TfrmExecucaoMunicipal::estadoDosItens(Dataset &ds)
{
    // Only inserting or editing changes the tool bar here.
    if (!ds.isEditing())
        return;
    BbtInserir->setEnabled(false);
    BbtExcluir->setEnabled(false);
    // The empty row that follows a save gives way to F3 on a stored row.
    BbtEditar->setEnabled(ds.state() == Dataset::Insert && ds.recordCount() > 1);
    for (QToolButton *b : {BbtGravar, BbtCancelar, BbtSair})
        b->setEnabled(true);
    if (&ds == &Tb_Fonte_comprovacao_Municipio) {
        DBTipoDocumento->setEnabled(true);
        DBTipoFavorecido->setEnabled(true);
        return;
    }
    // The origin is chosen only for a municipal insert. In every other case, including editing a
    // stored row, it is set to the state.
    const bool escolheOrigem = municipal() && ds.state() == Dataset::Insert;
    DBStOrigem->setEnabled(escolheOrigem);
    if (!escolheOrigem)
        ds.fieldByName(QStringLiteral("ST_ORIGEM"))->setValue(comoTexto(OrigemCompra::Estado));
}

void TfrmExecucaoMunicipal::toolbarNavegando()
{
    for (QToolButton *b : {BbtInserir, BbtExcluir, BbtSair})
        b->setEnabled(true);
    // F3 stays enabled only when an open item set has rows.
    BbtEditar->setEnabled(dataset() && dataset()->isActive() && !dataset()->isEmpty());
    BbtGravar->setEnabled(false);
    BbtCancelar->setEnabled(false);
}

// The total shown follows the quantity and the unit price as they are typed, empty while
// one of them is missing; the save computes it again from what it stores.
void TfrmExecucaoMunicipal::mostraTotal(const Field *mudou)
{
    // Only typing the quantity or the unit price recomputes the total.
    Dataset &ds = Tb_Execucao_Fisica_Municipio;
    if (!ds.isEditing()
        || (mudou->fieldName() != QLatin1String("QT_MEDICAMENTO")
            && mudou->fieldName() != QLatin1String("VL_UNITARIO")))
        return;
    // A missing quantity or price gives no total, so VL_TOTAL is set to null.
    const std::optional<double> total = valorTotal(itemDigitado());
    ds.fieldByName(QStringLiteral("VL_TOTAL"))->setValue(total ? QVariant(*total) : QVariant());
}

bool TfrmExecucaoMunicipal::recusaFavorecidoZerado()
{
    // Returns true when the favorecido is accepted; on refusal the focus returns to the box.
    if (favorecidoDigitado(DBEdit4->text()) != zeros)
        return true;
    Mensagem::informa(QStringLiteral("identificação Inválida"));
    DBEdit4->setFocus();
    return false;
}

void TfrmExecucaoMunicipal::DBTipoDocumentoChange()
{
    Dataset &ds = Tb_Fonte_comprovacao_Municipio;
    const QString tipo = ds.fieldByName(QStringLiteral("ST_TIPO_DOC"))->asString();
    DBTipoFavorecido->setVisible(tipo != QChar(TipoDocumento::Deposito));
    Field *favorecido = ds.fieldByName(QStringLiteral("ST_TIPO_FAVORECIDO"));
    const QString ses = comoTexto(TipoFavorecido::SecretariaEstadualSaude);
    // A guia de remessa always has the state health secretariat as favorecido. The value is set
    // only when it differs, and the focus returns to the type.
    if (tipo == QChar(TipoDocumento::GuiaRemessa) && favorecido->asString() != ses) {
        favorecido->setValue(ses);
        DBTipoDocumento->setFocus();
    }
}

// The edit window already sees every event of the program, leaving a box included: a box
// left tells at once what it cannot read.
bool TfrmExecucaoMunicipal::eventFilter(QObject *watched, QEvent *event)
{
    // Focus lost to a popup or to another window is not treated as leaving the box.
    if (event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason
        && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason) {
        executa([this, watched] {
            // The favorecido box checks for zeros; any other TDBEdit of this window commits its
            // text to its field.
            if (watched == DBEdit4)
                recusaFavorecidoZerado();
            else if (auto *edit = qobject_cast<TDBEdit *>(watched); edit && edit->window() == this)
                edit->commitText();
        });
    }
    // The event is always passed on and never consumed here.
    return TfrmModeloPage::eventFilter(watched, event);
}

// Amounts typed and not saved, also still in their box: the user is shown them, to confirm
// or cancel them first.
bool TfrmExecucaoMunicipal::movimentoPendente()
{
    // A box that cannot deliver its text counts as pending as well.
    if (!entregaTextos())
        return true;
    if (!m_movimentoDigitado)
        return false;
    // Shows the amounts on the movement page and re-enables saving and cancelling, so the user can
    // act on them.
    Mensagem::informa(msgMovimentoPendente);
    mostraPagina(Movimentacao);
    BbtGravar->setEnabled(true);
    BbtCancelar->setEnabled(true);
    return true;
}

// Closing keeps a row or amounts being typed, as every other action does.
void TfrmExecucaoMunicipal::closeEvent(QCloseEvent *event)
{
    bool fecha = false;
    // fecha stays false, and the close is ignored, unless the check runs and finds nothing
    // pending.
    executa([this, &fecha] { fecha = semLinhaPendente() && !movimentoPendente(); });
    if (fecha)
        TfrmModeloPage::closeEvent(event);
    else
        event->ignore();
}

// The row is stored with the look at its month in one transaction.
bool TfrmExecucaoMunicipal::armazena(Dataset &ds)
{
    try {
        // post runs inside gravaNoMesAberto, which can refuse it with a message.
        const Recusa r
            = gravaNoMesAberto(DMPrincipal->IBDatabaseGeral, chave(), [&ds] { ds.post(); });
        if (r.aceita())
            return true;
        Mensagem::informa(r.mensagem);
    } catch (const DbError &e) {
        // A duplicate key has its own message; other database errors show their text. Both return
        // false, leaving the row in edit.
        Mensagem::informa(e.isUniqueViolation()
                              ? QStringLiteral("Registro Existente")
                              : msgGravacao + QLatin1String("\n\n") + dbErrorText(e));
    }
    return false;
}

// The row goes with the look at its month in one transaction, as a stored row does.
void TfrmExecucaoMunicipal::apagaRegistro()
{
    Dataset *ds = dataset();
    // Any refusal is only shown; a DbError is not caught here.
    const Recusa r
        = gravaNoMesAberto(DMPrincipal->IBDatabaseGeral, chave(), [ds] { ds->remove(); });
    if (!r.aceita())
        Mensagem::informa(r.mensagem);
}

bool TfrmExecucaoMunicipal::recusa(const Recusa &r)
{
    // True means refused: the message is shown and the focus goes to the field's box, when there
    // is one.
    if (r.aceita())
        return false;
    Mensagem::informa(r.mensagem);
    if (QWidget *caixa = caixaDe(r.campo))
        caixa->setFocus();
    return true;
}

QWidget *TfrmExecucaoMunicipal::caixaDe(Campo campo) const
{
    // Each checked field maps to the box that types it. Nenhum has none, so recusa leaves the
    // focus where it is.
    switch (campo) {
    case Campo::Medicamento:
        return DBLookupComboBox2;
    case Campo::Quantidade:
        return DBEdit2;
    case Campo::ValorUnitario:
        return DBEdit1;
    case Campo::TipoDocumento:
        return DBTipoDocumento;
    case Campo::TipoFavorecido:
        return DBTipoFavorecido;
    case Campo::Valor:
        return DBEdit6;
    case Campo::Favorecido:
        return DBEdit4;
    case Campo::Documento:
        return DBEdit5;
    case Campo::Nenhum:
        break;
    }
    return nullptr;
}

ItemExecucao TfrmExecucaoMunicipal::itemDigitado() const
{
    const Dataset &ds = Tb_Execucao_Fisica_Municipio;
    // Raw field values, possibly null, as verificaItem and valorTotal receive them.
    return {ds.fieldByName(QStringLiteral("CO_SEQ_MEDICAMENTO"))->value(),
            ds.fieldByName(QStringLiteral("QT_MEDICAMENTO"))->value(),
            ds.fieldByName(QStringLiteral("VL_UNITARIO"))->value()};
}

Documento TfrmExecucaoMunicipal::documento(bool guardado) const
{
    const Dataset &ds = Tb_Fonte_comprovacao_Municipio;
    // guardado reads oldValue, the stored row, while otherwise the current typed values are read.
    auto valor = [&](const char *coluna) {
        const Field *f = ds.fieldByName(QLatin1String(coluna));
        return guardado ? f->oldValue() : f->value();
    };
    return {valor("ST_TIPO_DOC").toString(), valor("ST_TIPO_FAVORECIDO"),
            valor("NU_FAVORECIDO").toString(), valor("NR_NUMERO_DOC").toString(), valor("VL_DOC")};
}

// A new row nothing was typed into yet.
bool TfrmExecucaoMunicipal::linhaIntocada(const Dataset &ds) const
{
    // Only a row being inserted can be untouched.
    if (ds.state() != Dataset::Insert)
        return false;
    const QStringList digitaveis = &ds == &Tb_Execucao_Fisica_Municipio
        ? QStringList {QStringLiteral("CO_SEQ_MEDICAMENTO"), QStringLiteral("QT_MEDICAMENTO"),
                       QStringLiteral("VL_UNITARIO")}
        : QStringList {QStringLiteral("ST_TIPO_DOC"), QStringLiteral("NU_FAVORECIDO"),
                       QStringLiteral("NR_NUMERO_DOC"), QStringLiteral("VL_DOC"),
                       QStringLiteral("DT_DOC")};
    // Any non-null typeable column marks the row as touched.
    for (const QString &coluna : digitaveis)
        if (!ds.fieldByName(coluna)->isNull())
            return false;
    // A box linked to this set whose digitado() is set also marks it as touched.
    for (TDBEdit *edit : findChildren<TDBEdit *>())
        if (edit->digitado() && edit->dataLink().dataSource()->dataset() == &ds)
            return false;
    return true;
}

// Before another action starts: a new row still empty goes quietly, a row with typing in it
// must be confirmed or cancelled first, so that nothing typed is lost or stored unchecked.
bool TfrmExecucaoMunicipal::semLinhaPendente()
{
    // Only item pages have rows to guard; a set not editing passes.
    Dataset *ds = paginaDeItens(m_paginaAtual) ? dataset() : nullptr;
    if (!ds || !ds->isEditing())
        return true;
    if (linhaIntocada(*ds)) {
        // An untouched new row is cancelled silently, and the tool bar goes back to navigating.
        ds->cancel();
        toolbarNavegando();
        return true;
    }
    Mensagem::informa(msgLinhaPendente);
    return false;
}

void TfrmExecucaoMunicipal::depoisDeGravar(Dataset &ds)
{
    // After a save, the totals are recomputed and novaLinha starts the next empty row. This is the
    // empty row that BbtEditarClick and estadoDosItens allow for.
    BbtInserir->setEnabled(true);
    BbtExcluir->setEnabled(true);
    BbtGravar->setEnabled(false);
    BbtCancelar->setEnabled(false);
    if (&ds == &Tb_Execucao_Fisica_Municipio)
        Acumula_Execucao_Fisica();
    else
        Acumula_Fonte_Comprovacao();
    novaLinha();
}

// What every box shows is read before anything else, wherever the focus is; the total is
// computed from the quantity and the unit price that are stored.
void TfrmExecucaoMunicipal::gravaExecucaoFisica()
{
    Dataset &ds = Tb_Execucao_Fisica_Municipio;
    // Texts are delivered before the confirmation, so the checks see what the boxes show.
    if (!ds.isEditing() || !entregaTextos() || !Mensagem::confirma(msgConfirma))
        return;
    const ItemExecucao item = itemDigitado();
    // A refused item keeps the row in edit with the focus on the bad box.
    if (recusa(verificaItem(item)))
        return;
    // The stored total is computed from the checked item, replacing what mostraTotal showed.
    ds.fieldByName(QStringLiteral("VL_TOTAL"))->setValue(*valorTotal(item));
    preencheChave(ds);
    // When storing fails, the row stays in edit and the other total is not recomputed.
    if (!armazena(ds))
        return;
    try {
        // Runs only after the row is stored. If it throws, the row remains stored and
        // depoisDeGravar is skipped.
        gravaTotalOutros(DMPrincipal->IBDatabaseGeral, chave());
    } catch (const DbError &) {
        Mensagem::informa(msgRegravacao);
        return;
    }
    depoisDeGravar(ds);
}

void TfrmExecucaoMunicipal::gravaFonteComprovacao()
{
    Dataset &ds = Tb_Fonte_comprovacao_Municipio;
    if (!ds.isEditing())
        return;
    // The date is read from the box text, before the texts are delivered.
    if (!Valores::leData(DBEdit7->text()).valida()) {
        Mensagem::informa(QStringLiteral("Data Inválida"));
        DBEdit7->setFocus();
        return;
    }
    if (!entregaTextos() || !Mensagem::confirma(msgConfirma))
        return;
    // An edited row passes its stored values as well, so verificaDocumento can compare old and
    // new. A new row passes none.
    const bool novo = ds.state() == Dataset::Insert;
    const std::optional<Documento> guardado
        = novo ? std::nullopt : std::optional<Documento>(documento(true));
    if (recusa(verificaDocumento(DMPrincipal->IBDatabaseGeral, documento(false), guardado)))
        return;
    // Only new rows get the key; edited rows keep theirs.
    if (novo)
        preencheChave(ds);
    if (armazena(ds))
        depoisDeGravar(ds);
}

// ---------------------------------------------------------------------------------------------
// Tool bar

void TfrmExecucaoMunicipal::BbtInserirClick()
{
    // On item pages, a new row is started; elsewhere, a new identification starts, unless amounts
    // are pending.
    if (paginaDeItens(m_paginaAtual))
        novaLinha();
    else if (!movimentoPendente())
        iniciaIdentificacao();
}

// F3 changes the item row shown, also while the empty row that follows a save waits; the
// identification and movement have no row to change.
void TfrmExecucaoMunicipal::BbtEditarClick()
{
    // semLinhaPendente may cancel an untouched new row, after which the current stored row is
    // edited. An empty set stays untouched.
    if (!paginaDeItens(m_paginaAtual) || !dataset() || !dataset()->isActive()
        || dataset()->state() == Dataset::Edit || !semLinhaPendente() || dataset()->isEmpty())
        return;
    dataset()->edit();
}

// F3 changes a row or does nothing: the item pages have no search of their own.
bool TfrmExecucaoMunicipal::FormKeyDown(QKeyEvent *event)
{
    // Only plain F3 is handled here and always consumed, even when Editar is off.
    if (event->key() != Qt::Key_F3 || event->modifiers() != Qt::NoModifier)
        return TfrmModeloPage::FormKeyDown(event);
    if (BbtEditar->isEnabled())
        BbtEditar->click();
    return true;
}

void TfrmExecucaoMunicipal::BbtPesquisarClick()
{
    // The item pages have their own grids; there is no search mode here.
}

void TfrmExecucaoMunicipal::BbtGravarClick()
{
    // On identification, Gravar only advances to the movement page once a month is chosen.
    switch (m_paginaAtual) {
    case Identificacao:
        if (CBMes->currentText().isEmpty()) {
            mostraPagina(Identificacao);
            CBMes->setFocus();
        } else {
            mostraPagina(Movimentacao);
        }
        return;
    case Movimentacao:
        if (CBMes->currentText().isEmpty()) {
            mostraPagina(Identificacao);
            CBMes->setFocus();
            return;
        }
        if (!entregaTextos())
            return;
        if (gastosExcedemTotal()) {
            EdtRecGastos->setFocus();
            return;
        }
        if (Mensagem::confirma(msgConfirma))
            GravaMovimentacao();
        return;
    case ExecucaoFisica:
        gravaExecucaoFisica();
        return;
    default:
        // Covers the proof-document page.
        gravaFonteComprovacao();
    }
}

void TfrmExecucaoMunicipal::BbtCancelarClick()
{
    // Cancelling on the movement page clears the pending flag but leaves the typed amounts in
    // their boxes.
    if (paginaDeItens(m_paginaAtual)) {
        dataset()->cancel();
    } else {
        m_movimentoDigitado = false;
        mostraPagina(Identificacao);
        CBMes->setFocus();
    }
    toolbarNavegando();
}

void TfrmExecucaoMunicipal::BbtExcluirClick()
{
    // The set is captured before the base deletion runs.
    Dataset *ds = dataset();
    TfrmModeloPage::BbtExcluirClick();
    // Removing an execution row recomputes the other total, as saving one does.
    if (ds == &Tb_Execucao_Fisica_Municipio) {
        try {
            gravaTotalOutros(DMPrincipal->IBDatabaseGeral, chave());
        } catch (const DbError &) {
            Mensagem::informa(msgRegravacao);
        }
    }
    if (m_paginaAtual == ExecucaoFisica)
        Acumula_Execucao_Fisica();
    else if (m_paginaAtual == FonteComprovacao)
        Acumula_Fonte_Comprovacao();
}

// ---------------------------------------------------------------------------------------------
// Closing

void TfrmExecucaoMunicipal::ToolButton1Click()
{
    // Checks run in order: no pending row, boxes delivered, month chosen.
    if (!semLinhaPendente() || !entregaTextos())
        return;
    if (CBMes->currentText().isEmpty()) {
        Mensagem::informa(QStringLiteral("Informe o mes"));
        CBMes->setFocus();
        return;
    }
    // On the identification or movement page with Gravar on, the movement is saved first, and
    // closing stops if that fails.
    if (BbtGravar->isEnabled() && m_paginaAtual <= Movimentacao
        && (gastosExcedemTotal() || !GravaMovimentacao()))
        return;
    Database &db = DMPrincipal->IBDatabaseGeral;
    const std::optional<QString> estado = situacao(db, chave());
    // Without a state for the month, closing stops silently here.
    if (!estado)
        return;
    // Only an open month can be closed.
    if (*estado != QChar(SituacaoMes::Aberto)) {
        Mensagem::informa(QStringLiteral("Movimento já está fechado/exportado"));
        return;
    }
    // Both totals are recomputed before verificaFechamento reads totaisComprovacao; a non-empty
    // result names the difference and stops.
    Acumula_Execucao_Fisica();
    Acumula_Fonte_Comprovacao();
    const QString diferenca
        = verificaFechamento(valores(), totaisExecucao(db, chave()), totaisComprovacao);
    if (!diferenca.isEmpty()) {
        Mensagem::informa(diferenca);
        return;
    }
    if (!Mensagem::confirma(QStringLiteral("Confirma Fechamento do mês ?")))
        return;
    try {
        // False means the month was no longer open when closing was tried.
        if (!fechaMes(db, chave(), QDate::currentDate())) {
            Mensagem::informa(QStringLiteral("Movimento já está fechado/exportado"));
            return;
        }
    } catch (const DbError &e) {
        Mensagem::informa(
            QStringLiteral("Problema na ReGravação - Fechamento !! ... operação cancelada\n\n")
            + dbErrorText(e));
        return;
    }
    // After closing, the form returns to a fresh identification.
    Mensagem::informa(QStringLiteral("Fechamento Efetuado"));
    mostraPagina(Identificacao);
    lbAjuda->setText(QStringLiteral("Identificação"));
    iniciaIdentificacao();
}
