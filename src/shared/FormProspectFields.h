#pragma once
#include <QString>

// Fields of the company screen read by other modules.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormProspect {

inline const QString Window = QStringLiteral("FormProspect");  // for FormVisible
inline const QString Pays = QStringLiteral("FormProspect.Pays");
inline const QString Num = QStringLiteral("FormProspect.Num");

}
