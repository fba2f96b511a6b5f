#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"

// Names of the windows the campaign module registers or opens: the postal letter windows,
// registered for whoever opens them by name, and the reports' campaign statistics, which the
// campaign window opens (the reports module lies above this one).
namespace orv::fenetre {

inline const QString EnvoiCourrier = detail::declarer(QStringLiteral("FormEnvoiCourrier"));
inline const QString EnvoiCourrier2 = detail::declarer(QStringLiteral("FormEnvoiCourrier2"));
inline const QString StatCom = detail::declarer(QStringLiteral("FormStatCom"));

}
