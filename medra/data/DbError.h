#pragma once

#include <QString>
#include <QVector>
#include <stdexcept>

// A failed database call: the engine's own message, its first error code, every code of its
// status in order and the operating system's error number when the engine gave one.
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, long code = 0, const QVector<long> &codes = {}, int osError = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code),
          m_codes(codes.isEmpty() && code ? QVector<long> {code} : codes), m_osError(osError)
    {
    }

    QString message() const { return m_message; }
    long code() const { return m_code; }
    const QVector<long> &codes() const { return m_codes; }
    bool hasCode(long code) const { return m_codes.contains(code); }
    int osError() const { return m_osError; }
    bool isUniqueViolation() const;

private:
    QString m_message;
    long m_code;
    QVector<long> m_codes;
    int m_osError;
};
