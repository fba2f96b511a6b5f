#pragma once
#include <QString>

// Fields of the template editor, read by the token merge and the CV renderer.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormNewModeles {

inline const QString Window = QStringLiteral("FormNewModeles");  // for FormVisible
inline const QString Visible = QStringLiteral("FormNewModeles.Visible");
// The template of the document being generated (the generation list's choice).
inline const QString ListeModeles = QStringLiteral("FormNewModeles.ListeModeles");
// The names of the generation list (a QStringList).
inline const QString ListeModelesGen = QStringLiteral("FormNewModeles.ListeModelesGen");

}
