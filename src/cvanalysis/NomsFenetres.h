#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"

// Names of the windows the CV analysis module registers or asks about: its dictionary editor,
// and the candidate search of the module above, whose being shown changes the CV's page.
namespace orv::fenetre {

inline const QString Referentiels = detail::declarer(QStringLiteral("FormReferentiels"));
inline const QString FiltreCV = detail::declarer(QStringLiteral("FormFiltreCV"));

}
