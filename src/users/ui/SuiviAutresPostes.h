#pragma once
class QEvent;
class QObject;

// The user's looks: each click, and each key that does something rather than type (Entrée,
// Suppr, the function keys, a move in a list, a shortcut with Ctrl or Alt), reads what the
// other workstations saved (relireAutresPostes) before the program answers it. Typing in a
// field reads nothing, nor does an answer to a message box.
namespace orv {

// Whether this event, as it reaches the window it is meant for, is such a look.
bool regardDeLUtilisateur(const QObject* cible, const QEvent* e);

// Installs the filter on the application (the composition root, once).
void installerSuiviAutresPostes();

}
