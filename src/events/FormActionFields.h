#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"
#include "shell/NomsFenetres.h"

namespace orv::fenetre {
inline const QString Action = detail::declarer(QStringLiteral("FormAction"));
}

// Fields of the event card, read by the event engine and the token merge.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::FormAction {

inline const QString& Window = ::orv::fenetre::Action;  // for FormVisible
inline const QString Visible = QStringLiteral("FormAction.Visible");
inline const QString JourJ = QStringLiteral("FormAction.JourJ");
inline const QString Heure = QStringLiteral("FormAction.Heure");
inline const QString TypedAction = QStringLiteral("FormAction.TypedAction");
inline const QString TexteAction = QStringLiteral("FormAction.TexteAction");
inline const QString Utilisateur = QStringLiteral("FormAction.Utilisateur");

}

// The day panel docked at the right of the main window.
namespace orv::fields::FormListeActions {

inline const QString& Window = ::orv::fenetre::ListeActions;
inline const QString Visible = QStringLiteral("FormListeActions.Visible");
inline const QString DateEnCours = QStringLiteral("FormListeActions.DateEnCours");

}

// The day detail window.
namespace orv::fields::FormJourCalendrier {

inline const QString& Window = ::orv::fenetre::JourCalendrier;
inline const QString Visible = QStringLiteral("FormJourCalendrier.Visible");
inline const QString Dt = QStringLiteral("FormJourCalendrier.Dt");

}

// The window of a new event in the calendar.
namespace orv::fields::FormNewCal {

inline const QString Window = QStringLiteral("FormNewCal");  // for FormVisible

}
