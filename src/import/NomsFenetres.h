#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"

// Names of the import module's windows opened by name (the CSV takeover, which the shell
// opens, is named in `shell/NomsFenetres.h`).
namespace orv::fenetre {

inline const QString Fusion = detail::declarer(QStringLiteral("FormFusion"));

}
