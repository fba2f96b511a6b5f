#pragma once
#include <QString>

// Fields of the event card, read by the event engine and the token merge.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormAction {

inline const QString Window = QStringLiteral("FormAction");  // for FormVisible
inline const QString JourJ = QStringLiteral("FormAction.JourJ");

}
