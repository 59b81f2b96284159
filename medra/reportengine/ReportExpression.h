#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class ReportDataSource;

// A report expression: terms joined by '+', each a field or SUM(field); a field may carry its
// data set's name in front ("IBQuery1.VL_DOC"). A SUM adds up the rows since its last reset.
class ReportExpression {
public:
    explicit ReportExpression(const QString &text = {});

    static QString fieldName(const QString &reference);

    QStringList fields() const;
    bool hasSum() const;
    void reset();
    void accumulate(const ReportDataSource &row);
    double value(const ReportDataSource &row) const;

private:
    struct Term {
        bool sum = false;
        QString field;
        double total = 0.0;
    };
    std::vector<Term> m_terms;
};
