#include <QLocale>
#include <QtGlobal>

// Every test reads and writes amounts and dates as the program does, in Portuguese (Brazil),
// whatever the machine's own settings are. Compiled into each test program, so it runs before
// any test.
static void useProgramLocale()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}
Q_CONSTRUCTOR_FUNCTION(useProgramLocale)

// Windows are drawn offscreen unless the test is run on a display of its choosing
// (QT_QPA_PLATFORM=xcb under Xvfb, as scripts/test.sh does).
static void offscreenUnlessChosen()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
Q_CONSTRUCTOR_FUNCTION(offscreenUnlessChosen)
