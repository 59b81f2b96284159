#include "uMunicipiosPactuacao.h"

#include "CamposPactuacao.h"
#include "data/UDMPrincipal.h"
#include "framework/DBControls.h"
#include "framework/Mensagem.h"

#include <QFocusEvent>

TfrmMunicipioPactuacao::TfrmMunicipioPactuacao(QWidget *parent) : TfrmModeloEdicao(parent)
{
    setObjectName(QStringLiteral("frmMunicipioPactuacao"));
    setWindowTitle(QStringLiteral("Modalidade de Pactuação do Município"));
    dtsEdicao->setDataset(&DMPrincipal->TB_Cidade_Pactuacao);
    DBBoxAno = caixaAno(this);
    m_estadoMunicipio = new EstadoMunicipio(this);
    DBBoxEstado = m_estadoMunicipio->DBBoxEstado;
    DBBoxMunicipio = m_estadoMunicipio->DBBoxMunicipio;

    DBBoxModPactuacao = campo<TDBLookupComboBox>(QStringLiteral("DBBoxModPactuacao"),
                                                 QStringLiteral("Modalidade de Pactuação"),
                                                 QStringLiteral("CO_FORMA_PACTUACAO"));
    DBBoxModPactuacao->setListSource(&DMPrincipal->DsTB_Forma_Pactuacao);
    DBBoxModPactuacao->setKeyField(QStringLiteral("CO_FORMA_PACTUACAO"));
    DBBoxModPactuacao->setListField(QStringLiteral("DS_FORMA_PACTUACAO"));
    DBBoxModPactuacao->setMinimumContentsLength(40);
    DBBoxModPactuacao->setToolTip(QStringLiteral("Informe a modalidade de pactuação do município"));

    DBEdPopulacao = campo<TDBEdit>(QStringLiteral("DBEdPopulacao"), QStringLiteral("População"),
                                   QStringLiteral("QT_POPULACAO"));
    DBEdPopulacao->setMaxLength(12);
    DBEdPopulacao->setToolTip(QStringLiteral("Informe a população do município "));

    // The label "Ano Censo" does nothing when clicked: the window is closed with Sair only.
    DBEdAnoCenso = campo<TDBEdit>(QStringLiteral("DBEdAnoCenso"), QStringLiteral("Ano Censo"),
                                  QStringLiteral("NU_ANO_CENSO"));
    DBEdAnoCenso->setToolTip(QStringLiteral("Ano de referência do censo do IBGE"));
}

void TfrmMunicipioPactuacao::FormShow()
{
    TfrmModeloEdicao::FormShow();
    DMPrincipal->TB_Cidade.open();
    DMPrincipal->TB_Unidade_Federacao.open();
    DMPrincipal->TB_Forma_Pactuacao.open();
    m_estadoMunicipio->acompanhaRegistro();
}

void TfrmMunicipioPactuacao::FormClose()
{
    TfrmModeloEdicao::FormClose();
    DMPrincipal->TB_Cidade.close();
    DMPrincipal->TB_Unidade_Federacao.close();
    DMPrincipal->TB_Forma_Pactuacao.close();
    DMPrincipal->RL_Cidade_ItemCensoIBGE.close();
}

void TfrmMunicipioPactuacao::BbtInserirClick()
{
    TfrmModeloEdicao::BbtInserirClick();
    // A census value looked up for another record says nothing about this one.
    DMPrincipal->RL_Cidade_ItemCensoIBGE.close();
    pinta(DBEdAnoCenso, false);
    DBEdAnoCenso->setEnabled(false);
    DBBoxAno->setFocus();
}

void TfrmMunicipioPactuacao::BbtEditarClick()
{
    TfrmModeloEdicao::BbtEditarClick();
    if (dataset()->isEditing())
        DBBoxAno->setFocus();
}

// The search grid shows the table as it is stored now.
void TfrmMunicipioPactuacao::BbtPesquisarClick()
{
    TfrmModeloEdicao::BbtPesquisarClick();
    dataset()->close();
    dataset()->open();
    dataset()->first();
}

