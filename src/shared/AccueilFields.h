#pragma once
#include <QString>

// Fields of the splash window.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::Accueil {

inline const QString Window = QStringLiteral("Accueil");  // for FormVisible
inline const QString Info = QStringLiteral("Accueil.Info");

}
