#pragma once

#include "framework/Mensagem.h"

#include <QList>
#include <QString>

// Answers the program's message boxes during a test and keeps what they said.
class MessageRecorder {
public:
    struct Message {
        Mensagem::Kind kind;
        QString caption;
        QString text;
    };

    MessageRecorder();
    ~MessageRecorder();

    // Answers for the coming questions, in order; once used up, questions get No.
    void answer(QList<bool> yes) { m_answers = std::move(yes); }
    const QList<Message> &messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }

private:
    QList<Message> m_messages;
    QList<bool> m_answers;
};
