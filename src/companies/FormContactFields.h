#pragma once
#include <QString>

// Fields of the contact window that other modules read.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormContact {

// The contact shown.
inline const QString Num = QStringLiteral("FormContact.Num");

}
