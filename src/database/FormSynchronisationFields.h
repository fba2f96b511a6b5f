#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"

// Fields of the synchronisation window.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormSynchronisation {

inline const QString Window = QStringLiteral("FormSynchronisation");  // for FormVisible
inline const QString Visible = QStringLiteral("FormSynchronisation.Visible");

}

namespace orv::fenetre {
inline const QString& Synchronisation = detail::declarer(::orv::fields::FormSynchronisation::Window);
}
