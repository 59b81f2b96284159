#pragma once

#include "DbError.h"

#include <QString>

// The error as the user reads it: a Portuguese sentence for the engine's common failures,
// then the engine's own text as detail ("\n\nDetalhe: ..."). Errors of our own, which carry
// no engine code, are already in Portuguese and are returned as they are.
QString dbErrorText(const DbError &error);
