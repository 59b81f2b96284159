#include "Valores.h"

#include "DisplayFormat.h"

#include <QRegularExpression>

#include <cmath>

namespace Valores {

double arredondaCentavos(double valor)
{
    // Rounds half away from zero on the scaled value: 1.006 becomes 100.6, then 101, then 1.01.
    return std::round(valor * 100.0) / 100.0;
}

bool igualAoCentavo(double a, double b)
{
    return arredondaCentavos(a) == arredondaCentavos(b);
}

std::optional<double> leValor(const QString &texto, int decimais, QString *erro)
{
    // Thousands in groups of three after the first, or none at all; a comma before decimals.
    static const QRegularExpression formato(
        QStringLiteral("^(-?)([0-9]{1,3}(?:\\.[0-9]{3})+|[0-9]+)(?:,([0-9]*))?$"));
    const QRegularExpressionMatch m = formato.match(texto.trimmed());
    if (!m.hasMatch() || m.captured(3).size() > decimais) {
        if (erro)
            *erro = QStringLiteral("Valor inválido.");
        return std::nullopt;
    }
    QString inteiro = m.captured(2);
    inteiro.remove(QLatin1Char('.'));
    const QString decimal = m.captured(3);
    bool ok = false;
    double valor
        = (inteiro + QLatin1Char('.') + (decimal.isEmpty() ? QStringLiteral("0") : decimal))
              .toDouble(&ok);
    // The sign is applied after this check, so maximo bounds negative amounts too.
    if (!ok || !std::isfinite(valor) || valor > maximo) {
        if (erro)
            *erro = QStringLiteral("Valor inválido: o maior valor aceito é %1.")
                        .arg(mostraValor(maximo, 2));
        return std::nullopt;
    }
    if (!m.captured(1).isEmpty())
        valor = -valor;
    return valor;
}

QString mostraValor(double valor, int decimais)
{
    return DisplayFormat::number(valor, QStringLiteral("###,###,##0.") + QString(decimais, u'0'));
}

DataDigitada leData(const QString &texto)
{
    static const QRegularExpression formato(
        QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    DataDigitada lida;
    QString limpo = texto;
    limpo.remove(QLatin1Char(' '));
    // An empty mask reads "//" or "  /  /    ".
    if (limpo.isEmpty() || limpo == QLatin1String("//")) {
        lida.vazia = true;
        return lida;
    }
    const QRegularExpressionMatch m = formato.match(limpo);
    if (m.hasMatch())
        lida.data = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return lida;
}

} // namespace Valores
