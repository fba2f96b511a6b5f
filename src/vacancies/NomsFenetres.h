#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"

// Names of the vacancy module's windows besides the vacancy card (`shared/FormAOFields.h`).
namespace orv::fenetre {

inline const QString PublicationAO = detail::declarer(QStringLiteral("FormPublicationAO"));
inline const QString SelectSoc = detail::declarer(QStringLiteral("FormSelectSoc"));
inline const QString Affectation = detail::declarer(QStringLiteral("FormAffectation"));

}
