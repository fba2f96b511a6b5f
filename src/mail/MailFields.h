#pragma once
#include <QString>

// Fields the mail intake keeps in the state between its steps.
// Every file names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::Mail {

// The address of the Outlook account being read (empty: none yet).
inline const QString AdresseCompteOutlook = QStringLiteral("AdresseCompteOutlook");

}
