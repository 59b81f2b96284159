#pragma once

#include <QStringList>
#include <QTextStream>

// "report grafico-fonte" and "report grafico-aplicacao": the chart window's grid printout
// followed by its chart on a landscape page, in one PDF.
int graficoFonte(const QStringList &args, QTextStream &out, QTextStream &err);
int graficoAplicacao(const QStringList &args, QTextStream &out, QTextStream &err);
QString usoGraficos();
