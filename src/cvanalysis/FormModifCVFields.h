#pragma once
#include <QString>

// Fields of the candidate edit window, read down to the CV analysis.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormModifCV {

inline const QString Window = QStringLiteral("FormModifCV");  // for FormVisible
inline const QString Visible = QStringLiteral("FormModifCV.Visible");
inline const QString AnalMode = QStringLiteral("FormModifCV.AnalMode");

}
