#pragma once

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtTest>

// With MEDRA_CAPTURAS set to a directory, the window as it looks is saved there; on a real
// display (xvfb-run with QT_QPA_PLATFORM=xcb) the whole screen too.
inline void captura(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("MEDRA_CAPTURAS");
    if (dir.isEmpty())
        return;
    widget->grab().save(QDir(dir).filePath(name + ".png"));
    if (QGuiApplication::platformName() != "offscreen") {
        QTest::qWait(300);
        widget->screen()->grabWindow(0).save(QDir(dir).filePath(name + "-tela.png"));
    }
}
