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

// A request to end (SIGTERM, as at a desktop log-out) closes the main window as the user's
// own ways to close it do.
void terminaAoSinal(QWidget *principal);
