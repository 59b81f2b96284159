#pragma once

#include "data/Database.h"

class TDMPrincipal;

// Connects the data module, creating a local database that does not exist yet. A failure
// is reported with the database's own message and the program goes on without a database.
bool conectaBanco(TDMPrincipal &dm, const ConnectionSettings &settings);

class QWidget;

// The report bases and the selection window that live hidden until the program ends.
void criaJanelasDeRelatorio(QWidget *owner);

class QCoreApplication;

// Qt's own dialogs (print preview, file choice) in Brazilian Portuguese.
void carregaTraducoes(QCoreApplication &app);

// A request to end (SIGTERM, as at a desktop log-out) is taken by one thread of ours that
// waits for it: delivered to a thread of the database engine instead, it broke the engine's
// wait there and the program hung while detaching. Call first in main, before any thread is
// made, so that every thread inherits the block.
void bloqueiaTermino();

// The request to end closes the main window as the user's own ways to close it do.
void terminaAoSinal(QWidget *principal);
