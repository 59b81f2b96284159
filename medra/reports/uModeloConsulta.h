#pragma once

#include "framework/Modelo.h"

class QVBoxLayout;

// A query window on the generic edit window, used read-only: only "&Sair (F10)" and
// "&Imprimir (F7)" are offered, and the edit panel holds a top panel over the grid DBGrid1
// of dtsEdicao. The function keys of the hidden buttons do nothing.
class TfrmModeloConsulta : public TfrmModeloEdicao {
    Q_OBJECT

public:
    explicit TfrmModeloConsulta(QWidget *parent = nullptr);

    QWidget *pnlTopo;
    TDBGrid *DBGrid1;

public Q_SLOTS:
    void FormShow() override;

protected:
    QVBoxLayout *layoutEdicao() const { return m_layout; }

private:
    QVBoxLayout *m_layout;
};
