#pragma once

#include <QWidget>
#include <QtTest>

// Shows a window and waits until it is the active one; the test fails when it does not
// become so. Offscreen a shown window is active at once; on a real display only once asked,
// and until then the keys and the focus of a test go elsewhere.
inline void mostraAtiva(QWidget *janela)
{
    janela->show();
    janela->activateWindow();
    QVERIFY2(QTest::qWaitForWindowActive(janela),
             qPrintable(QString("%1 not active").arg(janela->metaObject()->className())));
}
