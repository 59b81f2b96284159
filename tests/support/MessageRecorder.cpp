#include "MessageRecorder.h"

MessageRecorder::MessageRecorder()
{
    Mensagem::setHandler([this](Mensagem::Kind kind, const QString &caption, const QString &text) {
        m_messages.append({kind, caption, text});
        if (kind != Mensagem::Pergunta)
            return QMessageBox::Ok;
        const bool yes = !m_answers.isEmpty() && m_answers.takeFirst();
        return yes ? QMessageBox::Yes : QMessageBox::No;
    });
}

MessageRecorder::~MessageRecorder()
{
    Mensagem::setHandler({});
}

QStringList MessageRecorder::texts() const
{
    QStringList list;
    for (const Message &m : m_messages)
        list << m.text;
    return list;
}
