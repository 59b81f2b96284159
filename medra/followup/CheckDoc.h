#pragma once

#include <QObject>
#include <QString>

// Tells whether a CPF (person) or CGC (company) taxpayer number is well formed and carries
// correct check digits. Writing Input or switching Mode runs the check at once; Result holds
// its outcome. It never throws and never shows anything: the caller decides what to say.
class TCheckDoc : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Input READ input WRITE setInput)
    Q_PROPERTY(TMode Mode READ mode WRITE setMode)
    Q_PROPERTY(bool Result READ result)

public:
    enum TMode { moCPF, moCGC };
    Q_ENUM(TMode)

    explicit TCheckDoc(QObject *owner = nullptr);

    QString input() const { return m_input; }
    void setInput(const QString &input);

    TMode mode() const { return m_mode; }
    void setMode(TMode mode);

    bool result() const { return m_result; }

private:
    void check();

    QString m_input;
    TMode m_mode = moCPF;
    bool m_result = false;
};
