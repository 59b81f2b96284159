#include "CheckDoc.h"

#include <array>
#include <optional>
#include <span>

namespace {

struct NumberKind {
    QStringView mask; // '#' stands for a digit, anything else for a literal separator
    std::span<const int> weights; // the second sum's weights; the first sum uses all but the first
};

constexpr std::array cpfWeights {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr std::array cgcWeights {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

constexpr NumberKind cpf {u"###.###.###-##", cpfWeights};
constexpr NumberKind cgc {u"##.###.###/####-##", cgcWeights};

int digitCount(const NumberKind &kind)
{
    return int(kind.mask.count(u'#'));
}

// The masked form is tried first, then the bare digits; nothing else is recognised.
std::optional<QString> reduce(const QString &input, const NumberKind &kind)
{
    if (input.size() == kind.mask.size()) {
        QString digits;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (kind.mask[i] == u'#')
                digits += input[i];
            else if (input[i] != kind.mask[i])
                return std::nullopt;
        }
        return digits;
    }
    if (input.size() == digitCount(kind))
        return input;
    return std::nullopt;
}

// Only ASCII digits: QChar::digitValue would also take digits of other scripts.
std::optional<QList<int>> digitValues(const QString &digits)
{
    QList<int> values;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        values.append(c.unicode() - u'0');
    }
    return values;
}

// The check digit over the leading values, weighted by the last weights of the list.
int checkDigit(const QList<int> &values, std::span<const int> weights)
{
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i)
        sum += values[qsizetype(i)] * weights[i];
    const int digit = 11 - sum % 11;
    return digit > 9 ? 0 : digit;
}

bool isValid(const QString &input, const NumberKind &kind)
{
    const auto digits = reduce(input, kind);
    if (!digits)
        return false;
    const auto values = digitValues(*digits);
    if (!values)
        return false;
    const qsizetype first = values->size() - 2;
    return (*values)[first] == checkDigit(*values, kind.weights.subspan(1))
        && (*values)[first + 1] == checkDigit(*values, kind.weights);
}

} // namespace

TCheckDoc::TCheckDoc(QObject *owner) : QObject(owner) { }

void TCheckDoc::setInput(const QString &input)
{
    m_input = input;
    check();
}

void TCheckDoc::setMode(TMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    check();
}

void TCheckDoc::check()
{
    m_result = isValid(m_input, m_mode == moCPF ? cpf : cgc);
}
