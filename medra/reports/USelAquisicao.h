#pragma once

#include "TiposAquisicao.h"
#include "UFormSelecaoModelo.h"

#include <memory>

class TFormRelAquisicao;

// What the two acquisition selection windows share: the base selection and one kind chosen
// from a pick-only list; the window itself opens the report's query and refuses an empty
// result before previewing. A municipal installation cannot change state or municipality.
class TFormSelAquisicao : public TFormSelecaoModelo {
    Q_OBJECT

public:
    QComboBox *ComboBox1;

    SelecaoRelatorio selecao() const override;

public Q_SLOTS:
    void FormShow() override;
    void BbtImprimeClick() override;

protected:
    // rotulo: the list's label; informe: the message when no kind is chosen.
    TFormSelAquisicao(const QString &rotulo, const QList<TipoAquisicao> &tipos,
                      const QString &informe, QWidget *parent);
    virtual std::unique_ptr<TFormRelAquisicao> criaRelatorio(const SelecaoRelatorio &selecao) = 0;

private:
    QList<TipoAquisicao> m_tipos;
    QString m_informe;
};
