#pragma once

#include "framework/Mensagem.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>

// Answers the program's message boxes during a test and keeps what they said. By default the
// boxes are never shown; with Reais each box is shown as the user sees it, taking the focus
// from the window on a real display, and answered by a click on its button.
class MessageRecorder {
public:
    enum Caixas { Simuladas, Reais };

    struct Message {
        Mensagem::Kind kind;
        QString caption;
        QString text;
    };

    explicit MessageRecorder(Caixas caixas = Simuladas);
    ~MessageRecorder();

    // Answers for the coming questions, in order; once used up, questions get No.
    void answer(QList<bool> yes) { m_answers = std::move(yes); }
    const QList<Message> &messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }

private:
    QMessageBox::StandardButton record(Mensagem::Kind kind, const QString &caption,
                                       const QString &text);
    void answerShownBox();

    QList<Message> m_messages;
    QList<bool> m_answers;
    QTimer m_watch;
    QPointer<QMessageBox> m_seen;
    QElapsedTimer m_seenFor;
    QPointer<QMessageBox> m_answered;
};
