#pragma once
#include <QString>

// Fields of the footer.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormBasDePage {

inline const QString Window = QStringLiteral("FormBasDePage");  // for FormVisible
inline const QString Visible = QStringLiteral("FormBasDePage.Visible");
inline const QString InfoSysteme = QStringLiteral("FormBasDePage.InfoSysteme");

}
