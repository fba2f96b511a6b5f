#pragma once
#include <QString>
#include "shared/DeclarerFenetre.h"

// Fields the campaign window FormMailing publishes in the program state for the windows that
// read the campaign it shows (the campaign statistics).
namespace orv::fields::FormMailing {

inline const QString Window = QStringLiteral("FormMailing");
// The campaign's number (the row's Num), as text.
inline const QString NumCampagne = QStringLiteral("FormMailing.NumCampagne");
// "Mailing", "mailing", "Phoning", "Courrier", "SMS", …
inline const QString TypeCampagne = QStringLiteral("FormMailing.TypeCampagne");
// The campaign's date and time as the window shows it ("15/03/2027 09:30:00").
inline const QString DateCampagne = QStringLiteral("FormMailing.DateCampagne");
inline const QString NbDestinataires = QStringLiteral("FormMailing.NbDestinataires");

}

// The campaign window starting a campaign of one kind: postal letters, phoning, e-mail.
namespace orv::fenetre {
inline const QString CampagneCourrier = detail::declarer(QStringLiteral("FormMailing.TypeAdr"));
inline const QString CampagnePhoning = detail::declarer(QStringLiteral("FormMailing.TypePhone"));
inline const QString CampagneMailing = detail::declarer(QStringLiteral("FormMailing.TypeMail"));
}
