#pragma once
#include <QString>

// Fields of the message box read by the main timer.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormMsgBox {

inline const QString Window = QStringLiteral("FormMsgBox");  // for FormVisible
inline const QString Visible = QStringLiteral("FormMsgBox.Visible");

}
