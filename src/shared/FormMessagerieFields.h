#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"

// Fields of the mailbox window that other modules read or write.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormMessagerie {

inline const QString Window = QStringLiteral("FormMessagerie");  // for FormVisible
inline const QString Visible = QStringLiteral("FormMessagerie.Visible");
// True while "Réanalyser candidature" runs: the CV analysis leaves the shared base open.
inline const QString reanalPJ = QStringLiteral("FormMessagerie.reanalPJ");
// The company number of the candidate the last analysis wrote.
inline const QString numsocMail = QStringLiteral("FormMessagerie.numsocMail");

}

namespace orv::fenetre {
inline const QString& Messagerie = detail::declarer(::orv::fields::FormMessagerie::Window);
// The mailbox opened on its list of calls received.
inline const QString AppelsRecus = detail::declarer(QStringLiteral("FormMessagerie.AppelsRecus"));
}
