#pragma once

#include "data/Database.h"

class TDMPrincipal;

// Connects the data module, creating a local database that does not exist yet. A failure
// is reported with the database's own message and the program goes on without a database.
bool conectaBanco(TDMPrincipal &dm, const ConnectionSettings &settings);

class QWidget;

// The report bases and the selection window that live hidden until the program ends.
void criaJanelasDeRelatorio(QWidget *owner);
