/*
 * Asks for a state and a transfer amount and generates the municipal transfer exceptions for that
 * state in the installation's competence year through ExcessaoMunicipal::gera, then reports how
 * many were written and how many already existed. The parameter and state tables are opened when
 * the program shows the window and closed in done, whatever button closes it. The generate click
 * checks the state, then the amount, then asks for confirmation, in that order.
 */
#include "UGeraExcessaoMunicipal.h"

#include "ExcessaoMunicipal.h"
#include "data/DbErrorText.h"
#include "data/UDMPrincipal.h"
#include "framework/CurrencyEdit.h"
#include "framework/DBControls.h"
#include "framework/Mensagem.h"

#include <QFormLayout>
#include <QShowEvent>
#include <QToolButton>

namespace {

// The competence year is appended to this title in FormShow.
const QString titulo = QStringLiteral("Gera Excessão Municipal Para");

} // namespace

TFrmGeraExcessaoMunicipal::TFrmGeraExcessaoMunicipal(QWidget *parent) : JanelaAcao(titulo, parent)
{
    setObjectName(QStringLiteral("FrmGeraExcessaoMunicipal"));
    BbtImprime = acao(QStringLiteral("BbtImprime"), QStringLiteral("&Gera (F7)"),
                      QStringLiteral("Pesquisar"), QStyle::SP_DialogApplyButton);
    connect(BbtImprime, &QToolButton::clicked, this, &TFrmGeraExcessaoMunicipal::BbtImprimeClick);

    DBLookUpEstado = new TDBLookupComboBox(this);
    DBLookUpEstado->setObjectName(QStringLiteral("DBLookUpEstado"));
    // The state list comes from DMPrincipal's state table, which FormShow opens.
    DBLookUpEstado->setListSource(&DMPrincipal->DsTB_Unidade_Federacao);
    DBLookUpEstado->setKeyField(QStringLiteral("CO_UF"));
    DBLookUpEstado->setListField(QStringLiteral("CO_UF"));
    DBLookUpEstado->setMinimumContentsLength(4);
    EdtValor = new TCurrencyEdit(this);
    EdtValor->setObjectName(QStringLiteral("EdtValor"));

    auto *form = new QFormLayout;
    form->setContentsMargins(16, 12, 16, 16);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(QStringLiteral("Estado"), DBLookUpEstado);
    form->addRow(QStringLiteral("Valor Repasse"), EdtValor);
    corpo()->addLayout(form);
    setMinimumWidth(360);
}

void TFrmGeraExcessaoMunicipal::showEvent(QShowEvent *event)
{
    JanelaAcao::showEvent(event);
    // Only a show requested by the program reopens the tables; a spontaneous one, such as
    // restoring the window from the window system, does not.
    if (!event->spontaneous())
        FormShow();
}

void TFrmGeraExcessaoMunicipal::done(int result)
{
    // Closing the tables before the base done runs covers every way of closing, accept or reject.
    FormClose();
    JanelaAcao::done(result);
}

void TFrmGeraExcessaoMunicipal::FormShow()
{
    Mensagem::executa([this] {
        DMPrincipal->TB_Parametro_TOLVE.open();
        DMPrincipal->TB_Unidade_Federacao.open();
        setWindowTitle(titulo + QLatin1Char(' ') + DMPrincipal->anoCompetencia());
    });
    // Focus starts on the state, the first thing BbtImprimeClick checks.
    DBLookUpEstado->setFocus();
}

void TFrmGeraExcessaoMunicipal::FormClose()
{
    DMPrincipal->TB_Parametro_TOLVE.close();
    DMPrincipal->TB_Unidade_Federacao.close();
}

void TFrmGeraExcessaoMunicipal::BbtImprimeClick()
{
    const QVariant uf = DBLookUpEstado->keyValue();
    // A null key means no state was chosen in the list.
    if (uf.isNull()) {
        Mensagem::informa(QStringLiteral("Informe o Estado"));
        DBLookUpEstado->setFocus();
        return;
    }
    // An amount that can't be read was told to the user, who corrects it first.
    if (!EdtValor->commitText())
        return;
    // Nothing is generated unless the user confirms.
    if (!Mensagem::confirma(QStringLiteral("Confirma ?")))
        return;
    // The year is read at click time, so it matches the year shown in the title after FormShow.
    const QString ano = DMPrincipal->anoCompetencia();
    ExcessaoMunicipal::Geracao feita;
    try {
        feita = ExcessaoMunicipal::gera(DMPrincipal->IBDatabaseGeral, ano, uf.toString(),
                                        EdtValor->value());
    } catch (const DbError &e) {
        Mensagem::falha(QStringLiteral("A geração não foi efetuada; nenhuma exceção foi "
                                       "gravada.\n\n%1")
                            .arg(dbErrorText(e)));
        return;
    }
    // Reports both counts from the Geracao returned by gera.
    Mensagem::informa(QStringLiteral("Geração Efetuada\n\nExceções gravadas: %1\nJá existentes, "
                                     "mantidas: %2")
                          .arg(feita.gravadas)
                          .arg(feita.mantidas));
}
