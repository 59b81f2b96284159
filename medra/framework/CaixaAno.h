#pragma once

#include "DBControls.h"

// "Ano Competência": lists the competence years offered. Editable, it takes four digits at
// most, and a typed year that is not offered is refused when the record is saved.
class CaixaAno : public TDBComboBox {
    Q_OBJECT

public:
    using TDBComboBox::TDBComboBox;
    void defineAnos(const QStringList &anos);
    bool commitText() override;

private:
    QStringList m_anos;
};
