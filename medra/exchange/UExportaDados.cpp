/*
 * Lists the months an Exportacao offers, lets the user check some, and exports them in one call to
 * the directory given at construction, with the outcome shown in a TFrmResultadoIntercambio
 * window. Each show the application asks for runs FormShow, which builds a fresh Exportacao and
 * month list, and closes the window when setup fails or no month is offered. Checking a month
 * enables Gera, and Gera collects the month numbers kept in the checked items' user data. A
 * refusal leaves the list as it was, while a success empties it and disables Gera. The hidden
 * combo of month names is only the table that turns a month number into its name.
 */
#include "UExportaDados.h"

#include "ExchangeError.h"
#include "Exportacao.h"
#include "JanelaResultado.h"
#include "framework/Mensagem.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

TFrmExportaDados::TFrmExportaDados(Database &db, const QString &diretorio, QWidget *parent)
    : JanelaIntercambio(QStringLiteral("Exporta Dados"), parent), m_db(db), m_diretorio(diretorio)
{
    BbtGera = acao(QStringLiteral("BbtGera"), QStringLiteral("&Gera (F7)"),
                   QStyle::SP_DialogSaveButton);
    LblMunicipio = new QLabel(QStringLiteral("Município :"), this);
    LblMunicipio->setObjectName(QStringLiteral("LblMunicipio"));
    Label1 = new QLabel(QStringLiteral("Mes de Competência"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    CheckMes = new QListWidget(this);
    CheckMes->setObjectName(QStringLiteral("CheckMes"));
    CheckMes->setEnabled(false);
    // Never shown: its items are looked up by index, month minus one, so month 1 reads Janeiro.
    CBMesExtenso = new QComboBox(this);
    CBMesExtenso->setObjectName(QStringLiteral("CBMesExtenso"));
    CBMesExtenso->addItems({"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho",
                            "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"});
    CBMesExtenso->hide();
    corpo()->addWidget(LblMunicipio);
    corpo()->addWidget(Label1);
    corpo()->addWidget(CheckMes);
    corpo()->addWidget(botoesMarcacao(CheckMes, QStringLiteral("Bbt")));
    // Each check or uncheck sets Gera from algumMarcado, so Gera follows the list.
    connect(CheckMes, &QListWidget::itemChanged, this, &TFrmExportaDados::CheckMesClick);
    connect(BbtGera, &QToolButton::clicked, this, &TFrmExportaDados::BbtGeraClick);
}

TFrmExportaDados::~TFrmExportaDados() = default;

void TFrmExportaDados::showEvent(QShowEvent *event)
{
    JanelaIntercambio::showEvent(event);
    // Only shows the application asks for rebuild the list. A spontaneous show, such as the window
    // system restoring the window, keeps the months and their checks.
    if (!event->spontaneous())
        FormShow();
}

void TFrmExportaDados::fechaAoMostrar()
{
    // Queued so that reject runs after the show event has returned, rather than closing the dialog
    // from inside its own show.
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TFrmExportaDados::FormShow()
{
    CheckMes->clear();
    CheckMes->setEnabled(false);
    // Set only at the lambda's end, so a failure inside executa or an empty month list leaves it
    // false and the window closes.
    bool filled = false;
    executa([&] {
        m_exportacao = std::make_unique<Exportacao>(m_db);
        const int cidade = m_exportacao->instalacao().cidade;
        // With cidade 0 the label is blanked rather than naming a municipality.
        LblMunicipio->setText(
            cidade ? QStringLiteral("Município : ") + m_exportacao->nomeMunicipio() : QString());
        const QList<int> meses = m_exportacao->mesesDisponiveis();
        if (meses.isEmpty()) {
            Mensagem::informa(QStringLiteral("Sem movimento pra exportar"));
            return;
        }
        for (int mes : meses) {
            auto *item = new QListWidgetItem(CBMesExtenso->itemText(mes - 1), CheckMes);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            // The month number travels in the item's user data, and BbtGeraClick reads it back
            // from there, not from the text.
            item->setData(Qt::UserRole, mes);
        }
        CheckMes->setEnabled(true);
        filled = true;
    });
    if (!filled)
        fechaAoMostrar();
}

void TFrmExportaDados::CheckMesClick()
{
    BbtGera->setEnabled(algumMarcado(CheckMes));
}

void TFrmExportaDados::BbtGeraClick()
{
    // Months are taken in list order, which is the order mesesDisponiveis gave.
    QList<int> meses;
    for (int i = 0; i < CheckMes->count(); ++i)
        if (CheckMes->item(i)->checkState() == Qt::Checked)
            meses << CheckMes->item(i)->data(Qt::UserRole).toInt();
    executa([&] {
        Exportacao::Resultado resultado;
        try {
            resultado = m_exportacao->exporta(m_diretorio, meses);
        } catch (const MesRecusado &e) {
            // Nothing was written: the months stay checked, to be changed and tried again.
            mostraRecusa(meses, e.message(), e.mes);
            return;
        } catch (const ExchangeError &e) {
            // Any other exchange error is laid on every checked month alike, with no month as
            // cause.
            mostraRecusa(meses, e.message());
            return;
        }
        // After a success the list is emptied and Gera disabled. A new choice needs the window
        // shown again, which reruns FormShow.
        CheckMes->clear();
        CheckMes->setEnabled(false);
        BbtGera->setEnabled(false);
        mostraExportados(meses, resultado);
    });
}

QString TFrmExportaDados::nomeMes(int mes) const
{
    return CBMesExtenso->itemText(mes - 1);
}

void TFrmExportaDados::mostraExportados(const QList<int> &meses,
                                        const Exportacao::Resultado &resultado)
{
    // For months 3 and 4, with only 4 in mesesMarcados and two files written: Março reads already
    // sent and written again, Abril reads marked as sent, then come the two file names without
    // their directories.
    QList<TFrmResultadoIntercambio::Linha> linhas;
    for (int mes : meses)
        linhas.append({nomeMes(mes), QStringLiteral("exportado"), -1,
                       resultado.mesesMarcados.contains(mes)
                           ? QStringLiteral("marcado como enviado")
                           : QStringLiteral("já estava enviado: gravado de novo")});
    for (const QString &arquivo : resultado.arquivos)
        linhas.append({QFileInfo(arquivo).fileName(), QStringLiteral("gravado"), -1, QString()});
    const QString sumario
        = QStringLiteral("Arquivos Gerados no diretório \"%1\": %2 (%3), %4")
              .arg(m_diretorio,
                   contagem(meses.size(), QStringLiteral("mês exportado"),
                            QStringLiteral("meses exportados")),
                   contagem(resultado.mesesMarcados.size(), QStringLiteral("marcado como enviado"),
                            QStringLiteral("marcados como enviados")),
                   contagem(resultado.arquivos.size(), QStringLiteral("arquivo gravado"),
                            QStringLiteral("arquivos gravados")));
    TFrmResultadoIntercambio::mostra(QStringLiteral("Exportação Concluída"), true, sumario, linhas,
                                     this, QStringLiteral("Mês ou arquivo"));
}

void TFrmExportaDados::mostraRecusa(const QList<int> &meses, const QString &motivo, int causa)
{
    QList<TFrmResultadoIntercambio::Linha> linhas;
    // With causa 0 every month shows motivo. Otherwise only the causa month does and the rest say
    // they went with it: for months 2, 3 and 5 with causa 3, Fevereiro and Maio read recusado
    // junto com Março.
    for (int mes : meses)
        linhas.append({nomeMes(mes), QStringLiteral("não exportado"), -1,
                       causa == 0 || mes == causa
                           ? motivo
                           : QStringLiteral("recusado junto com %1").arg(nomeMes(causa))});
    TFrmResultadoIntercambio::mostra(
        QStringLiteral("Exportação Não Realizada"), false,
        QStringLiteral("Nenhum arquivo foi gravado e nenhum mês foi marcado como enviado.\n")
            + motivo,
        linhas, this, QStringLiteral("Mês ou arquivo"));
}
