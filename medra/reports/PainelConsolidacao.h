#pragma once

#include "CriticaDados.h"

#include "data/Database.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>

// The state's consolidation panel: for a year, every municipality of the state with what the
// state database holds for each of its months, the money received and spent, and the
// critique's faults. No widgets: the window, its report and the command line show it.
namespace Painel {

enum class Estado { NadaRecebido, Aberto, Fechado, Enviado };

struct Celula {
    Estado estado = Estado::NadaRecebido;
    QDate envio; // of a sent month
    int falhas = 0;
};

struct Linha {
    int cidade = 0;
    QString municipio;
    std::array<Celula, 12> meses; // January first
    double recebido = 0; // allocated, in kind and income of the months received
    double gasto = 0;

    int mesesRecebidos() const;
    int falhas() const;
};

// What the panel shows of the state's municipalities; all of them by default.
struct Filtro {
    bool soFaltando = false; // a month of the year not received
    bool soComFalhas = false;
    QString nome; // part of the municipality's name
};

// The columns of the panel's query, in the order it gives them; a month's SITUACAO is "S01" to
// "S12", its sending date "E01" to "E12".
QString colunaSituacao(int mes);
QString colunaEnvio(int mes);
inline const QString colunaCidade = QStringLiteral("CO_SEQ_CIDADE");
inline const QString colunaMunicipio = QStringLiteral("NO_CIDADE");
inline const QString colunaRecebidos = QStringLiteral("RECEBIDOS");
inline const QString colunaRecebido = QStringLiteral("RECEBIDO");
inline const QString colunaGasto = QStringLiteral("GASTO");

// The query of the panel's rows, ordered by the named column (one of the query's own; the
// municipality's name otherwise). Its parameters come from parametros().
QStringList sql(const QString &ordem = colunaMunicipio, bool descendente = false);
// ":CIDADES" lists the municipalities with a fault, as "|code|code|", for the fault filter:
// bound, never written into the statement; 8,000 characters hold the largest state's codes.
QVariantMap parametros(const QString &ano, const QString &uf, const Filtro &filtro,
                       const QList<Critica::Falha> &falhas);

// The faults by municipality and month, for the cells.
using FalhasPorMes = QHash<QPair<int, int>, int>;
FalhasPorMes falhasPorMes(const QList<Critica::Falha> &falhas);

Estado estadoDe(const QString &situacao);
// The cell as the panel and its exports show it: "", "Aberto", "Fechado" or "Enviado
// dd/mm/aaaa", with "(!)" when the critique found a fault in the month.
QString textoCelula(const Celula &celula);
// The cell in the few characters of a grid's or a page's column: "-", "Ab", "Fe" or, for a sent
// month, its sending date "dd/mm"; with " !" for a fault.
QString textoCurto(const Celula &celula);

struct Dados {
    QString ano;
    QString uf;
    QList<Linha> linhas;
    QList<Critica::Falha> falhas;

    // Per month, January first.
    std::array<int, 12> recebidosNoMes() const;
    std::array<int, 12> comFalhaNoMes() const;
    double recebido() const;
    double gasto() const;
};

// The panel as a spreadsheet's rows, with a last row of totals; and its header.
QStringList cabecalhoPlanilha();
QList<QStringList> planilha(const Dados &dados);
// The spreadsheet whole: titled, the codes as text, the last row the totals.
ReportSheet tabela(const Dados &dados);

// The rows of the state's year, filtered, their cells marked with the critique's faults.
QList<Linha> leLinhas(Database &db, const QString &ano, const QString &uf, const Filtro &filtro,
                      const QList<Critica::Falha> &falhas);

// The panel of the state's year: the critique run and the rows read, filtered.
Dados carrega(Database &db, const QString &ano, const QString &uf, const Filtro &filtro = {});

} // namespace Painel
