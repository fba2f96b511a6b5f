#pragma once
#include <QString>

// Fields of the template editor, read by the token merge and the CV renderer.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormNewModeles {

inline const QString Window = QStringLiteral("FormNewModeles");  // for FormVisible

}
