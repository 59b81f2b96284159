/*
 * Defines the shared modal-window pointer, null until something assigns it.
 */
#include "FormAtivo.h"

QWidget *FormAtivo = nullptr;
