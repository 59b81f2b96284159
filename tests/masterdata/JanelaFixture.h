#pragma once

#include "JanelaAtiva.h"
#include "ProgramFixture.h"

#include "framework/FormAtivo.h"

#include <QApplication>
#include <QComboBox>
#include <QtTest>

#include <memory>

// A window of the program opened on a fresh database as the main window opens it, and
// driven with key strokes.
class JanelaFixture : public ProgramFixture {
public:
    std::unique_ptr<QWidget> m_janela;

    template<class Window> Window *abre()
    {
        auto *window = new Window(nullptr);
        m_janela.reset(window);
        FormAtivo = window;
        mostraAtiva(window);
        return window;
    }

    void fecha()
    {
        if (m_janela)
            m_janela->close();
        m_janela.reset();
    }

    // The key goes to the focused control, or to the window.
    void tecla(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target
            = QApplication::focusWidget() ? QApplication::focusWidget() : m_janela.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    // Types into a control as the user does after clicking it.
    void digita(QWidget *control, const QString &text)
    {
        control->setFocus();
        QTest::keyClicks(control, text);
    }

    int conta(const QString &sql, const QVariantMap &params = {})
    {
        return valor(sql, params).toInt();
    }
};
