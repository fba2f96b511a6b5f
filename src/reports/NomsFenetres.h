#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"

// Names of the report windows opened by name (the campaign statistics are named in
// `campaigns/NomsFenetres.h`, the campaign window opening them).
namespace orv::fenetre {

inline const QString Reporting = detail::declarer(QStringLiteral("FormReporting"));

}
