#pragma once

class QPrinter;

// The program's current printer, the system's default: one for the whole run, so that a
// print that needs another orientation can give the user's setting back.
QPrinter &impressoraAtual();
// False when the printer has nowhere to print: no printer is installed and no file was named.
bool temOndeImprimir(const QPrinter &impressora);
