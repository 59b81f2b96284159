#pragma once

class QPrinter;

// The program's current printer, the system's default: one for the whole run, so that a
// print that needs another orientation can give the user's setting back.
QPrinter &impressoraAtual();
