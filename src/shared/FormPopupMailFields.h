#pragma once
#include <QString>

// Fields of the alert popup.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormPopupMail {

inline const QString Window = QStringLiteral("FormPopupMail");  // for FormVisible
inline const QString Visible = QStringLiteral("FormPopupMail.Visible");

}
