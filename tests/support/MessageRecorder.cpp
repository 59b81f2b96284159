/*
 * Records the program's messages in one of two ways. With Simuladas, the Mensagem handler is
 * replaced so boxes are never shown. With Reais, a 20 ms timer looks for a shown QMessageBox and
 * clicks it. Both ways go through record, which keeps each message and takes the queued answers in
 * order. The destructor clears the handler.
 */
#include "MessageRecorder.h"

#include "Captura.h"

#include <QAbstractButton>
#include <QApplication>
#include <QtTest>

MessageRecorder::MessageRecorder(Caixas caixas)
{
    // With Simuladas, no timer is started at all.
    if (caixas == Simuladas) {
        Mensagem::setHandler([this](Mensagem::Kind kind, const QString &caption,
                                    const QString &text) { return record(kind, caption, text); });
        return;
    }
    // A shown box runs its own event loop, where this timer still fires.
    QObject::connect(&m_watch, &QTimer::timeout, [this] { answerShownBox(); });
    m_watch.start(20);
}

MessageRecorder::~MessageRecorder()
{
    Mensagem::setHandler({});
}

QMessageBox::StandardButton MessageRecorder::record(Mensagem::Kind kind, const QString &caption,
                                                    const QString &text)
{
    m_messages.append({kind, caption, text});
    if (kind != Mensagem::Pergunta)
        return QMessageBox::Ok;
    // Answers [true] give Yes to the first question and No to each one after it.
    const bool yes = !m_answers.isEmpty() && m_answers.takeFirst();
    return yes ? QMessageBox::Yes : QMessageBox::No;
}

void MessageRecorder::answerShownBox()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    // Skips the box already clicked and any box that is still hidden or closing.
    if (!box || box == m_answered || !box->isVisible())
        return;
    // A user answers the box he sees: on a real display once the window manager has made it
    // the active window (without one, after a while).
    if (box != m_seen) {
        m_seen = box;
        m_seenFor.start();
    }
    // Waits until the box is active, or two seconds have passed since it was first seen.
    if (!box->isActiveWindow() && m_seenFor.elapsed() < 2000)
        return;
    m_answered = box;
    Mensagem::Kind kind = Mensagem::Informacao;
    if (box->icon() == QMessageBox::Question)
        kind = Mensagem::Pergunta;
    else if (box->icon() == QMessageBox::Critical)
        kind = box->windowTitle() == QLatin1String("Erro") ? Mensagem::Erro : Mensagem::Falha;
    const QMessageBox::StandardButton button = record(kind, box->windowTitle(), box->text());
    captura(box, QStringLiteral("caixa-%1").arg(m_messages.size()));
    QTest::mouseClick(box->button(button), Qt::LeftButton);
}

QStringList MessageRecorder::texts() const
{
    QStringList list;
    for (const Message &m : m_messages)
        list << m.text;
    return list;
}
