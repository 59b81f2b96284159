#pragma once

#include <QString>
#include <stdexcept>

// A failed database call: the engine's own message and its first error code.
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, long code = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code)
    {
    }

    QString message() const { return m_message; }
    long code() const { return m_code; }
    bool isUniqueViolation() const;

private:
    QString m_message;
    long m_code;
};
