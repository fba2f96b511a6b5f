#pragma once
#include <QStringList>

class QApplication;

// Runs the program once the application object exists: the program state from the command
// line, the window layer's hooks, the main window and its start-up, then the event loop.
// Returns the process's exit status.
namespace orv {

// The argument text of the command line: every argument after the program's name, joined
// by blanks ("" for none).
QString texteArguments(const QStringList& arguments);

// The window layer's own seams: message and input boxes, the secrets reader, the database
// seams, the chat, the system menu and the home pages. The composition root calls it first.
void installShell();

int executerOrvelle(QApplication& app);

// Qt's own texts (file and folder pickers, print dialogs, standard buttons) in French, from
// the translations installed with Qt. False when they are not installed: those texts then
// stay in English.
bool chargerTraductionsQt();

}
