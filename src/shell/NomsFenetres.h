#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"

// Names of the windows the shell opens by name (its home page, footer, panels and menus), the
// shell's own and those of modules above it: the shell cannot include their headers, so the
// owner registers its window under the constant declared here. A window the shell never opens
// is named in its own module (`<module>/NomsFenetres.h`, or beside its fields).
namespace orv::fenetre {

inline const QString Tchat = detail::declarer(QStringLiteral("FormTchat"));
inline const QString Processus = detail::declarer(QStringLiteral("FormProcessus"));
inline const QString NewWeb = detail::declarer(QStringLiteral("FormNewWeb"));
inline const QString Filtre = detail::declarer(QStringLiteral("FormFiltre"));
inline const QString RepriseCSV = detail::declarer(QStringLiteral("FormRepriseCSV"));
inline const QString Contact = detail::declarer(QStringLiteral("FormContact"));  // fields FormContact.Num and .NumSoc first
inline const QString ListeActions = detail::declarer(QStringLiteral("FormListeActions"));
inline const QString JourCalendrier = detail::declarer(QStringLiteral("FormJourCalendrier"));

}
