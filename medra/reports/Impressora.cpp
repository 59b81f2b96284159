#include "Impressora.h"

#include <QPrinter>

QPrinter &impressoraAtual()
{
    static QPrinter impressora(QPrinter::HighResolution);
    return impressora;
}