bool TfrmMunicipioPactuacao::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the municipality for another control of the window, not for its own list or
    // for another window.
    if (watched == DBBoxMunicipio && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            executa([this] { DBBoxMunicipioExit(); });
    }
    return TfrmModeloEdicao::eventFilter(watched, event);
}

// A new pactuation takes the population of the last census item of the municipality whose
// census year is the competence year.
void TfrmMunicipioPactuacao::DBBoxMunicipioExit()
{
    Dataset &registro = *dataset();
    if (registro.state() != Dataset::Insert)
        return;
    Dataset &censo = DMPrincipal->RL_Cidade_ItemCensoIBGE;
    censo.close();
    censo.setParam(QStringLiteral("co_cidade"),
                   registro.fieldByName(QStringLiteral("CO_CIDADE"))->asInteger());
    censo.setParam(QStringLiteral("nu_ano_censo"),
                   registro.fieldByName(QStringLiteral("NU_ANO_COMPET"))->asString());
    censo.open();
    if (censo.isEmpty())
        return;
    censo.last();
    registro.fieldByName(QStringLiteral("QT_POPULACAO"))
        ->setValue(censo.fieldByName(QStringLiteral("QT_POPULACAO"))->value());
    registro.fieldByName(QStringLiteral("NU_ANO_CENSO"))
        ->setValue(censo.fieldByName(QStringLiteral("NU_ANO_CENSO"))->value());
}

void TfrmMunicipioPactuacao::BbtGravarClick()
{
    if (emPesquisa() || !dataset()->isEditing()) {
        TfrmModeloEdicao::BbtGravarClick();
        return;
    }
    if (!camposObrigatorios())
        return;
    descartaAnoCensoDigitado();
    TfrmModeloEdicao::BbtGravarClick();
}

bool TfrmMunicipioPactuacao::camposObrigatorios()
{
    const Dataset &registro = *dataset();
    const struct {
        const char *coluna;
        QWidget *controle;
        const char *mensagem;
    } obrigatorios[] = {
        {"NU_ANO_COMPET", DBBoxAno, "O campo Ano de Competência é obrigatório"},
        {"CO_UF", DBBoxEstado, "O campo Estado é obrigatório"},
        {"CO_CIDADE", DBBoxMunicipio, "O campo Município é obrigatório"},
        {"CO_FORMA_PACTUACAO", DBBoxModPactuacao, "O campo Modalidade de Pactuação é obrigatório"},
    };
    for (const auto &campo : obrigatorios) {
        if (registro.fieldByName(QLatin1String(campo.coluna))->isNull()) {
            Mensagem::informa(QString::fromUtf8(campo.mensagem));
            campo.controle->setFocus();
            return false;
        }
    }
    // The control's text, not the field: the population may have been erased.
    if (DBEdPopulacao->text().trimmed().isEmpty()) {
        Mensagem::informa(QStringLiteral("O campo População é obrigatório"));
        DBEdPopulacao->setFocus();
        return false;
    }
    return true;
}

// A population typed by hand has no census year: on a new pactuation one that differs from
// the census value looked up, on an existing one a population changed while editing.
void TfrmMunicipioPactuacao::descartaAnoCensoDigitado()
{
    Dataset &registro = *dataset();
    bool ok = false;
    const double populacao = QLocale().toDouble(DBEdPopulacao->text().trimmed(), &ok);
    if (!ok)
        return; // the save tells the user the text cannot be read
    double referencia = 0;
    if (registro.state() == Dataset::Insert) {
        const Dataset &censo = DMPrincipal->RL_Cidade_ItemCensoIBGE;
        if (censo.isActive() && censo.recNo() >= 0)
            referencia = censo.fieldByName(QStringLiteral("QT_POPULACAO"))->asFloat();
    } else {
        referencia = registro.fieldByName(QStringLiteral("QT_POPULACAO"))->oldValue().toDouble();
    }
    if (populacao != referencia)
        registro.fieldByName(QStringLiteral("NU_ANO_CENSO"))->clear();
}
