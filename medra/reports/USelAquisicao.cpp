/*
 * Provides the shared acquisition selection window. The constructor fills a pick list with the
 * kinds the subclass supplies, showing the name and keeping the code as the item's data. selecao
 * adds the chosen code and name to the base selection. BbtImprimeClick runs the base validation,
 * requires a kind, and has the subclass build its report through criaRelatorio. It previews the
 * report only when that report's IBQuery1 has rows.
 */
#include "USelAquisicao.h"

#include "URelAquisicao.h"

#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"
#include "framework/Mensagem.h"

#include <QComboBox>

TFormSelAquisicao::TFormSelAquisicao(const QString &rotulo, const QList<TipoAquisicao> &tipos,
                                     const QString &informe, QWidget *parent)
    : TFormSelecaoModelo(parent), m_tipos(tipos), m_informe(informe)
{
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (const TipoAquisicao &tipo : tipos)
        ComboBox1->addItem(tipo.nome, tipo.codigo);
    adicionaCampo(rotulo, ComboBox1);
}

void TFormSelAquisicao::FormShow()
{
    TFormSelecaoModelo::FormShow();
    // Preselects the first kind. With an empty list the text stays empty, which BbtImprimeClick
    // refuses with m_informe.
    ComboBox1->setCurrentIndex(0);
    // A nonzero city means a municipal installation, so state and municipality are locked and
    // focus goes to the first month.
    if (DMPrincipal->cidade() != 0) {
        DBLookUpEstado->setEnabled(false);
        DBLookupMunicipio->setEnabled(false);
        ComboInicio->setFocus();
    }
}

SelecaoRelatorio TFormSelAquisicao::selecao() const
{
    SelecaoRelatorio s = TFormSelecaoModelo::selecao();
    s.tipo = ComboBox1->currentData().toString();
    s.nomeTipo = ComboBox1->currentText();
    return s;
}

void TFormSelAquisicao::BbtImprimeClick()
{
    TFormSelecaoModelo::BbtImprimeClick();
    if (!SelecaoValida)
        return;
    if (ComboBox1->currentText().isEmpty()) {
        Mensagem::informa(m_informe);
        ComboBox1->setFocus();
        return;
    }
    // The report lives only for this click; the unique_ptr deletes it after the preview returns or
    // after the early return on no data.
    const std::unique_ptr<TFormRelAquisicao> relatorio = criaRelatorio(selecao());
    if (relatorio->IBQuery1.isEmpty()) {
        Mensagem::informa(QStringLiteral("Movimento sem Dados a Serem Emitidos"));
        return;
    }
    visualiza(*relatorio);
}
