#pragma once
#include <QList>

#include "shell/MenuSystemeEntrees.h"

namespace orv::menusys {

// The system menu's entries the shell answers itself: the settings pages (the settings window
// lies below the shell, behind `shellServices().afficherParam`), the remote-access program and
// the help viewer. The registry starts with them.
QList<EntreeEnregistree> entreesDuShell();

}
