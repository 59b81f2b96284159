#pragma once

class QWidget;

// The window the main window is showing modally; the edit framework sweeps its controls.
extern QWidget *FormAtivo;
