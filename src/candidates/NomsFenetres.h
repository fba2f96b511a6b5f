#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"

// The candidate screen's lists, opened by name from the panels: integrated today, in the last
// 5 days, viewed last.
namespace orv::fenetre {

inline const QString CVJour1 = detail::declarer(QStringLiteral("FormCV.ShowCVJour1"));
inline const QString CVJour5 = detail::declarer(QStringLiteral("FormCV.ShowCVJour5"));
inline const QString DerniersCV = detail::declarer(QStringLiteral("FormCV.MenuDerniersCV"));

}
