#pragma once

#include <QString>

#include <stdexcept>

// A refused exchange file or a failed export, with the message the user reads.
class ExchangeError : public std::runtime_error {
public:
    explicit ExchangeError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};
