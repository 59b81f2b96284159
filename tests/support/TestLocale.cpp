#include <QLocale>

// Every test reads and writes amounts and dates as the program does, in Portuguese (Brazil),
// whatever the machine's own settings are. Compiled into each test program, so it runs before
// any test.
static void useProgramLocale()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}
Q_CONSTRUCTOR_FUNCTION(useProgramLocale)
