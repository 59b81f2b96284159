#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QTreeWidget;
class QPushButton;

// The outcome of an exchange run of many files or months: the summary on top, one line per
// file or month in a list that scrolls, and a button that saves it all as a text file. Its
// title and icon say whether everything went through.
class TFrmResultadoIntercambio : public QDialog {
    Q_OBJECT

public:
    struct Linha {
        QString arquivo; // or a month
        QString situacao;
        int registros = -1; // -1 where rows were not counted
        QString motivo;
    };

    // item: the heading of the first column, what each line is about.
    TFrmResultadoIntercambio(const QString &titulo, bool tudoCerto, const QString &sumario,
                             const QList<Linha> &linhas, QWidget *parent = nullptr,
                             const QString &item = QStringLiteral("Arquivo"));
    // Opens the window over the one that ran the exchange, freed when closed.
    static TFrmResultadoIntercambio *mostra(const QString &titulo, bool tudoCerto,
                                            const QString &sumario, const QList<Linha> &linhas,
                                            QWidget *parent,
                                            const QString &item = QStringLiteral("Arquivo"));

    QLabel *LblSumario;
    QTreeWidget *ListaResultado;
    QPushButton *BbtSalvar;

    // The text the save button writes: the summary, then one line per file.
    QString texto() const;
    // Writes texto() to the file in UTF-8; false with nothing written when it fails.
    bool salva(const QString &caminho) const;

private:
    void BbtSalvarClick();

    QString m_sumario;
    QList<Linha> m_linhas;
};
