#include "Impressora.h"

#include <QPrinter>

QPrinter &impressoraAtual()
{
    static QPrinter impressora(QPrinter::HighResolution);
    return impressora;
}

bool temOndeImprimir(const QPrinter &impressora)
{
    // Without a printer Qt falls back to a PDF file, which it cannot write without a name.
    return impressora.outputFormat() != QPrinter::PdfFormat
        || !impressora.outputFileName().isEmpty();
}
